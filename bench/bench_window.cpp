// The editor window against references made in the same run:
//   bench_window startup [runs]  whole processes, start-up time and peak memory, against a plain main
//                                window of the same kind (bench_startup_reference). On an X server (with
//                                DISPLAY set) the real program, watched from outside: to the first frame
//                                that stays on the screen (DamageWatch). Offscreen, Form1 alone
//                                (bench_startup_editor): to the first frame it reports itself.
//   bench_window drag [steps]    one drag step (a left-button move delivered to the canvas, the layout
//                                updated, the canvas repainted) against one full repaint of the canvas;
//                                then undo and redo of a whole drag of that many steps, against the same
// Without a DISPLAY the offscreen platform is used.
#include "DamageWatch.h"
#include "Form1.h"
#include "LayoutDocument.h"
#include "ScreenCanvas.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QUndoStack>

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

using namespace corvane;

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
    auto mouse = [canvas](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    // A drag begins with a press on the drawing area; the moves that follow belong to it.
    auto press = [&] {
        mouse(QEvent::MouseButtonPress, QPointF(30, 30), Qt::LeftButton, Qt::LeftButton);
        flush();
    };
    auto release = [&](QPointF at) {
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        flush();
    };

    std::vector<double> dragStep, fullRepaint, stepPaint, fullPaint;
    PaintTimer paintTimer;
    canvas->installEventFilter(&paintTimer);
    QElapsedTimer clock;
    // Move by one pixel at a time, as a fast mouse does.
    auto at = [](int i) { return QPointF(40.0 + (i % 100), 60.0 + (i % 37)); };
    for (int round = 0; round < 5; ++round) {
        press();
        for (int i = 0; i < steps; ++i) {
            clock.start();
            mouse(QEvent::MouseMove, at(i), Qt::NoButton, Qt::LeftButton);
            flush();
            dragStep.push_back(double(clock.nsecsElapsed()));
            stepPaint.push_back(paintTimer.lastNanoseconds);

            clock.start();
            canvas->update();
            flush();
            fullRepaint.push_back(double(clock.nsecsElapsed()));
            fullPaint.push_back(paintTimer.lastNanoseconds);
        }
        release(at(steps - 1));
    }

    // Undo and redo of one long drag: the whole drag is one step, taken back and done again at once.
    QAction* undo = window.findChild<QAction*>(QStringLiteral("undo"));
    QAction* redo = window.findChild<QAction*>(QStringLiteral("redo"));
    QUndoStack* history = window.document()->undoStack();
    std::vector<double> undoStep, redoStep, undoReference;
    int historyGrowth = 0;
    for (int round = 0; round < 40; ++round) {
        const int before = history->count();
        press();
        for (int i = 0; i < steps; ++i) {
            mouse(QEvent::MouseMove, at(i + round), Qt::NoButton, Qt::LeftButton);
            flush();
        }
        release(at(steps - 1 + round));
        historyGrowth = std::max(historyGrowth, history->count() - before);

        clock.start();
        canvas->update();
        flush();
        undoReference.push_back(double(clock.nsecsElapsed()));

        clock.start();
        undo->trigger();
        flush();
        undoStep.push_back(double(clock.nsecsElapsed()));

        clock.start();
        redo->trigger();
        flush();
        redoStep.push_back(double(clock.nsecsElapsed()));
    }

    const double d = median(dragStep) / 1000.0, f = median(fullRepaint) / 1000.0;
    const double dp = median(stepPaint) / 1000.0, fp = median(fullPaint) / 1000.0;
    std::printf("drag, %d steps, platform %s\n", 5 * steps, qPrintable(QGuiApplication::platformName()));
    std::printf("%-40s %10s %10s %8s %6s\n", "", "step us", "full us", "ratio", "goal");
    std::printf("%-40s %10.1f %10.1f %8.3f %6s\n", "whole frame: event, paint, flush", d, f, d / f, "0.25");
    std::printf("%-40s %10.1f %10.1f %8.3f %6s\n", "canvas painting only", dp, fp, dp / fp, "0.25");
    const double u = median(undoStep) / 1000.0, r = median(redoStep) / 1000.0,
                 uf = median(undoReference) / 1000.0;
    std::printf("undo of a %d-step drag, 40 drags, history grows by %d step%s per drag\n", steps,
                historyGrowth, historyGrowth == 1 ? "" : "s");
    std::printf("%-40s %10s %10s %8s %6s\n", "", "step us", "full us", "ratio", "goal");
    std::printf("%-40s %10.1f %10.1f %8.3f %6s\n", "undo: event, paint, flush", u, uf, u / uf, "1.00");
    std::printf("%-40s %10.1f %10.1f %8.3f %6s\n", "redo: event, paint, flush", r, uf, r / uf, "1.00");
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
