// Play's sweep of the folders a killed Corvane left, on folders planted in a temporary folder of the test's:
// what it removes is reached through the descriptor of the folder it checked, never by a path.
#include "FolderContents.h"
#include "RomFiles.h"

#include "PlayFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace corvane;
using namespace support;

namespace {

// The number of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

} // namespace

class tst_PlayFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sweepRemovesWhatIsInside();
    void sweepTakesOnlyItsOwnNames_data();
    void sweepTakesOnlyItsOwnNames();
    void sweepOfAFolderSwappedAfterItsCheck_data();
    void sweepOfAFolderSwappedAfterItsCheck();

private:
    // A killed Corvane's play folder, with its copy, a folder in it and links that lead out of it.
    QString plantLeftOver();
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tmp, m_outside;
};

void tst_PlayFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tmp = m_dir->filePath(QStringLiteral("tmp"));
    m_outside = m_dir->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(m_tmp));
    QVERIFY(QDir().mkpath(m_outside + QStringLiteral("/folder")));
    QVERIFY(writeFile(m_outside + QStringLiteral("/folder/kept"), "kept"));
    QVERIFY(writeFile(m_outside + QStringLiteral("/file"), "kept too"));
    qputenv("TMPDIR", QFile::encodeName(m_tmp));
}

void tst_PlayFolder::cleanup()
{
    qunsetenv("TMPDIR");
}

QString tst_PlayFolder::plantLeftOver()
{
    const QString folder = m_tmp + QStringLiteral("/corvane-play-%1-Abc123").arg(endedProcess());
    if (!QDir().mkpath(folder + QStringLiteral("/saves/deeper")) ||
        !writeFile(folder + QStringLiteral("/my game.nes"), "the copy") ||
        !writeFile(folder + QStringLiteral("/saves/deeper/slot"), "a save") ||
        !makeLink(m_outside + QStringLiteral("/folder"), folder + QStringLiteral("/to a folder")) ||
        !makeLink(m_outside + QStringLiteral("/file"), folder + QStringLiteral("/saves/to a file")))
        return QString();
    return folder;
}

// The folder goes with all in it; links in it go as links, and what they lead to stays.
void tst_PlayFolder::sweepRemovesWhatIsInside()
{
    const QString folder = plantLeftOver();
    QVERIFY(!folder.isEmpty());
    const QStringList outside = folderContents(m_outside);

    PlayFolder::sweep();
    QCOMPARE(QDir(m_tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(folderContents(m_outside), outside);
}

void tst_PlayFolder::sweepTakesOnlyItsOwnNames_data()
{
    // "%1" stands for the number of a process that has ended.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::newRow("its own") << QStringLiteral("corvane-play-%1-aZ09xy") << true;
    QTest::newRow("five letters") << QStringLiteral("corvane-play-%1-aZ09x") << false;
    QTest::newRow("seven letters") << QStringLiteral("corvane-play-%1-aZ09xyz") << false;
    QTest::newRow("a sign among the letters") << QStringLiteral("corvane-play-%1-aZ0_xy") << false;
    QTest::newRow("a letter beyond ASCII") << QStringLiteral("corvane-play-%1-aZ09x\u00e9") << false;
    QTest::newRow("no number") << QStringLiteral("corvane-play--aZ09xy") << false;
    QTest::newRow("a signed number") << QStringLiteral("corvane-play-+%1-aZ09xy") << false;
    QTest::newRow("a number no process can have")
        << QStringLiteral("corvane-play-99999999999%1-aZ09xy") << false;
    QTest::newRow("another prefix") << QStringLiteral("Corvane-play-%1-aZ09xy") << false;
    QTest::newRow("something before") << QStringLiteral("x-corvane-play-%1-aZ09xy") << false;
    QTest::newRow("something after") << QStringLiteral("corvane-play-%1-aZ09xy-") << false;
}

// Only a name Play makes is taken for a left-over; any other folder in the temporary folder stays.
void tst_PlayFolder::sweepTakesOnlyItsOwnNames()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    const QString folder = m_tmp + u'/' + name.replace(QStringLiteral("%1"), QString::number(endedProcess()));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/my game.nes"), "the copy"));

    PlayFolder::sweep();
    QCOMPARE(QFileInfo::exists(folder), !removed);
}

void tst_PlayFolder::sweepOfAFolderSwappedAfterItsCheck_data()
{
    QTest::addColumn<bool>("link"); // put in its place; else a folder
    QTest::newRow("another folder put in its place") << false;
    QTest::newRow("a link put in its place") << true;
}

// Another folder put under the name once the left-over one was checked is not touched: what goes is what
// was in the folder checked, wherever it was moved to.
void tst_PlayFolder::sweepOfAFolderSwappedAfterItsCheck()
{
    QFETCH(bool, link);
    const QString folder = plantLeftOver();
    QVERIFY(!folder.isEmpty());
    const QString moved = m_tmp + QStringLiteral("/moved");
    bool swapped = false;
    const auto swap = [&](const QString& name) {
        swapped =
            name == QFileInfo(folder).fileName() && QDir().rename(folder, moved) &&
            (link ? makeLink(m_outside, folder)
                  : QDir().mkpath(folder) && writeFile(folder + QStringLiteral("/someone's"), "theirs"));
    };
    const QStringList outside = folderContents(m_outside);

    PlayFolder::sweep(swap);
    QVERIFY(swapped);
    QCOMPARE(folderContents(m_outside), outside);
    QCOMPARE(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (link)
        QCOMPARE(QFileInfo(folder).symLinkTarget(), m_outside);
    else
        QCOMPARE(readFile(folder + QStringLiteral("/someone's")), QByteArray("theirs"));
}

QTEST_GUILESS_MAIN(tst_PlayFolder)
#include "tst_playfolder.moc"
