#include "AfterFirstFrame.h"
#include "CommandLine.h"
#include "Form1.h"
#include "QuitOnSignal.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// The ending signals are caught before main, from the first code of the editor's own that runs: as an
// entry of the executable's pre-initialisation array it runs before the libraries' start-up code (Qt's
// included). Only the dynamic loader comes earlier, while `corvane` (start.cpp) holds them back.
void catchSignalsFirst(int, char**, char**)
{
    corvane::QuitOnSignal::catchSignals();
}
[[gnu::section(".preinit_array"), gnu::used]] void (*const catchSignalsEntry)(int, char**,
                                                                              char**) = &catchSignalsFirst;

const char* const NoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY\n";

// Returns the exit status: 1 when the text could not be written (a full disk, a closed pipe).
int print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written =
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) == std::size_t(bytes.size());
    return std::fflush(stream) == 0 && written ? 0 : 1;
}

// Whether Qt will look for a display: its default platform does (X11, or Wayland), the offscreen and
// other platforms named in QT_QPA_PLATFORM do not.
bool hasDisplay()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        return false;
    for (const QByteArray& entry : platforms.split(';')) {
        const qsizetype colon = entry.indexOf(':');
        const QByteArray name = colon < 0 ? entry : entry.first(colon);
        if (name != "xcb" && !name.startsWith("wayland"))
            return true;
    }
    return false;
}

// While the application object is made: a display that cannot be reached ends the program with the one
// line, not with Qt's abort. What Qt says meanwhile is held back, and said once the display is there.
QStringList heldBack;
void holdBackUntilDisplay(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs(NoDisplay, stderr);
        std::_Exit(1);
    }
    heldBack << text;
}

} // namespace

using namespace corvane;

int main(int argc, char* argv[])
{
    // Before anything else (and again if the entry above did not run): from now on SIGTERM, SIGINT and
    // SIGHUP only write into a pipe, which the event loop reads.
    QuitOnSignal::catchSignals();

    // Read before any Qt application exists, so that --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    using corvane::CommandLine;
    const CommandLine command = CommandLine::parse(arguments);
    switch (command.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        // Into a closed pipe the write fails and the status says so, instead of SIGPIPE ending the
        // program.
        std::signal(SIGPIPE, SIG_IGN);
        return print(stdout, command.action == CommandLine::Action::Help ? CommandLine::helpText()
                                                                         : CommandLine::versionText());
    case CommandLine::Action::UsageError:
        print(stderr, QStringLiteral("corvane: %1\n").arg(command.error) + CommandLine::usageText() +
                          QStringLiteral("Try 'corvane --help' for more information.\n"));
        return 2;
    case CommandLine::Action::Edit:
        break;
    }

    // The file's name exactly as it came, bytes and all: the last argument that reads as it.
    QByteArray fileName;
    for (int i = argc - 1; command.file && i > 0; --i)
        if (arguments[i] == *command.file) {
            fileName = argv[i];
            break;
        }

    if (!hasDisplay()) {
        std::fputs(NoDisplay, stderr);
        return 1;
    }
    if (QuitOnSignal::signalArrived())
        return 0;

    // Qt sees none of the arguments: its own options are not the editor's.
    int qtArgc = argc > 0 ? 1 : 0;
    const QtMessageHandler usual = qInstallMessageHandler(holdBackUntilDisplay);
    QApplication app(qtArgc, argv);
    qInstallMessageHandler(usual);
    for (const QString& text : std::as_const(heldBack))
        std::fprintf(stderr, "%s\n", qPrintable(text));
    const QuitOnSignal quitOnSignal;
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
    AfterFirstFrame::run(&window, [] {
        QIcon icon;
        for (int size : {16, 32, 48, 256}) {
            const QImage picture(QStringLiteral(":/icons/%1x%1/apps/" CORVANE_APP_ID ".png").arg(size));
            icon.addPixmap(QPixmap::fromImage(picture, Qt::NoFormatConversion));
        }
        QApplication::setWindowIcon(icon);
    });
    // From the event loop, once the window is up: a refusal's message box then has a shown owner.
    if (command.file)
        QTimer::singleShot(0, &window, [&window, fileName] { window.openNativeFile(fileName); });
    return QApplication::exec();
}
