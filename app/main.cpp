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
    // The window's icon goes to the window manager once the first frame is on the screen; the frame does
    // not show it. It is the compiled-in icon, the same pictures the package installs into the hicolor
    // theme. Looking it up in the icon themes first (QIcon::fromTheme) parsed every theme's index file, a
    // fifth of the start-up's work and 0.4 MB, and would only matter to a theme that redraws this
    // program's icon (desktops that theme their launchers still find it through the desktop entry). The
    // pixmaps stay 8-bit like the PNGs: nothing here paints them, and Qt converts each size once for the
    // window manager anyway. That conversion's memory is free again before the editor beneath the About
    // panel is built (Form1 schedules that after the same first frame, and this filter, installed later,
    // runs first), which reuses it: in the other order the peak is 0.6 MB higher.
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
