/*
 * Turns the argument list into one action, with the file to open or the error to show, and
 * supplies the texts that go with it. Parsing neither prints nor exits, so main chooses the stream
 * and the exit status. The usage line opens the help and also follows an error message.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace corvane {

CommandLine CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform" is one unknown option, not the letters p, l, a, t, f, o, r and m.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);

    CommandLine result;
    // The order of the tests sets the precedence: an unknown option is an error even beside
    // --help, --help wins over --version, and either wins over surplus file names.
    if (!parser.parse(arguments)) {
        result.action = Action::UsageError;
        result.error = parser.errorText();
    } else if (parser.isSet(help)) {
        result.action = Action::Help;
    } else if (parser.isSet(version)) {
        result.action = Action::Version;
    } else if (const QStringList files = parser.positionalArguments(); files.size() > 1) {
        // With a.nes and b.nes the message ends in "not 2", and `file` stays unset.
        result.action = Action::UsageError;
        result.error = QStringLiteral("Only one FILE can be opened, not %1.").arg(files.size());
    } else if (!files.isEmpty()) {
        result.file = files.constFirst();
    }
    return result;
}

QString CommandLine::usageText()
{
    // The closing newline matters, since helpText() and main append their text directly after it.
    return QStringLiteral("Usage: corvane [--help | --version] [FILE]\n");
}

QString CommandLine::helpText()
{
    return usageText() +
           QStringLiteral("Edit the character select screen of a Final Fantasy NES ROM image.\n"
                          "\n"
                          "With FILE, the editor starts with that ROM image loaded, as Load would load it;\n"
                          "a file it cannot load is refused with a message and the editor starts empty.\n"
                          "\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "\n"
                          "Exit status: 0 when the editor ends (its window closed, or SIGTERM, SIGINT or\n"
                          "SIGHUP) and after --help or --version; 1 without a display, or when the help\n"
                          "or the version cannot be written; 2 on a wrong command line.\n");
}

QString CommandLine::versionText()
{
    // CORVANE_VERSION must be a string literal, because it is joined to its neighbours at compile
    // time.
    return QStringLiteral("Corvane " CORVANE_VERSION "\n");
}

} // namespace corvane
