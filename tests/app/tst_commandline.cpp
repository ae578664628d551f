/*
 * Checks the command line of the editor at two levels: first the parser alone, called in this
 * process, then the built program, run as a child with its exit status and output examined. Each
 * test takes its cases from a data function with a matching name, one row per run. The child runs
 * cover the answers that need no display, the message when a window is needed but no display can
 * be reached, and output into a pipe nobody reads. No state passes from one row to the next: every
 * run has its own QProcess, and where the display matters, an environment built for it.
 */
#include "CommandLine.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;
using corvane::CommandLine;

// Lets a test data column hold an Action: addColumn and QFETCH go through Qt's meta-type system.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// The test's environment without its display, with `platform` as QT_QPA_PLATFORM and `display` as
// DISPLAY where they are not empty.
QProcessEnvironment environmentWithoutDisplay(const QString& platform, const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three go first, so that an empty argument leaves its variable unset, not inherited from
    // the desktop or the test runner. WAYLAND_DISPLAY is never put back.
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    if (!platform.isEmpty())
        environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (!display.isEmpty())
        environment.insert(u"DISPLAY"_s, display);
    return environment;
}

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void noDisplay_data();
    void noDisplay();
    void intoAClosedPipe_data();
    void intoAClosedPipe();
};

void tst_CommandLine::parse_data()
{
    // The values of each row below must follow the columns in order and type.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file"); // null: none

    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << A::Edit << QString();
    QTest::newRow("a file") << QStringList{u"my rom.nes"_s} << A::Edit << u"my rom.nes"_s;
    QTest::newRow("a file named like an option, after --")
        << QStringList{u"--"_s, u"-x.nes"_s} << A::Edit << u"-x.nes"_s;
    QTest::newRow("a lone dash is a file") << QStringList{u"-"_s} << A::Edit << u"-"_s;
    // The expected name is empty but not null, so the parser must report a file here, unlike in
    // the rows with QString().
    QTest::newRow("an empty name is a file") << QStringList{QString()} << A::Edit << u""_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << A::Help << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << A::Help << QString();
    QTest::newRow("--help with files")
        << QStringList{u"a.nes"_s, u"--help"_s, u"b.nes"_s} << A::Help << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << A::Version << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << A::Version << QString();
    QTest::newRow("two files") << QStringList{u"a.nes"_s, u"b.nes"_s} << A::UsageError << QString();
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << A::UsageError << QString();
    QTest::newRow("unknown option with a file")
        << QStringList{u"-x"_s, u"a.nes"_s} << A::UsageError << QString();
    // Qt's own options are not the editor's.
    QTest::newRow("Qt's -platform") << QStringList{u"-platform"_s, u"xcb"_s} << A::UsageError << QString();
    QTest::newRow("Qt's -style=") << QStringList{u"-style=fusion"_s} << A::UsageError << QString();
    QTest::newRow("Qt's --reverse") << QStringList{u"--reverse"_s} << A::UsageError << QString();
    // Both letters are options by themselves, as the rows above show; joined they must be refused.
    QTest::newRow("short options run together") << QStringList{u"-hv"_s} << A::UsageError << QString();
    QTest::newRow("a value for --version") << QStringList{u"--version=2"_s} << A::UsageError << QString();
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);

    // The first entry stands for the program's own name, which the parser has to skip: with no
    // arguments in the row, the list still has one element.
    const CommandLine command = CommandLine::parse(QStringList{u"corvane"_s} + arguments);
    QCOMPARE(command.action, action);
    // Presence is compared by itself because QString's == treats null and empty as equal: the next
    // comparison alone would pass if an empty name were reported as no file.
    QCOMPARE(command.file.has_value(), !file.isNull());
    QCOMPARE(command.file.value_or(QString()), file);
    QCOMPARE(command.error.isEmpty(), action != CommandLine::Action::UsageError);
}

// The real program, with no display to open a window on and the X11 platform forced: had it made its
// application object, Qt would have ended it with a complaint about the display.
void tst_CommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errStart");

    const QString usage = u"Usage: corvane [--help | --version] [FILE]\n"_s;
    // The help row takes its text from the parser's class, so it checks that the program prints
    // exactly that; the version row spells its text out and must change with the version.
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << CommandLine::helpText() << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << u"Corvane 1.05\n"_s << QString();
    QTest::newRow("two files") << QStringList{u"a.nes"_s, u"b.nes"_s} << 2 << QString()
                               << u"corvane: Only one FILE can be opened, not 2.\n"_s + usage;
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 2 << QString()
                                    << u"corvane: Unknown option 'bogus'.\n"_s + usage;
    QTest::newRow("Qt's -platform") << QStringList{u"-platform"_s, u"offscreen"_s} << 2 << QString()
                                    << u"corvane: Unknown option 'platform'.\n"_s + usage;
}

void tst_CommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, errStart);

    QProcess program;
    program.setProcessEnvironment(environmentWithoutDisplay(u"xcb"_s, QString()));
    program.start(QStringLiteral(CORVANE_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Comes before the exit code, which means something only after a normal exit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), out);
    // An empty errStart demands a silent standard error. It needs its own branch, since every
    // string starts with the empty one.
    if (errStart.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.startsWith(errStart), qPrintable(err));
}

void tst_CommandLine::noDisplay_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("display");  // DISPLAY; empty: not set
    QTest::newRow("nothing set") << QString() << QString();
    QTest::newRow("X11 asked for") << u"xcb"_s << QString();
    QTest::newRow("Wayland asked for") << u"wayland"_s << QString();
    QTest::newRow("Wayland, else X11") << u"wayland;xcb"_s << QString();
    // DISPLAY is set here, so looking at the variable alone is not enough: the failed connection
    // must give the same message.
    QTest::newRow("an X server that is not there") << u"xcb"_s << u":97"_s;
}

// Without a display the program says so in one line and ends with status 1, instead of Qt's abort.
void tst_CommandLine::noDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QProcess program;
    program.setProcessEnvironment(environmentWithoutDisplay(platform, display));
    program.start(QStringLiteral(CORVANE_PROGRAM), QStringList());
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // The whole text is compared, so an extra line from Qt's platform plugins would fail the row
    // too.
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             u"no display: set DISPLAY or WAYLAND_DISPLAY\n"_s);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

void tst_CommandLine::intoAClosedPipe_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << u"--help"_s;
    QTest::newRow("--version") << u"--version"_s;
}

// `corvane --help | true`, without the race of the reader ending first or not: standard output is a pipe
// whose reading end is closed before the program starts, and SIGPIPE has its default action, as in a
// shell. The program ends with status 1, as the manual page says, not by the signal.
void tst_CommandLine::intoAClosedPipe()
{
    QFETCH(QString, option);
    QProcess program;
    // Runs in the child after QProcess has set up its channels and before the program is executed,
    // so the dup2 replaces QProcess's own output pipe. Only async-signal-safe calls belong here.
    // The reading end must be closed: descriptors survive exec, and with it open in the program
    // itself the writes would succeed. SIGPIPE is reset because an ignored signal stays ignored
    // across exec, which would hide a program that does not deal with it. A failed pipe gives 101,
    // distinct from the expected 1.
    program.setChildProcessModifier([] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(101);
        ::close(ends[0]);
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[1]);
        ::signal(SIGPIPE, SIG_DFL);
    });
    program.start(QStringLiteral(CORVANE_PROGRAM), {option});
    QVERIFY(program.waitForFinished(30000));
    // Death by SIGPIPE would show here as CrashExit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
}

// Makes a QCoreApplication, so the test itself runs without a display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
