// corvane_preview_shot ROM OUTPUT.png
//
// Opens the editor on ROM, shows Game > Preview docked beside it, and writes the whole window as it is
// shown into OUTPUT.png: the README's picture of the editor with the preview on the sample ROM.
#include "Form1.h"
#include "GamePreview.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

using namespace corvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROM OUTPUT.png\n", argv[0]);
        return 2;
    }
    Form1 window;
    window.show();
    if (!window.openFile(QString::fromLocal8Bit(argv[1])))
        return 1;
    window.openPreview();
    GamePreview* preview = window.preview();
    // The pointer over the first character's sprite, as a user looking at it would have it.
    preview->hoverLabel()->setText(preview->describePixel(70, 70));
    int status = 0;
    QTimer::singleShot(200, [&] {
        if (!window.grab().save(QString::fromLocal8Bit(argv[2])))
            status = 1;
        app.quit();
    });
    app.exec();
    return status;
}
