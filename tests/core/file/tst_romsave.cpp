#include "FaultyCalls.h"
#include "PlaceFixture.h"
#include "RomFixture.h"
#include "SmallDisk.h"

#include "LoadedRom.h"
#include "RomSave.h"
#include "SaveJournal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace support;

namespace {

std::vector<std::uint8_t> bytesOf(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The whole file as a Save of set A or B of the fixture's places leaves it.
QByteArray withSet(QByteArray file, bool setB)
{
    const RomEdits edits = fixtureEdits(bytesOf(file), setB);
    for (const RomPlace& place : edits.places())
        for (std::size_t i = 0; i < place.toWrite.size(); ++i)
            putByte(file, place.offset + qint64(i), place.toWrite[i]);
    return file;
}

// What the next Load does first: a journal beside the file is applied or left alone.
SaveJournal::Recovery nextLoad(const QString& file)
{
    const SaveJournal::Recovery recovery = SaveJournal::recover(nativePath(file));
    LoadedRom rom;
    if (const LayoutResult read = LoadedRom::read(nativePath(file), rom); !read)
        qWarning("%s", read.error().c_str());
    return recovery;
}

QString journalOf(const QString& file)
{
    return file + QLatin1String(SaveJournal::Suffix);
}

// Where a whole file first differs from another, for a failure's message.
QString firstDifference(const QByteArray& now, const QByteArray& before, const QByteArray& after)
{
    for (qsizetype i = 0; i < now.size(); ++i)
        if (now[i] != before[i] && now[i] != after[i])
            return QStringLiteral("byte %1 is neither old nor new").arg(i);
    return QStringLiteral("old bytes at some places and new ones at others");
}

} // namespace

class tst_RomSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void writesExactlyThePlacesThatChange_data();
    void writesExactlyThePlacesThatChange();
    void failingAnyCallLeavesOldOrNewAfterTheNextLoad();
    void killedAtEachCallLeavesOldOrNewAfterTheNextLoad();
    void killedAtRandomMomentsLeavesOneWholeSet();
    void refusedWithoutRoomForTheJournal_data();
    void refusedWithoutRoomForTheJournal();
    void refusesPlacesBeyondTheEnd();
    void placeChangedAfterTheLookIsNotOverwritten();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_RomSave::writesExactlyThePlacesThatChange_data()
{
    QTest::addColumn<QList<int>>("changed"); // which fixture places get new bytes
    QTest::addColumn<bool>("journaled");
    QTest::newRow("nothing changes") << QList<int>{} << false;
    QTest::newRow("one place, with one write") << QList<int>{2} << false;
    QTest::newRow("two places, journaled") << QList<int>{0, 3} << true;
    QTest::newRow("every place, journaled") << QList<int>{0, 1, 2, 3} << true;
    QTest::newRow("one place across two sectors, journaled") << QList<int>{4} << true;
}

// The whole file afterwards holds the new bytes at the changed places and every other byte as before;
// places whose bytes stay are not written, and only several places need a journal, which is gone after.
void tst_RomSave::writesExactlyThePlacesThatChange()
{
    QFETCH(QList<int>, changed);
    QFETCH(bool, journaled);
    const QString file = path(QStringLiteral("several.nes"));
    const QByteArray before = randomBytes(RomSize, 31);
    QVERIFY(writeFile(file, before));

    RomEdits edits;
    QByteArray expected = before;
    RomEdits setA = fixtureEdits(bytesOf(before), false);
    // A fifth place, of a hack whose table lies across the sectors' boundary at 0x3F000.
    const std::vector<std::uint8_t> across(before.begin() + 0x3EFFA, before.begin() + 0x3F006);
    QVERIFY(
        setA.put({"the moved table", 0x3EFFA, across, std::vector<std::uint8_t>(across.size(), 0x3C)}).ok());
    for (int i = 0; i < int(setA.places().size()); ++i) {
        const RomPlace& place = setA.places()[std::size_t(i)];
        QVERIFY(edits.put(changed.contains(i) ? place : place.writing(place.loaded)).ok());
        if (changed.contains(i))
            for (std::size_t j = 0; j < place.toWrite.size(); ++j)
                putByte(expected, place.offset + qint64(j), place.toWrite[j]);
    }

    FaultyCalls calls;
    RomSave save(calls);
    QVERIFY(save.open(nativePath(file), edits).ok());
    const LayoutResult written = save.write(edits);
    QVERIFY2(written.ok(), written.error().c_str());
    QCOMPARE(readFile(file), expected);
    QVERIFY(!QFileInfo::exists(journalOf(file)));
    QCOMPARE(calls.creates, journaled ? 1 : 0);

    // The ROM's writes: one per changed place, each at its offset (the journal's own writes start at 0).
    QList<qint64> romWrites;
    for (const FaultyCalls::Span& span : calls.writeSpans)
        if (span.offset != 0)
            romWrites << span.offset;
    QList<qint64> changedOffsets;
    for (int i : changed)
        changedOffsets << setA.places()[std::size_t(i)].offset;
    QCOMPARE(romWrites, changedOffsets);
    // What the Save says the file holds now is what it holds.
    const TableSnapshot& now = save.written();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(now.table.data()), CharacterSelectTable::Size),
             expected.mid(qsizetype(CharacterSelectTable::Offset), CharacterSelectTable::Size));
    for (const RomPlace& place : edits.places())
        if (place.offset != CharacterSelectTable::Offset) {
            QVERIFY(now.bytesAt(place.offset));
            QCOMPARE(*now.bytesAt(place.offset), place.toWrite);
        }
}

