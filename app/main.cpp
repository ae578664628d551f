#include "Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The editor takes nothing from its command line, Qt's own options included.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.05"));
    Form1 window;
    window.show();
    return QApplication::exec();
}
