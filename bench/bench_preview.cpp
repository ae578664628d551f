// The game preview against the editor's own costs, in the same run:
//   bench_preview [steps]  the preview's render and full paint at 2x against the canvas's full repaint,
//                          and what one move costs the preview (a move with it open less the same move
//                          with it closed) against the same repaint; then a drag step's whole frame (event,
//                          the layout, the canvas's and the preview's paint, the flush) with the preview open
//                          against the same with it closed, in alternating rounds.
// Runs on the sample ROM the build makes. Without a DISPLAY the offscreen platform is used.
#include "Form1.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "PartyScreenRenderer.h"
#include "PreviewPicture.h"
#include "PreviewSource.h"
#include "ScreenCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace corvane;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
    QApplication::processEvents();
    ScreenCanvas* canvas = window.canvas();
    auto flush = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); };
    QElapsedTimer clock;

    // Render and paint of the whole preview at 2x, against a full repaint of the canvas.
    const PreviewSource source = PreviewSource::load(CORVANE_SAMPLE_ROM);
    const PartyScreenRenderer::Table table = source.fileTable();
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
        if (open)
            window.openPreview();
        else
            preview->hide();
        QApplication::processEvents();
    };

    // Drag steps, as bench_window drag makes them, with the preview open and closed in turn.
    auto mouse = [canvas](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    auto at = [](int i) { return QPointF(40.0 + (i % 100), 60.0 + (i % 37)); };
    std::vector<double> withPreview, withoutPreview;
    for (int round = 0; round < 10; ++round) {
        const bool open = round % 2 == 0;
        showPreview(open);
        mouse(QEvent::MouseButtonPress, QPointF(30, 30), Qt::LeftButton, Qt::LeftButton);
        flush();
        for (int i = 0; i < steps; ++i) {
            clock.start();
            mouse(QEvent::MouseMove, at(i), Qt::NoButton, Qt::LeftButton);
            flush();
            (open ? withPreview : withoutPreview).push_back(double(clock.nsecsElapsed()));
        }
        mouse(QEvent::MouseButtonRelease, at(steps - 1), Qt::LeftButton, Qt::NoButton);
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
    std::printf("drag, %d steps each way, platform %s\n", 5 * steps,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-44s %10s %10s %8s %6s\n", "", "open us", "closed us", "ratio", "goal");
    std::printf("%-44s %10.1f %10.1f %8.3f %6s\n", "whole frame: event, paint, flush", w, wo, w / wo, "1.30");
    return 0;
}