// Every call of the Save fails in turn, once: whatever the Save says, the next Load leaves the whole
// file with all the old bytes or all the new ones, and a Save that says the file is as it was left it so.
void tst_RomSave::failingAnyCallLeavesOldOrNewAfterTheNextLoad()
{
    const QString file = path(QStringLiteral("failing.nes"));
    const QByteArray before = randomBytes(RomSize, 32);
    const QByteArray after = withSet(before, false);

    int callsOfASave = 0;
    {
        QVERIFY(writeFile(file, before));
        FaultyCalls calls;
        RomSave save(calls);
        const RomEdits edits = fixtureEdits(bytesOf(before), false);
        QVERIFY(save.open(nativePath(file), edits).ok());
        QVERIFY(save.write(edits).ok());
        callsOfASave = calls.calls;
    }
    QVERIFY(callsOfASave > 20);

    bool sawOld = false, sawNew = false;
    for (int k = 1; k <= callsOfASave; ++k) {
        QVERIFY(writeFile(file, before));
        FaultyCalls calls;
        calls.failingCall = k;
        RomSave save(calls);
        const RomEdits edits = fixtureEdits(bytesOf(before), false);
        LayoutResult result = save.open(nativePath(file), edits);
        if (result)
            result = save.write(edits);
        if (result.ok())
            QCOMPARE(readFile(file), after);
        else if (QString::fromStdString(result.error()).endsWith(QStringLiteral("the file is as it was.")))
            QCOMPARE(readFile(file), before);

        const SaveJournal::Recovery recovery = nextLoad(file);
        QVERIFY2(recovery.found != SaveJournal::Recovery::Found::NotApplied, recovery.sentence.c_str());
        const QByteArray now = readFile(file);
        QVERIFY2(now == before || now == after,
                 qPrintable(
                     QStringLiteral("call %1 failing: %2").arg(k).arg(firstDifference(now, before, after))));
        QVERIFY2(!QFileInfo::exists(journalOf(file)), qPrintable(QStringLiteral("call %1").arg(k)));
        (now == before ? sawOld : sawNew) = true;
    }
    QVERIFY(sawOld && sawNew);
}

