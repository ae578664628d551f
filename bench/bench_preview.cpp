// The game preview against the editor's own costs, in the same run:
//   bench_preview [steps]  the preview's render and full paint at 2x against the canvas's full repaint,
//                          and what one move costs the preview (a move with it open less the same move
//                          with it closed) against the same repaint; then a drag step's whole frame (event,
//                          the layout, the canvas's and the preview's paint, the flush) with the preview open
//                          against the same with it closed, and the same drag made on the preview itself
//                          against the canvas's with the preview closed, in alternating rounds; and a Load
//                          with the preview open, of a hostile ROM whose text gives warnings tens of
//                          thousands of times, against the Load of the sample ROM, in alternating rounds.
// Runs on the sample ROM the build makes, and on the hostile ROM made from it here. Without a DISPLAY the
// offscreen platform is used.
#include "Form1.h"
#include "GameCode.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "PartyScreenRenderer.h"
#include "PreviewPicture.h"
#include "PreviewSource.h"
#include "ScreenCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace corvane;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The sample ROM with every class name an item name of 8000 pair codes past the game's pair tables, drawn
// by every title and, twice, by every name: the drawing meets the same faults tens of thousands of times.
QByteArray floodOf(const QByteArray& sample)
{
    std::vector<std::uint8_t> rom(sample.begin(), sample.end());
    const PreviewSource source = PreviewSource::fromBytes(rom);
    const RomGraphics& g = source.graphics();
    const int bank = rom[std::size_t(GameCode::site("itemBank").operandOffset())];
    const std::int64_t text = PrgAddress::fileOffset(bank, 0x8000);
    std::fill_n(rom.begin() + text, 8000, std::uint8_t(0x6A));
    for (int c = 0; c < 6; ++c) {
        const int id = (g.titleItemBase + c) & 0xFF;
        const int entry = id < 0x80 ? g.itemPointersLow + 2 * id : g.itemPointersHigh + 2 * (id - 0x80);
        const std::int64_t at = PrgAddress::fileOffset(bank, entry);
        rom[std::size_t(at)] = 0x00; // $8000
        rom[std::size_t(at + 1)] = 0x80;
    }
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c) {
        const std::int64_t record = CharacterSelectTable::recordStart(c);
        const std::uint8_t name[4] = {0x02, g.titleItemBase, 0x02, g.titleItemBase};
        std::copy(std::begin(name), std::end(name), rom.begin() + record + 2);
    }
    return QByteArray(reinterpret_cast<const char*>(rom.data()), qsizetype(rom.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    Form1 window;
    window.show();
    if (!window.openFile(QStringLiteral(CORVANE_SAMPLE_ROM))) {
        std::fprintf(stderr, "cannot load %s\n", CORVANE_SAMPLE_ROM);
        return 1;
    }
    window.openPreview();
    GamePreview* preview = window.preview();
    preview->setZoom(2);
    QApplication::processEvents();
    ScreenCanvas* canvas = window.canvas();
    auto flush = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); };
    QElapsedTimer clock;

    // Render and paint of the whole preview at 2x, against a full repaint of the canvas.
    LoadedRom loaded;
    if (!LoadedRom::read(CORVANE_SAMPLE_ROM, loaded))
        return 1;
    const PreviewSource source = PreviewSource::fromRom(loaded);
    const TableBytes table = source.fileTable();
    PartyScreenRenderer renderer(source.graphics());
    std::vector<double> renderPaint, renderOnly, canvasRepaint;
    for (int i = 0; i < steps; ++i) {
        clock.start();
        renderer.render(table, i % 4);
        renderOnly.push_back(double(clock.nsecsElapsed()));
        preview->picture()->update();
        flush();
        renderPaint.push_back(double(clock.nsecsElapsed()));

        clock.start();
        canvas->update();
        flush();
        canvasRepaint.push_back(double(clock.nsecsElapsed()));
    }

    // The preview open in even rounds, closed in odd ones.
    auto showPreview = [&](bool open) {
        window.setPreviewShown(open);
        QApplication::processEvents();
    };

    // Drag steps, as bench_window drag makes them, with the preview open and closed in turn.
    auto mouse = [canvas](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    auto at = [](int i) { return QPointF(40.0 + (i % 100), 60.0 + (i % 37)); };
    // The same drag on the view: a press on the first character's sprite, then moves by whole game pixels
    // at 2x, as far as those on the canvas.
    PreviewPicture* picture = preview->picture();
    auto onView = [picture](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, picture->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(picture, &event);
    };
    const QPointF grab(2 * 44 + 1, 2 * 41 + 1);
    auto viewAt = [grab](int i) { return grab + 2 * QPointF(i % 100, i % 37); };
    std::vector<double> withPreview, withoutPreview, onThePreview;
    for (int round = 0; round < 15; ++round) {
        const int kind = round % 3; // 0: canvas, view shown; 1: canvas, view hidden; 2: on the view
        showPreview(kind != 1);
        const std::function<void(QEvent::Type, QPointF, Qt::MouseButton, Qt::MouseButtons)> send =
            kind == 2 ? std::function<void(QEvent::Type, QPointF, Qt::MouseButton, Qt::MouseButtons)>(onView)
                      : mouse;
        const std::function<QPointF(int)> place = kind == 2 ? std::function<QPointF(int)>(viewAt) : at;
        std::vector<double>& times = kind == 0 ? withPreview : kind == 1 ? withoutPreview : onThePreview;
        send(QEvent::MouseButtonPress, kind == 2 ? grab : QPointF(30, 30), Qt::LeftButton, Qt::LeftButton);
        flush();
        for (int i = 0; i < steps; ++i) {
            clock.start();
            send(QEvent::MouseMove, place(i), Qt::NoButton, Qt::LeftButton);
            flush();
            times.push_back(double(clock.nsecsElapsed()));
        }
        send(QEvent::MouseButtonRelease, place(steps - 1), Qt::LeftButton, Qt::NoButton);
        flush();
        // Each round begins from the same layout.
        while (window.document()->undoStack()->canUndo())
            window.document()->undoStack()->undo();
        flush();
    }

    // One move of a sprite through the document, as an arrow key makes it, with the preview open and
    // closed in turn: the difference is the preview's render and paint of the step.
    LayoutDocument* document = window.document();
    std::vector<double> moveOpen, moveClosed;
    for (int round = 0; round < 10; ++round) {
        const bool open = round % 2 == 0;
        showPreview(open);
        for (int i = 0; i < steps; ++i) {
            clock.start();
            document->setPosition(0, {float(40 + i % 100), float(60 + i % 37)});
            flush();
            (open ? moveOpen : moveClosed).push_back(double(clock.nsecsElapsed()));
        }
    }

    // A Load with the preview open, until its picture and warnings are painted: the hostile ROM against
    // the sample, in turn.
    QTemporaryDir dir;
    const QString floodPath = dir.filePath(QStringLiteral("flood.nes"));
    {
        QFile sample(QStringLiteral(CORVANE_SAMPLE_ROM));
        QFile flood(floodPath);
        if (!sample.open(QIODevice::ReadOnly) || !flood.open(QIODevice::WriteOnly) ||
            flood.write(floodOf(sample.readAll())) < 0) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(floodPath));
            return 1;
        }
    }
    showPreview(true);
    std::vector<double> loadFlood, loadSample;
    const int loads = std::max(10, steps / 10);
    for (int i = 0; i < 2 * loads; ++i) {
        const bool flood = i % 2 == 0;
        clock.start();
        window.openFile(flood ? floodPath : QStringLiteral(CORVANE_SAMPLE_ROM));
        QApplication::processEvents();
        flush();
        (flood ? loadFlood : loadSample).push_back(double(clock.nsecsElapsed()));
        if (flood && preview->frame().warnings.empty()) {
            std::fprintf(stderr, "the hostile ROM gave no warnings\n");
            return 1;
        }
    }

    const double rp = median(renderPaint) / 1000.0, r = median(renderOnly) / 1000.0,
                 c = median(canvasRepaint) / 1000.0;
    const double mo = median(moveOpen) / 1000.0, mc = median(moveClosed) / 1000.0;
    std::printf("preview, %d frames, platform %s\n", steps, qPrintable(QGuiApplication::platformName()));
    std::printf("%-44s %10s %10s %8s %6s\n", "", "preview us", "canvas us", "ratio", "goal");
    std::printf("%-44s %10.1f %10.1f %8.3f %6s\n", "render + full paint at 2x vs canvas repaint", rp, c,
                rp / c, "1.00");
    std::printf("%-44s %10.1f %10.1f %8.3f %6s\n", "render alone vs canvas repaint", r, c, r / c, "");
    std::printf("%-44s %10.1f %10.1f %8.3f %6s\n", "one move: preview's render + paint at 2x", mo - mc, c,
                (mo - mc) / c, "1.00");
    const double w = median(withPreview) / 1000.0, wo = median(withoutPreview) / 1000.0;
    std::printf("drag, %d steps each kind, platform %s\n", 5 * steps,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-44s %10s %10s %8s %6s\n", "", "open us", "closed us", "ratio", "goal");
    std::printf("%-44s %10.1f %10.1f %8.3f %6s\n", "whole frame: event, paint, flush", w, wo, w / wo, "1.30");
    const double v = median(onThePreview) / 1000.0;
    std::printf("%-44s %10s %10s %8s %6s\n", "", "view us", "canvas us", "ratio", "goal");
    std::printf("%-44s %10.1f %10.1f %8.3f %6s\n", "drag on the view vs on the canvas, view hidden", v, wo,
                v / wo, "1.30");
    const double lf = median(loadFlood) / 1000.0, ls = median(loadSample) / 1000.0;
    std::printf("load with the preview open, %d each, platform %s\n", loads,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-44s %10s %10s %8s %6s\n", "", "hostile us", "sample us", "ratio", "goal");
    std::printf("%-44s %10.1f %10.1f %8.3f %6s\n", "Load until the preview is painted", lf, ls, lf / ls,
                "2.00");
    return 0;
}
