// The editor window against references made in the same run:
//   bench_window startup [runs]  whole processes, start-up time and peak memory, against a plain main
//                                window of the same kind (bench_startup_reference). On an X server (with
//                                DISPLAY set) the real program, watched from outside: to the first frame
//                                that stays on the screen (DamageWatch). Offscreen, Form1 alone
//                                (bench_startup_editor): to the first frame it reports itself.
//   bench_window drag [steps]    one drag step (a left-button move delivered to the canvas, the layout
//                                updated, the canvas repainted) against one full repaint of the canvas
// Without a DISPLAY the offscreen platform is used.
#include "DamageWatch.h"
#include "Form1.h"
#include "ScreenCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void usePlatformForThisMachine()
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

struct Run
{
    double milliseconds;
    double peakKiB;
};

// Offscreen, where nothing can be watched from outside: from the start of the process to the end of its
// first painted frame, as the child reports it on fd 3, and its peak memory when it has ended.
Run reportedRun(const char* program)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child: the read end goes, the write end becomes fd 3.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    if (pipeFds[1] != 3)
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    char* args[] = {const_cast<char*>(program), const_cast<char*>("report"), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, args, environ) != 0)
        std::exit(1);
    ::close(pipeFds[1]);
    char byte = 0;
    const bool painted = ::read(pipeFds[0], &byte, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (!painted) {
        std::fprintf(stderr, "%s: the child never painted\n", program);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), double(usage.ru_maxrss)};
}

// On a real X server, from outside: from the start of the process to the first frame on the screen that
// stays, as the server's damage reports show it, and its peak memory when it is stopped.
Run watchedRun(corvane::DamageWatch& watch, const char* program)
{
    char* args[] = {const_cast<char*>(program), nullptr};
    const corvane::DamageWatch::Run run = watch.run(args);
    if (!run.ok) {
        std::fprintf(stderr, "%s: no frame that stays\n", program);
        std::exit(1);
    }
    return {run.firstStableFrameMs, run.peakKiB};
}

int startup(int runs)
{
    const bool offscreen = qEnvironmentVariable("QT_QPA_PLATFORM") == QStringLiteral("offscreen");
    corvane::DamageWatch watch;
    if (!offscreen && !watch.isOpen()) {
        std::fprintf(stderr, "startup: no X server with the DAMAGE extension at DISPLAY\n");
        return 1;
    }
    // On X the editor is the real program, as a user starts it; offscreen it can only be Form1 in a
    // program that reports its own first frame.
    struct Measured
    {
        const char* name;
        std::function<Run()> once;
    };
    const std::vector<Measured> measured =
        offscreen
            ? std::vector<Measured>{{"Form1", [] { return reportedRun(CORVANE_STARTUP_EDITOR); }},
                                    {"reference", [] { return reportedRun(CORVANE_STARTUP_REFERENCE); }}}
            : std::vector<Measured>{
                  {"corvane", [&] { return watchedRun(watch, CORVANE_PROGRAM); }},
                  {"reference", [&] { return watchedRun(watch, CORVANE_STARTUP_REFERENCE); }}};
    std::vector<double> time[2], memory[2];
    for (const Measured& m : measured) // warm the caches for all
        m.once();
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that the machine's drift falls on both alike.
        for (std::size_t m = 0; m < 2; ++m) {
            const Run run = measured[m].once();
            time[m].push_back(run.milliseconds);
            memory[m].push_back(run.peakKiB);
        }
    }
    std::printf("startup, %d runs each, platform %s: %s\n", runs, offscreen ? "offscreen" : "xcb",
                offscreen ? "to the first painted frame, as the program reports it"
                          : "to the first frame that stays, as the X server's damage reports show it");
    std::printf("%-26s %9s %9s %9s %6s\n", "", measured[0].name, measured[1].name, "ratio", "goal");
    const double t0 = median(time[0]), t1 = median(time[1]);
    const double m0 = median(memory[0]), m1 = median(memory[1]);
    std::printf("%-26s %9.1f %9.1f %9.3f %6s\n", "first frame, ms (median)", t0, t1, t0 / t1, "1.10");
    std::printf("%-26s %9.0f %9.0f %9.3f %6s\n", "peak memory, KiB (median)", m0, m1, m0 / m1, "1.10");
    return 0;
}

// Times the canvas's own painting, apart from Qt's fixed cost of a frame (event dispatch, backing store,
// flush to the screen), which a canvas this small cannot shrink.
struct PaintTimer : QObject
{
    double lastNanoseconds = 0;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        QElapsedTimer clock;
        clock.start();
        static_cast<QWidget*>(object)->removeEventFilter(this);
        QCoreApplication::sendEvent(object, event);
        object->installEventFilter(this);
        lastNanoseconds = double(clock.nsecsElapsed());
        return true;
    }
};

int drag(int argc, char** argv, int steps)
{
    QApplication app(argc, argv);
    Form1 window;
    window.show();
    window.Back(); // uncover the editor so that it takes the pointer
    QApplication::processEvents();
    ScreenCanvas* canvas = window.canvas();
    auto flush = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); };

    std::vector<double> dragStep, fullRepaint, stepPaint, fullPaint;
    PaintTimer paintTimer;
    canvas->installEventFilter(&paintTimer);
    QElapsedTimer clock;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < steps; ++i) {
            // Move by one pixel at a time, as a fast mouse does.
            const QPointF at(40.0 + (i % 100), 60.0 + (i % 37));
            QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            clock.start();
            QApplication::sendEvent(canvas, &move);
            flush();
            dragStep.push_back(double(clock.nsecsElapsed()));
            stepPaint.push_back(paintTimer.lastNanoseconds);

            clock.start();
            canvas->update();
            flush();
            fullRepaint.push_back(double(clock.nsecsElapsed()));
            fullPaint.push_back(paintTimer.lastNanoseconds);
        }
    }
    const double d = median(dragStep) / 1000.0, f = median(fullRepaint) / 1000.0;
    const double dp = median(stepPaint) / 1000.0, fp = median(fullPaint) / 1000.0;
    std::printf("drag, %d steps, platform %s\n", 5 * steps, qPrintable(QGuiApplication::platformName()));
    std::printf("%-40s %10s %10s %8s %6s\n", "", "step us", "full us", "ratio", "goal");
    std::printf("%-40s %10.1f %10.1f %8.3f %6s\n", "whole frame: event, paint, flush", d, f, d / f, "0.25");
    std::printf("%-40s %10.1f %10.1f %8.3f %6s\n", "canvas painting only", dp, fp, dp / fp, "0.25");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    usePlatformForThisMachine();
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "startup") == 0)
        return startup(argc > 2 ? std::max(3, std::atoi(argv[2])) : 40);
    if (std::strcmp(mode, "drag") == 0)
        return drag(argc, argv, argc > 2 ? std::max(10, std::atoi(argv[2])) : 500);
    std::fprintf(stderr, "usage: %s startup [runs] | drag [steps]\n", argv[0]);
    return 2;
}
