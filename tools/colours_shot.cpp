// corvane_colours_shot ROM OUTPUT.png [--picker] [--window | --screen]
//
// Opens the editor on ROM with Game > Preview shown and the Colours tab in front, and writes the colours
// panel as it is shown into OUTPUT.png: the README's picture of the panel on the sample ROM. With
// --picker the picker of the 64 colours is open for colour 1 of sprite palette 0, drawn under the panel;
// --window writes the whole window instead, --screen the whole screen (under X, what a user sees).
#include "ColourPanel.h"
#include "ColourPicker.h"
#include "Form1.h"

#include <QApplication>
#include <QDockWidget>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace corvane;

namespace {

// The panel, and under it the picker, which on the screen opens over the panel.
QImage panelShot(ColourPanel& panel)
{
    QWidget* picker = panel.picker();
    const QSize size(std::max(panel.width(), picker ? picker->width() : 0),
                     panel.height() + (picker ? picker->height() + 4 : 0));
    QImage shot(size, QImage::Format_RGB32);
    shot.fill(panel.palette().color(QPalette::Window));
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, panel.grab());
    if (picker) {
        painter.drawPixmap(0, panel.height() + 4, picker->grab());
        painter.setPen(panel.palette().color(QPalette::Mid));
        painter.drawRect(QRect(QPoint(0, panel.height() + 4), picker->size()).adjusted(0, 0, -1, -1));
    }
    return shot;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s ROM OUTPUT.png [--picker] [--window | --screen]\n", argv[0]);
        return 2;
    }
    Form1 window;
    window.show();
    if (!window.openFile(args.at(1)))
        return 1;
    window.openPreview();
    window.coloursDock()->raise();
    int status = 0;
    QTimer::singleShot(300, [&] {
        if (args.contains(QStringLiteral("--picker")))
            window.colourPanel()->openPicker(ColourSlot::spriteColour(0, 1));
    });
    QTimer::singleShot(800, [&] {
        QImage shot;
        if (args.contains(QStringLiteral("--screen")))
            shot = window.screen()->grabWindow(0).toImage();
        else if (args.contains(QStringLiteral("--window")))
            shot = window.grab().toImage();
        else
            shot = panelShot(*window.colourPanel());
        if (!shot.save(args.at(2)))
            status = 1;
        app.quit();
    });
    app.exec();
    return status;
}
