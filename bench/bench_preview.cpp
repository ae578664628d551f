// The game preview against the editor's own costs, in the same run:
//   bench_preview [steps]  the renderer's whole screen against the canvas's full repaint, and what one move
//                          costs the preview (a move with it open less the same move with it closed)
//                          against the same repaint; then a drag step's whole frame (event, the layout, the
//                          canvas's and the preview's paint, the flush) with the preview open against the
//                          same with it closed, and the same drag made on the preview itself against the
//                          canvas's with the preview closed, in alternating rounds; a Load from the open to
//                          its last paint with the view shown against the same with it hidden, in
//                          alternating rounds; and a Load with the preview open, of a hostile ROM whose
//                          text gives warnings tens of thousands of times, against the Load of the sample
//                          ROM, in alternating rounds.
// Runs on the sample ROM the build makes, and on the hostile ROM made from it here. Without a DISPLAY the
// offscreen platform is used.
#include "Form1.h"
#include "GameCode.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "PartyScreenRenderer.h"
#include "PreviewFrame.h"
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

// Counts the paint events a widget is given.
struct PaintCount : QObject
{
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// How many timed steps painted what they should: a figure is reported only if every one did.
struct PaintCheck
{
    int steps = 0;
    int painted = 0;
    void count(bool didPaint)
    {
        ++steps;
        painted += didPaint ? 1 : 0;
    }
    bool complete() const { return steps > 0 && painted == steps; }
};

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
    PaintCount canvasPaints, picturePaints;
    canvas->installEventFilter(&canvasPaints);
    preview->picture()->installEventFilter(&picturePaints);

    // The renderer's whole screen alone, against a full repaint of the canvas.
    LoadedRom loaded;
    if (!LoadedRom::read(CORVANE_SAMPLE_ROM, loaded))
        return 1;
    const PreviewSource source = PreviewSource::fromRom(loaded);
    const TableBytes table = source.fileTable();
    PartyScreenRenderer renderer(source.graphics());
    std::vector<double> renderOnly, canvasRepaint;
    PaintCheck canvasPainted;
    for (int i = 0; i < steps; ++i) {
        clock.start();
        renderer.render(table, i % 4);
        renderOnly.push_back(double(clock.nsecsElapsed()));

        const int before = canvasPaints.paints;
        clock.start();
        canvas->update();
        flush();
        canvasRepaint.push_back(double(clock.nsecsElapsed()));
        canvasPainted.count(canvasPaints.paints > before);
    }

