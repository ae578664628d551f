#include "AfterFirstFrame.h"
#include "Form1.h"

#include <QApplication>
#include <QIcon>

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
    // The window's icon goes to the window manager once the first frame is on the screen: looking it up
    // in the icon themes and decoding and handing over its four sizes cost as much as a fifth of the
    // start-up, and the frame does not show it.
    corvane::AfterFirstFrame::run(&window, [] {
        QIcon icon;
        for (int size : {16, 32, 48, 256})
            icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" CORVANE_APP_ID ".png").arg(size));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(CORVANE_APP_ID), icon));
    });
    return QApplication::exec();
}
