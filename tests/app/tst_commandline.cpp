#include "CommandLine.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using corvane::CommandLine;

Q_DECLARE_METATYPE(CommandLine::Action)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file"); // null: none

    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << A::Edit << QString();
    QTest::newRow("a file") << QStringList{u"my rom.nes"_s} << A::Edit << u"my rom.nes"_s;
    QTest::newRow("a file named like an option, after --")
        << QStringList{u"--"_s, u"-x.nes"_s} << A::Edit << u"-x.nes"_s;
    QTest::newRow("a lone dash is a file") << QStringList{u"-"_s} << A::Edit << u"-"_s;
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
    QTest::newRow("short options run together") << QStringList{u"-hv"_s} << A::UsageError << QString();
    QTest::newRow("a value for --version") << QStringList{u"--version=2"_s} << A::UsageError << QString();
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);

    const CommandLine command = CommandLine::parse(QStringList{u"corvane"_s} + arguments);
    QCOMPARE(command.action, action);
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CORVANE_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), out);
    if (errStart.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.startsWith(errStart), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
