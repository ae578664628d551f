#include "AfterFirstFrame.h"
#include "CommandLine.h"
#include "Form1.h"
#include "QuitOnSignal.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

// Returns the exit status: 1 when the text could not be written (a full disk, a closed pipe).
int print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written =
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) == std::size_t(bytes.size());
    return std::fflush(stream) == 0 && written ? 0 : 1;
}

} // namespace

using namespace corvane;

int main(int argc, char* argv[])
{
    // Read before any Qt application exists, so that --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    using corvane::CommandLine;
    const CommandLine command = CommandLine::parse(arguments);
    switch (command.action) {
    case CommandLine::Action::Help:
        return print(stdout, CommandLine::helpText());
    case CommandLine::Action::Version:
        return print(stdout, CommandLine::versionText());
    case CommandLine::Action::UsageError:
        print(stderr, QStringLiteral("corvane: %1\n").arg(command.error) + CommandLine::usageText() +
                          QStringLiteral("Try 'corvane --help' for more information.\n"));
        return 2;
    case CommandLine::Action::Edit:
        break;
    }

    // Qt sees none of the arguments: its own options are not the editor's.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    const corvane::QuitOnSignal quitOnSignal;
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    // Ties the window to its desktop entry (and so to its icon and name in the desktop's menus).
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
    Form1 window;
    window.show();
    // The window's icon, handed to the window manager once the first frame is on the screen, which does
    // not show it: the compiled-in pictures, the same the package installs into the hicolor theme, kept
    // 8-bit as the PNGs are (Qt converts each size for the window manager itself). The measurements
    // behind this order are in docs/benchmarks.md.
    corvane::AfterFirstFrame::run(&window, [] {
        QIcon icon;
        for (int size : {16, 32, 48, 256}) {
            const QImage picture(QStringLiteral(":/icons/%1x%1/apps/" CORVANE_APP_ID ".png").arg(size));
            icon.addPixmap(QPixmap::fromImage(picture, Qt::NoFormatConversion));
        }
        QApplication::setWindowIcon(icon);
    });
    // From the event loop, once the window is up: a refusal's message box then has a shown owner.
    if (command.file)
        QTimer::singleShot(0, &window, [&window, file = *command.file] { window.openFile(file); });
    return QApplication::exec();
}
