// corvane_colours_shot ROM OUTPUT.png [--picker] [--screen]
//
// Opens the editor on ROM with Game > Preview shown and the Colours tab in front, and writes the window
// as it is shown into OUTPUT.png: the README's picture of the colours panel on the sample ROM. With
// --picker the picker of the 64 colours is open for colour 1 of sprite palette 0; with --screen the
// whole screen is written (under X, what a user sees, the picker's popup included).
#include "ColourPanel.h"
#include "ColourPicker.h"
#include "Form1.h"

#include <QApplication>
#include <QDockWidget>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace corvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s ROM OUTPUT.png [--picker] [--screen]\n", argv[0]);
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
        const QPixmap shot = args.contains(QStringLiteral("--screen")) ? window.screen()->grabWindow(0)
                             : window.colourPanel()->picker()
                                 ? window.screen()->grabWindow(0).copy(window.frameGeometry().united(
                                       window.colourPanel()->picker()->frameGeometry()))
                                 : window.grab();
        if (!shot.save(args.at(2)))
            status = 1;
        app.quit();
    });
    app.exec();
    return status;
}
