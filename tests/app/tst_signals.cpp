#include "ProgramRun.h"
#include "RomFiles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;
using namespace support;

// The real program ended by a signal: the ending signals end it as closing its window does (at once,
// status 0, nothing saved), and no ending, a SIGKILL included, leaves anything behind.
class tst_Signals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAsClosingDoes_data();
    void endsAsClosingDoes();
    void killLeavesNothing_data();
    void killLeavesNothing();
    void endsAsClosingDoesFromTheStart();

private:
    // Starts the program on `file` (none when empty) and waits until it is in its event loop.
    bool startProgram(QProcess& program, const PrivateFolders& folders, const QString& file);
};

namespace {

void addStartRows(const char* signalName, int signal)
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("start");
    for (const char* start : {"nothing loaded", "a file loaded", "a file refused, its message up"})
        QTest::addRow("%s, %s", signalName, start) << signal << QString::fromLatin1(start);
}

QString fixtureFor(const PrivateFolders& folders, const QString& start)
{
    if (start.startsWith(u"a file loaded"_s)) {
        const QString path = folders.path(u"files/game.nes"_s);
        QByteArray rom(support::RomSize, '\x5A');
        return support::writeFile(path, support::withSampleTable(rom)) ? path : QString();
    }
    if (start.startsWith(u"a file refused"_s)) {
        const QString path = folders.path(u"files/short.nes"_s);
        return support::writeFile(path, QByteArray(1000, '\x5A')) ? path : QString();
    }
    return QString();
}

} // namespace

bool tst_Signals::startProgram(QProcess& program, const PrivateFolders& folders, const QString& file)
{
    program.setProcessEnvironment(folders.environment());
    program.setWorkingDirectory(folders.path(u"files"_s));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(CORVANE_PROGRAM), file.isEmpty() ? QStringList() : QStringList{file});
    if (!program.waitForStarted(30000))
        return false;
    for (int tries = 0; tries < 600; ++tries) {
        if (waitsForEvents(program.processId()))
            return true;
        if (program.state() != QProcess::Running)
            return false;
        QTest::qWait(50);
    }
    return false;
}

void tst_Signals::endsAsClosingDoes_data()
{
    addStartRows("SIGTERM", SIGTERM);
    addStartRows("SIGINT", SIGINT);
    addStartRows("SIGHUP", SIGHUP);
}

void tst_Signals::endsAsClosingDoes()
{
    QFETCH(int, signal);
    QFETCH(QString, start);

    PrivateFolders folders;
    QVERIFY(folders.isValid());
    const bool withFile = start != u"nothing loaded"_s;
    const QString file = fixtureFor(folders, start);
    QVERIFY(!withFile || !file.isEmpty());
    const QStringList before = folders.contents();

    QProcess program;
    QVERIFY2(startProgram(program, folders, file), "the program did not come up");
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The fixture is part of the listing: nothing was saved into it either.
    QCOMPARE(folders.contents(), before);
}

void tst_Signals::killLeavesNothing_data()
{
    addStartRows("SIGKILL", SIGKILL);
}

void tst_Signals::killLeavesNothing()
{
    QFETCH(int, signal);
    QFETCH(QString, start);

    PrivateFolders folders;
    QVERIFY(folders.isValid());
    const QString file = fixtureFor(folders, start);
    const QStringList before = folders.contents();

    QProcess program;
    QVERIFY2(startProgram(program, folders, file), "the program did not come up");
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(folders.contents(), before);
}

// Signals at seeded random moments in the program's first 100 ms, from the moment it was started: each
// ends it with status 0 and leaves nothing behind, also one that comes while the system is still loading
// the editor's libraries, before any code of the editor's own has run.
void tst_Signals::endsAsClosingDoesFromTheStart()
{
    QRandomGenerator random(19);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int round = 0; round < 24; ++round) {
        PrivateFolders folders;
        QVERIFY(folders.isValid());
        const QStringList before = folders.contents();
        const auto moment = std::chrono::microseconds(random.bounded(100000));
        const int signal = signals[random.bounded(3)];

        QProcess program;
        program.setProcessEnvironment(folders.environment());
        program.setWorkingDirectory(folders.path(u"files"_s));
        program.start(QStringLiteral(CORVANE_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted(30000));
        std::this_thread::sleep_for(moment);
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY2(program.waitForFinished(30000), "the program did not end");
        QVERIFY2(
            program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
            qPrintable(u"round %1: signal %2 after %3 us ended the program with %4 %5"_s.arg(round)
                           .arg(signal)
                           .arg(moment.count())
                           .arg(program.exitStatus() == QProcess::NormalExit ? u"status"_s : u"a signal"_s)
                           .arg(program.exitCode())));
        QCOMPARE(folders.contents(), before);
    }
}

QTEST_GUILESS_MAIN(tst_Signals)
#include "tst_signals.moc"