// As SQLite's crash tests: a child process saves the places and is killed right before each of its
// system calls in turn; the next Load finds the whole file old or new, compared byte for byte.
void tst_RomSave::killedAtEachCallLeavesOldOrNewAfterTheNextLoad()
{
    const QString file = path(QStringLiteral("killed.nes"));
    const QByteArray before = randomBytes(RomSize, 33);
    const QByteArray after = withSet(before, false);
    bool sawOld = false, sawNew = false, finished = false;
    int killedAt = 0;
    for (int k = 1; !finished && k < 200; ++k) {
        QVERIFY(writeFile(file, before));
        QFile::remove(journalOf(file));
        QProcess probe;
        probe.start(QStringLiteral(LAYOUT_PROBE), {QStringLiteral("places"), file, QString::number(k)});
        QVERIFY(probe.waitForStarted());
        const bool paused = printed(probe, "paused");
        if (paused) {
            probe.kill();
            killedAt = k;
        }
        QVERIFY(probe.state() == QProcess::NotRunning || probe.waitForFinished());
        if (!paused) {
            // The Save made fewer calls than k: it ran to its end.
            QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
            QCOMPARE(probe.exitCode(), 0);
            finished = true;
        }

        const SaveJournal::Recovery recovery = nextLoad(file);
        QVERIFY2(recovery.found != SaveJournal::Recovery::Found::NotApplied, recovery.sentence.c_str());
        const QByteArray now = readFile(file);
        QCOMPARE(now.size(), before.size());
        QVERIFY2(
            now == before || now == after,
            qPrintable(
                QStringLiteral("killed at call %1: %2").arg(k).arg(firstDifference(now, before, after))));
        // A journal killed while it was being written is torn: never applied, and the file untouched.
        if (recovery.found == SaveJournal::Recovery::Found::LeftAlone)
            QCOMPARE(now, before);
        (now == before ? sawOld : sawNew) = true;
    }
    QVERIFY(finished);
    QVERIFY(sawOld && sawNew);
    QVERIFY(killedAt > 20);
}

// Killed at moments picked at random (seeded, so that a failure can be run again) while it saves set A
// and set B by turns: after each next Load the file is the first, A or B, whole.
void tst_RomSave::killedAtRandomMomentsLeavesOneWholeSet()
{
    const QString file = path(QStringLiteral("saved-to-death.nes"));
    const QByteArray before = randomBytes(RomSize, 34);
    QVERIFY(writeFile(file, before));
    const QByteArray wholes[3] = {before, withSet(before, false), withSet(before, true)};
    QRandomGenerator random(35);
    for (int round = 0; round < 12; ++round) {
        QProcess probe;
        probe.start(QStringLiteral(LAYOUT_PROBE), {QStringLiteral("places-alternate"), file});
        QVERIFY(probe.waitForStarted());
        QVERIFY(printed(probe, "saving"));
        QTest::qSleep(int(random.bounded(40)));
        probe.kill();
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit); // killed while saving, never stopped by a failure

        const SaveJournal::Recovery recovery = nextLoad(file);
        QVERIFY2(recovery.found != SaveJournal::Recovery::Found::NotApplied, recovery.sentence.c_str());
        const QByteArray now = readFile(file);
        QVERIFY2(now == wholes[0] || now == wholes[1] || now == wholes[2],
                 qPrintable(QStringLiteral("torn in round %1").arg(round)));
        // A torn journal stays until the user moves it away; the next round's Save needs the name.
        if (recovery.found == SaveJournal::Recovery::Found::LeftAlone)
            QVERIFY(QFile::remove(journalOf(file)));
    }
}

void tst_RomSave::refusedWithoutRoomForTheJournal_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("a folder the user may not write") << QStringLiteral("folder");
    QTest::newRow("a full disk") << QStringLiteral("disk");
}

