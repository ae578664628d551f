#include "Form1.h"

#include <QApplication>
#include <QIcon>

using namespace corvane;

int main(int argc, char* argv[])
{
    // The editor takes nothing from its command line, Qt's own options included.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.05"));
    // Ties the window to its desktop entry (and so to its icon and name in the desktop's menus).
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" CORVANE_APP_ID ".png").arg(size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(CORVANE_APP_ID), icon));
    Form1 window;
    window.show();
    return QApplication::exec();
}
