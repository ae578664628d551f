#include "AfterFirstFrame.h"
#include "Form1.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char* argv[])
{
    // The editor takes nothing from its command line, Qt's own options included.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.05"));
    // Ties the window to its desktop entry (and so to its icon and name in the desktop's menus).
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
    Form1 window;
    window.show();
    // The window's icon goes to the window manager once the first frame is on the screen; the frame does
    // not show it. It is the compiled-in icon, the same pictures the package installs into the hicolor
    // theme. Looking it up in the icon themes first (QIcon::fromTheme) parsed every theme's index file, a
    // fifth of the start-up's work and 0.4 MB, and would only matter to a theme that redraws this
    // program's icon (desktops that theme their launchers still find it through the desktop entry). The
    // pixmaps stay 8-bit like the PNGs: nothing here paints them, and Qt converts each size once for the
    // window manager anyway. That conversion's memory is free again before the editor beneath the About
    // panel is built (Form1 schedules that in its first paint, after this runs), which reuses it: in the
    // other order the peak is 0.6 MB higher.
    corvane::AfterFirstFrame::run(&window, [] {
        QIcon icon;
        for (int size : {16, 32, 48, 256}) {
            const QImage picture(QStringLiteral(":/icons/%1x%1/apps/" CORVANE_APP_ID ".png").arg(size));
            icon.addPixmap(QPixmap::fromImage(picture, Qt::NoFormatConversion));
        }
        QApplication::setWindowIcon(icon);
    });
    return QApplication::exec();
}