// The journal cannot be made: the Save of several places is refused with the reason before anything is
// written, and nothing is left beside the ROM.
void tst_RomSave::refusedWithoutRoomForTheJournal()
{
    QFETCH(QString, where);
    const QString folder = path(QStringLiteral("room"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/tight.nes");
    const QByteArray before = randomBytes(RomSize, 36);
    const auto refusedWithNothingWritten = [&](const QString& output, int error) {
        QVERIFY2(output.contains(systemText(error)), qPrintable(output));
        QVERIFY2(output.contains(journalOf(file)), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Nothing was written: the file is as it was.")),
                 qPrintable(output));
        QCOMPARE(readFile(file), before);
        QVERIFY(!QFileInfo::exists(journalOf(file)));
    };
    if (where == QStringLiteral("folder")) {
        // The ROM is the user's to write, its folder is not: as root the probe runs as "nobody".
        QVERIFY(writeFile(file, before));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        const ProbeRun run = runProbe({QStringLiteral("places"), file}, true);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        if (::geteuid() != 0 && run.exitCode == 0)
            QSKIP("the folder's mode does not stop this user");
        QCOMPARE(run.exitCode, 1);
        refusedWithNothingWritten(run.output, EACCES);
        return;
    }
    SmallDisk disk(folder, 264);
    if (!disk.isMounted())
        QSKIP("mounting a small disk needs root");
    QVERIFY(writeFile(file, before));
    // The disk filled to its last byte: the journal's directory entry can still be made, its bytes not.
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    RomSave save;
    const RomEdits edits = fixtureEdits(bytesOf(before), false);
    QVERIFY(save.open(nativePath(file), edits).ok());
    const LayoutResult written = save.write(edits);
    QVERIFY(!written.ok());
    refusedWithNothingWritten(QString::fromStdString(written.error()), ENOSPC);
}

// A place the file is too short to hold is refused at the look, before the question and the write.
void tst_RomSave::refusesPlacesBeyondTheEnd()
{
    const QString file = path(QStringLiteral("short.nes"));
    const QByteArray before = randomBytes(0x3EBB5 + 4, 37);
    QVERIFY(writeFile(file, before));
    RomEdits edits;
    QVERIFY(edits.put(RomEdits::tablePlace(TableBytes{}, TableBytes{})).ok());
    QVERIFY(edits
                .put(RomPlace{"the sprite palettes", 0x3EBB5, std::vector<std::uint8_t>(16),
                              std::vector<std::uint8_t>(16, 1)})
                .ok());
    RomSave save;
    const LayoutResult opened = save.open(nativePath(file), edits);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.error().find("too short to hold the sprite palettes") != std::string::npos,
             opened.error().c_str());
    QCOMPARE(readFile(file), before);
}

// Another program writes into a place between the look (which the user was asked about) and the write:
// nothing is written, and the message names the place.
void tst_RomSave::placeChangedAfterTheLookIsNotOverwritten()
{
    const QString file = path(QStringLiteral("meanwhile.nes"));
    QByteArray before = randomBytes(RomSize, 38);
    QVERIFY(writeFile(file, before));
    const RomEdits edits = fixtureEdits(bytesOf(before), false);
    RomSave save;
    QVERIFY(save.open(nativePath(file), edits).ok());
    putByte(before, 0x3ECB4 + 3, before[qsizetype(0x3ECB4 + 3)] ^ 0x40);
    QVERIFY(writeFile(file, before));
    const LayoutResult written = save.write(edits);
    QVERIFY(!written.ok());
    QVERIFY2(written.error().find("the class palettes") != std::string::npos, written.error().c_str());
    QVERIFY2(written.error().find("Nothing was written") != std::string::npos, written.error().c_str());
    QCOMPARE(readFile(file), before);
    QVERIFY(!QFileInfo::exists(journalOf(file)));
}

QTEST_GUILESS_MAIN(tst_RomSave)
#include "tst_romsave.moc"