    // The preview shown or hidden, and the window settled at its new size: the resize, its expose and the
    // repaint it asks for all happen here, outside any timed step.
    auto showPreview = [&](bool open) {
        window.setPreviewShown(open);
        QElapsedTimer settling;
        settling.start();
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            flush();
        } while (settling.elapsed() < 150);
    };
    if (!canvas->isVisible()) {
        std::fprintf(stderr, "the editor is covered: the canvas is not shown\n");
        return 1;
    }

    // Drag steps, as bench_window drag makes them, on the canvas with the view shown and hidden and on the
    // view itself, in turn. Each timed step must have painted the canvas and, where it is shown, the view;
    // a step that painted neither timed the event alone and spoils the figure.
    PreviewPicture* picture = preview->picture();
    auto mouse = [canvas](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    // The selected object (the first character's sprite) moves a canvas pixel at every step.
    auto at = [](int i) { return QPointF(40.0 + (i % 100), 60.0 + (i % 37)); };
    // The same drag on the view: a press on the first character's sprite, then moves by whole game pixels
    // at 2x, as far as those on the canvas.
    auto onView = [picture](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, picture->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(picture, &event);
    };
    QPointF grab(-1, -1);
    for (int y = 0; y < PreviewFrame::Height && grab.x() < 0; ++y)
        for (int x = 0; x < PreviewFrame::Width && grab.x() < 0; ++x)
            if (preview->frame().objectAt(x, y) == 0)
                grab = QPointF(2 * x + 1, 2 * y + 1);
    if (grab.x() < 0) {
        std::fprintf(stderr, "the view shows no pixel of the first sprite\n");
        return 1;
    }
    auto viewAt = [grab](int i) { return grab + 2 * QPointF((i + 1) % 100, (i + 1) % 37); };
    using Send = std::function<void(QEvent::Type, QPointF, Qt::MouseButton, Qt::MouseButtons)>;
    std::vector<double> dragTimes[3];
    PaintCheck dragChecks[3];
    for (int round = 0; round < 15; ++round) {
        const int kind = round % 3; // 0: canvas, view shown; 1: canvas, view hidden; 2: on the view
        showPreview(kind != 1);
        const Send send = kind == 2 ? Send(onView) : Send(mouse);
        const std::function<QPointF(int)> place = kind == 2 ? std::function<QPointF(int)>(viewAt) : at;
        window.document()->setSelectedObject(kind == 2 ? 8 : 0); // the view's press must pick the sprite
        send(QEvent::MouseButtonPress, kind == 2 ? grab : QPointF(30, 30), Qt::LeftButton, Qt::LeftButton);
        flush();
        if (window.document()->selectedObject() != 0) {
            std::fprintf(stderr, "the press picked object %d, not the first sprite\n",
                         window.document()->selectedObject());
            return 1;
        }
        QWidget* target = kind == 2 ? static_cast<QWidget*>(picture) : canvas;
        for (int i = 0; i < steps; ++i) {
            const int canvasBefore = canvasPaints.paints, pictureBefore = picturePaints.paints;
            // Made before the clock starts: the platform hands over a move with its place on the screen.
            QMouseEvent move(QEvent::MouseMove, place(i), target->mapToGlobal(place(i)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            clock.start();
            QApplication::sendEvent(target, &move);
            flush();
            dragTimes[kind].push_back(double(clock.nsecsElapsed()));
            dragChecks[kind].count(
                canvasPaints.paints > canvasBefore &&
                (kind == 1 ? picturePaints.paints == pictureBefore : picturePaints.paints > pictureBefore));
        }
        send(QEvent::MouseButtonRelease, place(steps - 1), Qt::LeftButton, Qt::NoButton);
        flush();
        // Each round begins from the same layout.
        while (window.document()->undoStack()->canUndo())
            window.document()->undoStack()->undo();
        flush();
    }
    const std::vector<double>& withPreview = dragTimes[0];
    const std::vector<double>& withoutPreview = dragTimes[1];
    const std::vector<double>& onThePreview = dragTimes[2];

    // One move of a sprite through the document, as an arrow key makes it, with the preview open and
    // closed in turn: the difference is the preview's render and paint of the step.
    LayoutDocument* document = window.document();
    std::vector<double> moveOpen, moveClosed;
    PaintCheck movePainted;
    for (int round = 0; round < 10; ++round) {
        const bool open = round % 2 == 0;
        showPreview(open);
        for (int i = 0; i < steps; ++i) {
            const int canvasBefore = canvasPaints.paints, pictureBefore = picturePaints.paints;
            clock.start();
            document->setPosition(0, {float(40 + i % 100), float(60 + i % 37)});
            flush();
            (open ? moveOpen : moveClosed).push_back(double(clock.nsecsElapsed()));
            movePainted.count(
                canvasPaints.paints > canvasBefore &&
                (open ? picturePaints.paints > pictureBefore : picturePaints.paints == pictureBefore));
        }
    }

    // A Load of the sample with the view shown against the same Load with it hidden, in alternating rounds:
    // from the open to the last paint of what it changed (the canvas, the readouts and, shown, the view's
    // picture and texts), as a user sees it.
    const int loads = std::max(10, steps / 10);
    std::vector<double> loadShown, loadHidden;
    PaintCheck loadShownPainted, loadHiddenPainted;
    for (int round = 0; round < 10; ++round) {
        const bool open = round % 2 == 0;
        showPreview(open);
        for (int i = 0; i < loads; ++i) {
            const int canvasBefore = canvasPaints.paints, pictureBefore = picturePaints.paints;
            clock.start();
            window.openFile(QStringLiteral(CORVANE_SAMPLE_ROM));
            QApplication::processEvents();
            flush();
            (open ? loadShown : loadHidden).push_back(double(clock.nsecsElapsed()));
            (open ? loadShownPainted : loadHiddenPainted)
                .count(canvasPaints.paints > canvasBefore &&
                       (open ? picturePaints.paints > pictureBefore : picturePaints.paints == pictureBefore));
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
    PaintCheck loadPainted;
    for (int i = 0; i < 2 * loads; ++i) {
        const bool flood = i % 2 == 0;
        const int before = picturePaints.paints;
        clock.start();
        window.openFile(flood ? floodPath : QStringLiteral(CORVANE_SAMPLE_ROM));
        QApplication::processEvents();
        flush();
        (flood ? loadFlood : loadSample).push_back(double(clock.nsecsElapsed()));
        loadPainted.count(picturePaints.paints > before);
        if (flood && preview->frame().warnings.empty()) {
            std::fprintf(stderr, "the hostile ROM gave no warnings\n");
            return 1;
        }
    }

    // A row whose steps did not all paint timed less than it says: it is marked, and the run fails.
    bool allPainted = true;
    auto row = [&](const char* what, double a, double b, const char* goal,
                   std::initializer_list<const PaintCheck*> checks) {
        int painted = 0, total = 0;
        for (const PaintCheck* check : checks) {
            painted += check->painted;
            total += check->steps;
            allPainted = allPainted && check->complete();
        }
        const bool complete = std::all_of(checks.begin(), checks.end(),
                                          [](const PaintCheck* check) { return check->complete(); });
        std::printf("%-46s %10.1f %10.1f %8.3f %6s  %d/%d painted%s\n", what, a, b, a / b, goal, painted,
                    total, complete ? "" : "  NOT MEASURED: steps without their paint");
    };
    // Kept: qPrintable of a temporary would point into freed memory by the first printf.
    const QByteArray platformName = QGuiApplication::platformName().toLocal8Bit();
    const char* platform = platformName.constData();
    const double r = median(renderOnly) / 1000.0, c = median(canvasRepaint) / 1000.0;
    const double mo = median(moveOpen) / 1000.0, mc = median(moveClosed) / 1000.0;
    std::printf("preview, %d frames, platform %s\n", steps, platform);
    std::printf("%-46s %10s %10s %8s %6s\n", "", "preview us", "canvas us", "ratio", "goal");
    row("render alone vs canvas repaint", r, c, "", {&canvasPainted});
    row("one move: preview's render + paint at 2x", mo - mc, c, "1.00", {&movePainted, &canvasPainted});
    std::printf("load of the sample, %d each way, platform %s\n", 5 * loads, platform);
    std::printf("%-46s %10s %10s %8s %6s\n", "", "shown us", "hidden us", "ratio", "goal");
    row("Load to its last paint, view shown vs hidden", median(loadShown) / 1000.0,
        median(loadHidden) / 1000.0, "1.20", {&loadShownPainted, &loadHiddenPainted});
    const double w = median(withPreview) / 1000.0, wo = median(withoutPreview) / 1000.0;
    const double v = median(onThePreview) / 1000.0;
    std::printf("drag, %d steps each kind, platform %s\n", 5 * steps, platform);
    std::printf("%-46s %10s %10s %8s %6s\n", "", "shown us", "hidden us", "ratio", "goal");
    row("canvas drag frame, view shown vs hidden", w, wo, "1.30", {&dragChecks[0], &dragChecks[1]});
    std::printf("%-46s %10s %10s %8s %6s\n", "", "view us", "canvas us", "ratio", "goal");
    row("drag frame on the view vs canvas, view hidden", v, wo, "1.30", {&dragChecks[2], &dragChecks[1]});
    const double lf = median(loadFlood) / 1000.0, ls = median(loadSample) / 1000.0;
    std::printf("load with the preview open, %d each, platform %s\n", loads, platform);
    std::printf("%-46s %10s %10s %8s %6s\n", "", "hostile us", "sample us", "ratio", "goal");
    row("Load until the preview is painted", lf, ls, "2.00", {&loadPainted});
    if (!allPainted) {
        std::fprintf(stderr, "some timed steps painted nothing: their rows are not measurements\n");
        return 1;
    }
    return 0;
}
