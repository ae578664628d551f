// The game's own frame against references made in the same run:
//   bench_frame delay [edits]  Debian's Nestopia in the frame host on the project's test ROM: the delay from
//                              an edit's table sent to its settled frame received (read patches on the
//                              state kept from before A), against the same edit made by booting the edited
//                              ROM from power-on; then the host's peak memory against this process's.
//   bench_frame drag [steps]   a drag step in the editor's process (the layout changed, the game view drawn,
//                              the events run, a frame that arrived taken in and painted) with the game's
//                              frame shown, made by the tests' own core, against the same step with the
//                              drawn view alone, in alternating rounds; on the sample ROM.
// Without a DISPLAY the offscreen platform is used.
#include "GameFrameHost.h"
#include "GamePreview.h"
#include "HostSession.h"
#include "LayoutDocument.h"
#include "LoadedGame.h"
#include "LoadedRom.h"
#include "ReadLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace corvane;

namespace {

constexpr std::size_t TableOffset = 0x3A0BE;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// VmHWM of a process, in KiB.
long peakKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int delay(int edits)
{
    QFile file(QStringLiteral(CORVANE_TEST_ROM_DIR "/party-screen.nes"));
    if (!QFile::exists(QStringLiteral(CORVANE_NES_CORE)) || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "needs %s and the test ROM in %s\n", CORVANE_NES_CORE, CORVANE_TEST_ROM_DIR);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const std::vector<std::uint8_t> rom(bytes.begin(), bytes.end());
    support::HostSession host;
    host.send(support::HostSession::start(QStringLiteral(CORVANE_NES_CORE)));
    host.send(support::HostSession::load(rom));
    if (host.answer()->kind != FrameMessage::Kind::Ready ||
        host.answer()->kind != FrameMessage::Kind::Ready) {
        std::fprintf(stderr, "the host did not boot the test ROM\n");
        return 1;
    }
    std::vector<std::uint8_t> table(rom.begin() + TableOffset, rom.begin() + TableOffset + 64);
    QElapsedTimer clock;
    std::vector<double> patched, poweredOn;
    for (int i = 0; i < edits; ++i) {
        // A sprite moved one pixel each edit.
        table[10] = std::uint8_t(40 + i % 150);
        clock.start();
        host.send(support::HostSession::frame(std::uint32_t(i), table));
        const auto answer = host.answer();
        patched.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!answer || answer->kind != FrameMessage::Kind::Picture)
            return 1;

        // The reference: the edited ROM from power-on. A byte outside the table changed each time makes
        // the host boot it rather than keep its state.
        std::vector<std::uint8_t> edited = rom;
        std::copy(table.begin(), table.end(), edited.begin() + TableOffset);
        edited[0x100] = std::uint8_t(i);
        clock.start();
        host.send(support::HostSession::load(edited));
        host.send(support::HostSession::frame(std::uint32_t(i), table));
        const auto booted = host.answer();
        const auto frame = host.answer();
        poweredOn.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!booted || !frame || frame->kind != FrameMessage::Kind::Picture)
            return 1;
    }
    const double p = median(patched), r = median(poweredOn);
    std::printf("frame after an edit, %d edits (median):\n", edits);
    std::printf("  read patches on the kept state  %8.3f ms\n", p);
    std::printf("  booted from power-on            %8.3f ms   (%.1fx the patched)\n", r, r / p);
    const long hostPeak = peakKiB(host.process().processId());
    const long ownPeak = peakKiB(QCoreApplication::applicationPid());
    std::printf("peak memory: frame host %ld KiB, this benchmark's process %ld KiB\n", hostPeak, ownPeak);
    return 0;
}

int drag(int steps)
{
    LoadedRom rom;
    if (!LoadedRom::read(CORVANE_SAMPLE_ROM, rom)) {
        std::fprintf(stderr, "cannot read %s\n", CORVANE_SAMPLE_ROM);
        return 1;
    }
    const auto game = LoadedGame::make(std::move(rom));
    LayoutDocument document(sampleLayout());
    GamePreview preview(document, nullptr);
    preview.setFrameHost(QStringLiteral(CORVANE_FRAME_HOST), QStringLiteral(CORVANE_TEST_CORE));
    preview.setZoom(2);
    preview.show();
    document.load(game, layoutFromTable(game->table(), sampleLayout()));
    QApplication::processEvents();

    int arrived = 0;
    QObject::connect(preview.frameHost(), &GameFrameHost::frameArrived, [&] { ++arrived; });
    QElapsedTimer clock;
    const auto round = [&](bool gameFrame, std::vector<double>& out) {
        preview.setGameFrameShown(gameFrame);
        if (gameFrame)
            while (!preview.gameFrameShown())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        for (int i = 0; i < steps; ++i) {
            clock.start();
            document.setPosition(0, {float(20 + i % 200), float(40 + i % 3)});
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            out.push_back(double(clock.nsecsElapsed()) / 1e3);
        }
    };
    std::vector<double> withFrame, drawnOnly;
    for (int r = 0; r < 4; ++r) {
        round(true, withFrame);
        round(false, drawnOnly);
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (const double x : v)
            sum += x;
        return sum / double(v.size());
    };
    const double f = median(withFrame), d = median(drawnOnly);
    // The mean too: fewer steps than half take a frame in, and the median alone hides them.
    const double fm = mean(withFrame), dm = mean(drawnOnly);
    std::printf("drag step, %d steps a round, 4 rounds each:\n", steps);
    std::printf("  drawn view alone     median %8.1f us   mean %8.1f us\n", d, dm);
    std::printf(
        "  game's frame shown   median %8.1f us   mean %8.1f us   (%.2fx and %.2fx the drawn view alone; "
        "%d frames arrived)\n",
        f, fm, f / d, fm / dm, arrived);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const char* what = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::max(10, std::atoi(argv[2])) : 0;
    if (std::strcmp(what, "delay") == 0)
        return delay(count ? count : 220);
    if (std::strcmp(what, "drag") == 0)
        return drag(count ? count : 300);
    std::fprintf(stderr, "usage: bench_frame delay|drag [count]\n");
    return 2;
}
