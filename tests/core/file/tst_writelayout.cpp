// Writing the table in place: each test compares the whole file with the file before.
#include "FaultyCalls.h"
#include "RomFixture.h"

#include "PositionConversion.h"
#include "ReadLayout.h"
#include "TableSave.h"
#include "WriteLayout.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;

using namespace support;

namespace {

// Every position and class set to a byte of its own, so that a field written at the wrong offset shows.
ScreenLayout distinctLayout()
{
    ScreenLayout layout;
    for (int i = 0; i < 20; ++i) {
        const auto unit = ScreenObject(i).unit();
        layout.positions[i] = {byteToCanvas(std::uint8_t(30 + i), unit),
                               byteToCanvas(std::uint8_t(200 - i), unit)};
    }
    layout.classes = {CharacterClass::BlackMage, CharacterClass::RedMage, CharacterClass::WhiteMage,
                      CharacterClass::Thief};
    return layout;
}

QByteArray expectedAfterWrite(QByteArray rom, const ScreenLayout& layout)
{
    for (int i = 0; i < 20; ++i) {
        putByte(rom, ScreenObject(i).xOffset(), *canvasToByte(layout.positions[i].x, ScreenObject(i).unit()));
        putByte(rom, ScreenObject(i).yOffset(), *canvasToByte(layout.positions[i].y, ScreenObject(i).unit()));
    }
    for (int k = 0; k < 4; ++k)
        if (layout.classes[k])
            putByte(rom, CharacterSelectTable::recordStart(k), int(*layout.classes[k]));
    for (int k = 0; k < 4; ++k)
        if (layout.names[k])
            for (int i = 0; i < 4; ++i)
                putByte(rom, CharacterSelectTable::recordStart(k) + 2 + i, (*layout.names[k])[i]);
    return rom;
}

// The layouts the probe writes: A, every position (i + 1, i + 2) in its unit and every class Black Mage;
// B, (200 - i, 150 - i) and Fighter.
ScreenLayout probeLayout(bool b)
{
    ScreenLayout layout;
    for (int i = 0; i < 20; ++i) {
        const auto unit = ScreenObject(i).unit();
        layout.positions[i] = b ? CanvasPosition{byteToCanvas(std::uint8_t(200 - i), unit),
                                                 byteToCanvas(std::uint8_t(150 - i), unit)}
                                : CanvasPosition{byteToCanvas(std::uint8_t(i + 1), unit),
                                                 byteToCanvas(std::uint8_t(i + 2), unit)};
    }
    layout.classes.fill(b ? CharacterClass::Fighter : CharacterClass::BlackMage);
    return layout;
}

QByteArray tableOf(const QByteArray& rom)
{
    return rom.mid(qsizetype(CharacterSelectTable::Offset), CharacterSelectTable::Size);
}

// The offsets a failure message names as possibly new: "the bytes at offsets 237758, 237764 to 237766
// may be old or new" gives {237758, 237764, 237765, 237766}.
QSet<qint64> offsetsNamedIn(const QString& message)
{
    const QString start = QStringLiteral("the bytes at offsets ");
    const qsizetype from = message.indexOf(start);
    const qsizetype to = message.indexOf(QStringLiteral(" may be old or new"), from);
    if (from < 0 || to < 0)
        return {};
    QSet<qint64> offsets;
    const QString list = message.mid(from + start.size(), to - from - start.size());
    for (const QString& item : list.split(QStringLiteral(", "))) {
        const QStringList range = item.split(QStringLiteral(" to "));
        for (qint64 at = range.first().toLongLong(); at <= range.last().toLongLong(); ++at)
            offsets.insert(at);
    }
    return offsets;
}

QSet<qint64> differingAmong(const QByteArray& a, const QByteArray& b, qint64 from, qint64 count)
{
    QSet<qint64> offsets;
    for (qint64 at = from; at < from + count; ++at)
        if (a[qsizetype(at)] != b[qsizetype(at)])
            offsets.insert(at);
    return offsets;
}

QStringList differingOffsets(const QByteArray& a, const QByteArray& b)
{
    QStringList offsets;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets << QString::number(i);
    return offsets;
}

} // namespace

class tst_WriteLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void writingWhatWasReadChangesNothing();
    void changesOnlyTheTable();
    void writtenBytes_data();
    void writtenBytes();
    void emptyClassSlotKeepsItsByte();
    void givenNamesAreWrittenWhole_data();
    void givenNamesAreWrittenWhole();
    void namesNotGivenKeepEveryByte();
    void pathsWithSpacesAndNonAscii();
    void refusesPositionsWithoutByte_data();
    void refusesPositionsWithoutByte();
    void refusesFiles_data();
    void refusesFiles();
    void refusesFileWithoutWritePermission();
    void reportsAFailedWrite();
    void syncsBeforeItReportsSuccess();
    void failedSaveSaysWhatTheFileHolds_data();
    void failedSaveSaysWhatTheFileHolds();
    void killedSaveLeavesOneWholeTable_data();
    void killedSaveLeavesOneWholeTable();
    void killedAtAnyMomentLeavesOneWholeTable();
    void fileChangedDuringTheSave_data();
    void fileChangedDuringTheSave();
    void callsThatFallShortOrFail_data();
    void callsThatFallShortOrFail();
    void fileOfExactlyTheTablesEnd();
    void fileOnDescriptorZero();
    void messageNamesRunsOfOffsets();
    void messageNamesTheRange_data();
    void messageNamesTheRange();
    void tableChangedAfterTheLook();
    void lookAndWriteUseTheOpenFile();
    void lookFaultsAfterAGoodOpen_data();
    void lookFaultsAfterAGoodOpen();
    void failedSavePutsBackTheOldBytesWhereTheyWere_data();
    void failedSavePutsBackTheOldBytesWhereTheyWere();
    void anotherFileIsToldByDeviceAndInode_data();
    void anotherFileIsToldByDeviceAndInode();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_WriteLayout::writingWhatWasReadChangesNothing()
{
    const QString file = path(QStringLiteral("same.nes"));
    const QByteArray before = randomBytes(RomSize, 1);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    // A class byte outside 0..5 leaves its slot empty on a fresh layout; the write then leaves it too.
    const LayoutResult result = WriteLayout(nativePath(file), layout);
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), before);
}

void tst_WriteLayout::changesOnlyTheTable()
{
    const QString file = path(QStringLiteral("rom.nes"));
    const QByteArray before = randomBytes(RomSize, 2);
    QVERIFY(writeFile(file, before));
    const ScreenLayout layout = distinctLayout();
    QVERIFY(WriteLayout(nativePath(file), layout).ok());

    const QByteArray after = readFile(file);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after, expectedAfterWrite(before, layout));
    // Bytes 1 to 5 of every record, and everything outside the table, are as they were.
    for (const QString& offset : differingOffsets(before, after)) {
        const qint64 at = offset.toLongLong() - CharacterSelectTable::Offset;
        QVERIFY2(at >= 0 && at < 64, qPrintable(offset));
        QVERIFY2(at % 16 == 0 || at % 16 >= 6, qPrintable(offset));
    }
    ScreenLayout back;
    QVERIFY(ReadLayout(nativePath(file), back).ok());
    QVERIFY(back == layout);
}

void tst_WriteLayout::writtenBytes_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<qint64>("xOffset");
    QTest::addColumn<int>("xByte");
    QTest::addColumn<int>("yByte");
    QTest::newRow("box 0 at (100.5, 27.5)") << 8 << 100.5f << 27.5f << qint64(237770) << 12 << 4;
    QTest::newRow("box at (104, 64)") << 9 << 104.0f << 64.0f << qint64(237786) << 13 << 8;
    QTest::newRow("name field 3 at (20, 12)") << 19 << 20.0f << 12.0f << qint64(237812) << 2 << 2;
    QTest::newRow("sprite 1 at (255.4, 0)") << 1 << 255.4f << 0.0f << qint64(237784) << 255 << 0;
    QTest::newRow("cursor 2 at (100.5, 101.5)") << 6 << 100.5f << 101.5f << qint64(237804) << 100 << 102;
    QTest::newRow("class title 0 at (-4.5, 2043.49)")
        << 12 << -4.5f << 2043.49f << qint64(237766) << 0 << 255;
    QTest::newRow("sprite 3 at (-0.5, 100.79)") << 3 << -0.5f << 100.79f << qint64(237816) << 0 << 101;
}

void tst_WriteLayout::writtenBytes()
{
    QFETCH(int, object);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(qint64, xOffset);
    QFETCH(int, xByte);
    QFETCH(int, yByte);
    const QString file = path(QStringLiteral("bytes.nes"));
    const QByteArray before = randomBytes(RomSize, 3);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    layout.positions[object] = {x, y};
    layout.classes[2] = CharacterClass::WhiteMage;
    QVERIFY(WriteLayout(nativePath(file), layout).ok());

    QByteArray expected = before;
    putByte(expected, xOffset, xByte);
    putByte(expected, xOffset + 1, yByte);
    putByte(expected, 237790, 4);
    QCOMPARE(differingOffsets(readFile(file), expected), QStringList());
}

void tst_WriteLayout::emptyClassSlotKeepsItsByte()
{
    const QString file = path(QStringLiteral("classes.nes"));
    QByteArray before = randomBytes(RomSize, 4);
    putByte(before, CharacterSelectTable::recordStart(1), 0xC3);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout = distinctLayout();
    layout.classes[1].reset();
    QVERIFY(WriteLayout(nativePath(file), layout).ok());
    const QByteArray after = readFile(file);
    QCOMPARE(after, expectedAfterWrite(before, layout));
    QCOMPARE(quint8(after[qsizetype(CharacterSelectTable::recordStart(1))]), quint8(0xC3));
    QCOMPARE(quint8(after[qsizetype(CharacterSelectTable::recordStart(0))]), quint8(5));
}

void tst_WriteLayout::givenNamesAreWrittenWhole_data()
{
    QTest::addColumn<QList<int>>("characters");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("character 1, four codes") << QList<int>{0} << QByteArray("\x31\x32\x33\x34", 4);
    QTest::newRow("character 4, two codes and two blanks")
        << QList<int>{3} << QByteArray("\x8A\x8B\xFF\xFF", 4);
    QTest::newRow("character 3, four blanks") << QList<int>{2} << QByteArray("\xFF\xFF\xFF\xFF", 4);
    QTest::newRow("characters 2 and 3, a control code and an end code")
        << QList<int>{1, 2} << QByteArray("\x01\x00\x1A\x7A", 4);
    QTest::newRow("every character") << QList<int>{0, 1, 2, 3} << QByteArray("\xC3\xC4\xC5\xBE", 4);
}

// Only the four bytes of each name given change, and byte 1 beside them never does.
void tst_WriteLayout::givenNamesAreWrittenWhole()
{
    QFETCH(QList<int>, characters);
    QFETCH(QByteArray, name);
    const QString file = path(QStringLiteral("names.nes"));
    const QByteArray before = randomBytes(RomSize, 11);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    NameBytes bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = std::uint8_t(name[i]);
    for (int k : characters)
        layout.names[k] = bytes;
    QVERIFY(WriteLayout(nativePath(file), layout).ok());

    QByteArray expected = before;
    for (int k : characters)
        for (int i = 0; i < 4; ++i)
            putByte(expected, CharacterSelectTable::recordStart(k) + 2 + i, quint8(name[i]));
    QCOMPARE(differingOffsets(readFile(file), expected), QStringList());
}

// Names the layout does not give stay as the file has them, whatever their bytes: each of the 16 name
// bytes and the four bytes 1 goes through all 256 values while the rest of the table changes.
void tst_WriteLayout::namesNotGivenKeepEveryByte()
{
    const QString file = path(QStringLiteral("kept.nes"));
    const ScreenLayout layout = distinctLayout();
    for (int v = 0; v < 256; ++v) {
        QByteArray before = randomBytes(RomSize, 12);
        for (int k = 0; k < 4; ++k)
            for (int i = 1; i <= 5; ++i)
                putByte(before, CharacterSelectTable::recordStart(k) + i, (v + 5 * k + i) & 0xFF);
        QVERIFY(writeFile(file, before));
        QVERIFY(WriteLayout(nativePath(file), layout).ok());
        QCOMPARE(differingOffsets(readFile(file), expectedAfterWrite(before, layout)), QStringList());
    }
}

void tst_WriteLayout::pathsWithSpacesAndNonAscii()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral(" Sauvegardes été ")));
    const QString file = path(QStringLiteral(" Sauvegardes été /Ωmega hack .NES"));
    const QByteArray before = randomBytes(RomSize, 5);
    QVERIFY(writeFile(file, before));
    const ScreenLayout layout = distinctLayout();
    const LayoutResult result = WriteLayout(nativePath(file), layout);
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), expectedAfterWrite(before, layout));
}

void tst_WriteLayout::refusesPositionsWithoutByte_data()
{
    QTest::addColumn<QList<int>>("objects");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QStringList>("named");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("box far right") << QList<int>{9} << 2100.0f << 16.0f
                                   << QStringList{QStringLiteral("box of character 2: X = 2100")};
    QTest::newRow("sprite at 255.5") << QList<int>{0} << 255.5f << 3.0f
                                     << QStringList{QStringLiteral("sprite of character 1: X = 255.5")};
    QTest::newRow("cursor above") << QList<int>{7} << 10.0f << -0.75f
                                  << QStringList{QStringLiteral("cursor of character 4: Y = -0.75")};
    QTest::newRow("tile at 2043.5") << QList<int>{16} << 0.0f << 2043.5f
                                    << QStringList{QStringLiteral("name field of character 1: Y = 2043.5")};
    QTest::newRow("not a number") << QList<int>{13} << nan << 8.0f
                                  << QStringList{QStringLiteral("class title of character 2: X = nan")};
    QTest::newRow("every offender named") << QList<int>{2, 11} << 300.0f << -40.0f
                                          << QStringList{QStringLiteral("sprite of character 3: X = 300"),
                                                         QStringLiteral("sprite of character 3: Y = -40"),
                                                         QStringLiteral("box of character 4: Y = -40")};
}

void tst_WriteLayout::refusesPositionsWithoutByte()
{
    QFETCH(QList<int>, objects);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QStringList, named);
    const QString file = path(QStringLiteral("refused.nes"));
    const QByteArray before = randomBytes(RomSize, 6);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout = distinctLayout();
    for (int object : objects)
        layout.positions[object] = {x, y};

    const LayoutResult result = WriteLayout(nativePath(file), layout);
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    for (const QString& name : named)
        QVERIFY2(message.contains(name), qPrintable(message));
    QCOMPARE(message.count(QLatin1Char('\n')), named.size()); // nobody else is blamed
    QCOMPARE(readFile(file), before);
}

void tst_WriteLayout::refusesFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size"); // -1: missing, -2: a folder, -3: a FIFO
    QTest::addColumn<QString>("reason");
    QTest::newRow("gone") << QStringLiteral("gone.nes") << -1 << systemText(ENOENT);
    QTest::newRow("folder") << QStringLiteral("folder.nes") << -2 << QStringLiteral("is a folder");
    QTest::newRow("fifo") << QStringLiteral("fifo.nes") << -3 << QStringLiteral("is not a regular file");
    QTest::newRow("empty") << QStringLiteral("empty.nes") << 0
                           << QStringLiteral("it is 0 bytes long, the table needs 237822 bytes");
    QTest::newRow("table's last byte missing")
        << QStringLiteral("short.nes") << 237821 << QStringLiteral("it is 237821 bytes long");
}

void tst_WriteLayout::refusesFiles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, reason);
    const QString file = path(name);
    QByteArray before;
    if (size == -2) {
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    } else if (size == -3) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (size >= 0) {
        before = randomBytes(size, 8);
        QVERIFY(writeFile(file, before));
    }

    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout());
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    if (size == -1)
        QVERIFY2(!QFileInfo::exists(file), "the writer created the file");
    if (size >= 0)
        QCOMPARE(readFile(file), before); // not lengthened, not touched
}

void tst_WriteLayout::refusesFileWithoutWritePermission()
{
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
    const QString file = path(QStringLiteral("read-only.nes"));
    const QByteArray before = randomBytes(RomSize, 9);
    QVERIFY(writeFile(file, before));
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));

    const ProbeRun run = runProbe({QStringLiteral("write"), file}, true);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(systemText(EACCES)), qPrintable(run.output));
    QVERIFY2(run.output.contains(file), qPrintable(run.output));
    QCOMPARE(readFile(file), before);
}

// A write that the system refuses half-way (here: past a file-size limit, which lets the first 22 bytes of
// the table through) is reported, never taken for a success, and the bytes that got through are put back.
void tst_WriteLayout::reportsAFailedWrite()
{
    const QString file = path(QStringLiteral("limited.nes"));
    const QByteArray before = randomBytes(RomSize, 10);
    QVERIFY(writeFile(file, before));
    const ProbeRun run = runProbe({QStringLiteral("write"), file, QStringLiteral("237780")}, false);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(QStringLiteral("Cannot write byte 237780")), qPrintable(run.output));
    QVERIFY2(run.output.contains(systemText(EFBIG)), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("the file is as it was")), qPrintable(run.output));
    QCOMPARE(readFile(file), before);
}

// "Saved" means on the disk: the sync comes after the last write, and a save that is not synced is no
// success.
void tst_WriteLayout::syncsBeforeItReportsSuccess()
{
    const QString file = path(QStringLiteral("synced.nes"));
    const QByteArray before = randomBytes(RomSize, 11);
    QVERIFY(writeFile(file, before));
    support::FaultyCalls calls;
    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout(), calls);
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), expectedAfterWrite(before, distinctLayout()));

    const auto& log = calls.log;
    const auto lastWrite = std::find(log.rbegin(), log.rend(), "pwrite");
    QVERIFY(lastWrite != log.rend());
    QVERIFY2(std::find(log.rbegin(), lastWrite, "fsync") != lastWrite, "no sync after the last write");
    // In place: for update, never created, truncated or appended to.
    QCOMPARE(calls.openFlags.size(), size_t(1));
    QCOMPARE(calls.openFlags[0] & O_ACCMODE, O_RDWR);
    QCOMPARE(calls.openFlags[0] & (O_CREAT | O_TRUNC | O_APPEND), 0);
}

namespace {

// What the file holds after a failed save.
enum class Holds
{
    OldTable,
    NewTable,
    NewFirst20, // the first 20 bytes of the table's span new, the rest old
    NewFirst10,
};

} // namespace

Q_DECLARE_METATYPE(Holds)

void tst_WriteLayout::failedSaveSaysWhatTheFileHolds_data()
{
    // Calls of each kind counted from 1. A save reads the table (read 1) and the signature (read 2), reads
    // the table again right before writing (read 3), checks the length (fstat 2), writes the span (write
    // 1, more after a short write), syncs (sync 1), checks the length again (fstat 3) and reads the table
    // back (read 4). After a failed write or sync the table is read back (read 4), and putting the old
    // bytes back is a write, a sync and a read more.
    QTest::addColumn<QList<int>>("failingReads");
    QTest::addColumn<QList<int>>("failingFstats");
    QTest::addColumn<QList<int>>("failingWrites");
    QTest::addColumn<int>("shortWrite"); // this write takes only 20 bytes
    QTest::addColumn<QList<int>>("failingSyncs");
    QTest::addColumn<int>("alteredRead");
    QTest::addColumn<int>("error");
    QTest::addColumn<Holds>("holds");
    QTest::addColumn<bool>("asItWas"); // the message says the file is as it was, else names the bytes
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("sameTable"); // the layout is the one read from the file
    const QList<int> none;
    const QString putBack =
        QStringLiteral("The old bytes were written back and synced: the file is as it was.");
    const QString nothing = QStringLiteral("Nothing was written: the file is as it was.");
    const QString readAsItWas =
        QStringLiteral("Reading the table back gave the old bytes: the file is as it was.");
    const QString alsoFailed = QStringLiteral("Putting the old bytes back failed too");

    QTest::newRow("reading the old table fails") << QList<int>{1} << none << none << 0 << none << 0 << EIO
                                                 << Holds::OldTable << true << nothing << false;
    QTest::newRow("the length check fails") << none << QList<int>{2} << none << 0 << none << 0 << EIO
                                            << Holds::OldTable << true << nothing << false;
    QTest::newRow("reading the signature fails") << QList<int>{2} << none << none << 0 << none << 0 << EIO
                                                 << Holds::OldTable << true << nothing << false;
    QTest::newRow("reading the table again before the write fails")
        << QList<int>{3} << none << none << 0 << none << 0 << EIO << Holds::OldTable << true << nothing
        << false;
    QTest::newRow("the write fails") << none << none << QList<int>{1} << 0 << none << 0 << EIO
                                     << Holds::OldTable << true << readAsItWas << false;
    QTest::newRow("the disk is full") << none << none << QList<int>{1} << 0 << none << 0 << ENOSPC
                                      << Holds::OldTable << true << readAsItWas << false;
    QTest::newRow("a short write, the rest fails, put back")
        << none << none << QList<int>{2} << 1 << none << 0 << ENOSPC << Holds::OldTable << true << putBack
        << false;
    QTest::newRow("a short write, the rest fails and so does putting back")
        << none << none << QList<int>{2, 3} << 1 << none << 0 << EIO << Holds::NewFirst20 << false
        << alsoFailed << false;
    QTest::newRow("a short write, the rest fails, putting back is not synced")
        << none << none << QList<int>{2} << 1 << QList<int>{1} << 0 << EIO << Holds::OldTable << false
        << alsoFailed << false;
    QTest::newRow("the sync fails, put back") << none << none << none << 0 << QList<int>{1} << 0 << EIO
                                              << Holds::OldTable << true << putBack << false;
    QTest::newRow("the sync fails and so does writing back")
        << none << none << QList<int>{2} << 0 << QList<int>{1} << 0 << EIO << Holds::NewTable << false
        << alsoFailed << false;
    QTest::newRow("the sync fails, and again after writing back")
        << none << none << none << 0 << QList<int>{1, 2} << 0 << EIO << Holds::OldTable << false << alsoFailed
        << false;
    QTest::newRow("the second length check fails")
        << none << QList<int>{3} << none << 0 << none << 0 << EIO << Holds::NewTable << false
        << QStringLiteral("Cannot examine") << false;
    QTest::newRow("reading back fails")
        << QList<int>{4} << none << none << 0 << none << 0 << EIO << Holds::NewTable << false
        << QStringLiteral("Cannot read byte 237758") << false;
    QTest::newRow("reading back gives other bytes")
        << none << none << none << 0 << none << 4 << 0 << Holds::NewTable << false
        << QStringLiteral("gave other bytes than were written, at offsets 237758:") << false;
    QTest::newRow("the sync fails on a save that changes nothing")
        << none << none << none << 0 << QList<int>{1} << 0 << EIO << Holds::OldTable << true << readAsItWas
        << true;
}

void tst_WriteLayout::failedSaveSaysWhatTheFileHolds()
{
    QFETCH(QList<int>, failingReads);
    QFETCH(QList<int>, failingFstats);
    QFETCH(QList<int>, failingWrites);
    QFETCH(int, shortWrite);
    QFETCH(QList<int>, failingSyncs);
    QFETCH(int, alteredRead);
    QFETCH(int, error);
    QFETCH(Holds, holds);
    QFETCH(bool, asItWas);
    QFETCH(QString, says);
    QFETCH(bool, sameTable);
    const QString file = path(QStringLiteral("faulty.nes"));
    const QByteArray before = randomBytes(RomSize, 12);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout = sameTable ? ScreenLayout() : distinctLayout();
    if (sameTable)
        QVERIFY(ReadLayout(nativePath(file), layout).ok());
    const QByteArray after = expectedAfterWrite(before, layout);

    support::FaultyCalls calls;
    calls.failingReads = {failingReads.begin(), failingReads.end()};
    calls.failingFstats = {failingFstats.begin(), failingFstats.end()};
    calls.failingWrites = {failingWrites.begin(), failingWrites.end()};
    calls.failingSyncs = {failingSyncs.begin(), failingSyncs.end()};
    if (shortWrite)
        calls.shortWrites[shortWrite] = 20;
    calls.alteredRead = alteredRead;
    calls.error = error;
    const LayoutResult result = WriteLayout(nativePath(file), layout, calls);
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
    if (error != 0)
        QVERIFY2(message.contains(systemText(error)), qPrintable(message));

    const qint64 start = CharacterSelectTable::Offset;
    QByteArray expected = holds == Holds::NewTable ? after : before;
    if (holds == Holds::NewFirst20)
        expected.replace(qsizetype(start), 20, after.mid(qsizetype(start), 20));
    QCOMPARE(readFile(file), expected);

    if (asItWas) {
        QVERIFY2(message.endsWith(QStringLiteral("the file is as it was.")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("may hold")), qPrintable(message));
    } else {
        // Exactly the bytes that the save may have changed: those of the new table that differ from the
        // old, among the bytes that were written.
        const qint64 written = shortWrite ? 20 : CharacterSelectTable::Size;
        QVERIFY2(message.contains(QStringLiteral("The file may hold part of the new table")),
                 qPrintable(message));
        QCOMPARE(offsetsNamedIn(message), differingAmong(before, after, start, written));
        QVERIFY(!offsetsNamedIn(message).isEmpty());
    }
}

void tst_WriteLayout::killedSaveLeavesOneWholeTable_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("table"); // "old", "new" or "either"
    QTest::newRow("before the first write") << QStringLiteral("write") << 1 << QStringLiteral("old");
    QTest::newRow("before a second write") << QStringLiteral("write") << 2 << QStringLiteral("either");
    QTest::newRow("before a fifth write") << QStringLiteral("write") << 5 << QStringLiteral("either");
    QTest::newRow("before a 44th write") << QStringLiteral("write") << 44 << QStringLiteral("either");
    QTest::newRow("between write and sync") << QStringLiteral("sync") << 1 << QStringLiteral("new");
}

// The probe stops right before the given call would reach the file and is killed there: the table is
// then the old one or the new one, whole, and nothing else in the file has changed.
void tst_WriteLayout::killedSaveLeavesOneWholeTable()
{
    QFETCH(QString, call);
    QFETCH(int, number);
    QFETCH(QString, table);
    const QString file = path(QStringLiteral("killed.nes"));
    const QByteArray before = randomBytes(RomSize, 13);
    QVERIFY(writeFile(file, before));
    const QByteArray after = expectedAfterWrite(before, probeLayout(false));

    QProcess probe;
    probe.start(QStringLiteral(LAYOUT_PROBE), {QStringLiteral("pause"), file, call, QString::number(number)});
    QVERIFY(probe.waitForStarted());
    // Paused (and then killed), or done because the save made no such call.
    const bool paused = printed(probe, "paused");
    if (paused)
        probe.kill();
    QVERIFY(probe.state() == QProcess::NotRunning || probe.waitForFinished());
    if (!paused) {
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
    }
    if (table == QStringLiteral("old") || table == QStringLiteral("new"))
        QVERIFY2(paused, "the save never made that call");

    const QByteArray now = readFile(file);
    QCOMPARE(now.size(), before.size());
    if (table == QStringLiteral("old"))
        QCOMPARE(now, before);
    else if (table == QStringLiteral("new"))
        QCOMPARE(now, after);
    else
        QVERIFY2(now == before || now == after,
                 qPrintable(QStringLiteral("torn table, changed bytes at: ") +
                            differingOffsets(now, after).join(QLatin1Char(' '))));
}

// The probe saves layouts A and B by turns and is killed at a moment picked at random (seeded, so that
// a failure can be run again): each time the table is one of the three it can be, whole.
void tst_WriteLayout::killedAtAnyMomentLeavesOneWholeTable()
{
    const QString file = path(QStringLiteral("saved-to-death.nes"));
    const QByteArray before = randomBytes(RomSize, 14);
    QVERIFY(writeFile(file, before));
    const QByteArray tables[3] = {tableOf(before), tableOf(expectedAfterWrite(before, probeLayout(false))),
                                  tableOf(expectedAfterWrite(before, probeLayout(true)))};
    QRandomGenerator random(15);
    for (int round = 0; round < 12; ++round) {
        QProcess probe;
        probe.start(QStringLiteral(LAYOUT_PROBE), {QStringLiteral("alternate"), file});
        QVERIFY(probe.waitForStarted());
        QVERIFY(printed(probe, "saving"));
        QCOMPARE(probe.state(), QProcess::Running);
        QTest::qSleep(int(random.bounded(25)));
        probe.kill();
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit); // killed while saving, never stopped by a failure

        const QByteArray now = readFile(file);
        QCOMPARE(now.size(), before.size());
        QCOMPARE(now.left(qsizetype(CharacterSelectTable::Offset)),
                 before.left(qsizetype(CharacterSelectTable::Offset)));
        QCOMPARE(now.mid(qsizetype(CharacterSelectTable::End)),
                 before.mid(qsizetype(CharacterSelectTable::End)));
        const QByteArray table = tableOf(now);
        QVERIFY2(table == tables[0] || table == tables[1] || table == tables[2],
                 qPrintable(QStringLiteral("torn table in round %1").arg(round)));
    }
}

void tst_WriteLayout::fileChangedDuringTheSave_data()
{
    // Another program changes the file's length right before the save's length check (fstat 2) or right
    // before its write (write 1).
    QTest::addColumn<bool>("beforeTheWrite");
    QTest::addColumn<qint64>("newLength");
    QTest::addColumn<qint64>("lengthAfter");
    QTest::addColumn<QString>("says");
    QTest::newRow("shortened before the length check")
        << false << qint64(1000) << qint64(1000)
        << QStringLiteral(
               "was shortened while saving: it is now 1000 bytes long, the table needs 237822 bytes. "
               "Nothing was written: the file is as it was.");
    QTest::newRow("shortened into the table before the length check")
        << false << qint64(237800) << qint64(237800) << QStringLiteral("it is now 237800 bytes long");
    // What no check can prevent: the write after the last check lengthens the file again. It is told.
    QTest::newRow("shortened between the length check and the write")
        << true << qint64(237800) << qint64(237822)
        << QStringLiteral(
               "changed while saving, from 262160 to 237822 bytes: another program is changing the "
               "file.");
    QTest::newRow("lengthened during the save")
        << true << qint64(262260) << qint64(262260) << QStringLiteral("from 262160 to 262260 bytes");
}

void tst_WriteLayout::fileChangedDuringTheSave()
{
    QFETCH(bool, beforeTheWrite);
    QFETCH(qint64, newLength);
    QFETCH(qint64, lengthAfter);
    QFETCH(QString, says);
    const QString file = path(QStringLiteral("changing.nes"));
    const QByteArray before = randomBytes(RomSize, 16);
    QVERIFY(writeFile(file, before));
    const QByteArray encoded = QFile::encodeName(file);
    const auto otherProgram = [&](int n) {
        if (n == (beforeTheWrite ? 1 : 2))
            QCOMPARE(::truncate(encoded.constData(), off_t(newLength)), 0);
    };
    support::FaultyCalls calls;
    (beforeTheWrite ? calls.beforeWrite : calls.beforeFstat) = otherProgram;

    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout(), calls);
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    QVERIFY2(message.contains(says), qPrintable(message));
    const QByteArray now = readFile(file);
    QCOMPARE(now.size(), qsizetype(lengthAfter));
    if (!beforeTheWrite) {
        QCOMPARE(calls.writes, 0);
        QCOMPARE(now, before.left(qsizetype(newLength)));
    } else {
        // The write went through; everything before the table is as it was.
        QCOMPARE(tableOf(now), tableOf(expectedAfterWrite(before, distinctLayout())));
        QCOMPARE(now.left(qsizetype(CharacterSelectTable::Offset)),
                 before.left(qsizetype(CharacterSelectTable::Offset)));
    }
}

void tst_WriteLayout::callsThatFallShortOrFail_data()
{
    // Pairs are a call's number and a byte count. Writes 1 onwards are the save's; after a failure come
    // the write that puts the old bytes back, its sync and reads of the span.
    QTest::addColumn<QList<int>>("shortWrites");
    QTest::addColumn<QList<int>>("failingAfterWriting");
    QTest::addColumn<QList<int>>("failingWrites");
    QTest::addColumn<QList<int>>("interruptedWrites");
    QTest::addColumn<QList<int>>("interruptedReads");
    QTest::addColumn<QList<int>>("failingCloses");
    QTest::addColumn<Holds>("holds");
    QTest::addColumn<QString>("says"); // the whole message (%1 the path, %2 the system's text); empty: saved
    QTest::addColumn<QList<int>>("spans"); // pairs: offset in the table, length of each pwrite asked for
    const QList<int> none;
    const QString asItWas =
        QStringLiteral("Reading the table back gave the old bytes: the file is as it was.");
    const QString putBack =
        QStringLiteral("The old bytes were written back and synced: the file is as it was.");
    QTest::newRow("a short write, then the rest")
        << QList<int>{1, 20} << none << none << none << none << none << Holds::NewTable << QString()
        << QList<int>{0, 64, 20, 44};
    QTest::newRow("one byte, then the rest") << QList<int>{1, 1} << none << none << none << none << none
                                             << Holds::NewTable << QString() << QList<int>{0, 64, 1, 63};
    QTest::newRow("a write that writes nothing")
        << QList<int>{1, 0} << none << none << none << none << none << Holds::OldTable
        << (QStringLiteral("Cannot write byte 237758 of \"%1\": nothing was written. ") + asItWas)
        << QList<int>{0, 64};
    QTest::newRow("a short write, then one that writes nothing")
        << QList<int>{1, 20, 2, 0} << none << none << none << none << none << Holds::OldTable
        << (QStringLiteral("Cannot write byte 237778 of \"%1\": nothing was written. ") + putBack)
        << QList<int>{0, 64, 20, 44, 0, 17}; // the old bytes go back over the stretch that reads new
    QTest::newRow("interrupted writes are made again")
        << none << none << none << QList<int>{1, 2} << none << none << Holds::NewTable << QString()
        << QList<int>{0, 64, 0, 64, 0, 64};
    QTest::newRow("interrupted reads are made again")
        << none << none << none << none << QList<int>{1, 3, 4} << none << Holds::NewTable << QString()
        << QList<int>{0, 64};
    QTest::newRow("close fails after a good save")
        << none << none << none << none << none << QList<int>{1} << Holds::NewTable
        << QStringLiteral("Cannot close \"%1\": %2. The new table was written, synced and read back.")
        << QList<int>{0, 64};
    QTest::newRow("a write puts ten bytes and fails, put back")
        << none << QList<int>{1, 10} << none << none << none << none << Holds::OldTable
        << (QStringLiteral("Cannot write byte 237758 of \"%1\": %2. ") + putBack) << QList<int>{0, 64, 0, 10};
    QTest::newRow("a write puts ten bytes and fails, so does putting back")
        << none << QList<int>{1, 10} << QList<int>{2} << none << none << none << Holds::NewFirst10
        << QStringLiteral("Cannot write byte 237758 of \"%1\": %2. Putting the old bytes back failed too: "
                          "Cannot write byte 237758 of \"%1\": %2. The file may hold part of the new table: "
                          "the bytes at offsets %3 may be old or new.")
        << QList<int>{0, 64, 0, 10};
}

// What each call's result makes the writer do, on a real file: a short write goes on with the rest, a
// write that writes nothing or fails stops (with no endless loop), an interrupted call is made again, a
// failing close after a good save is told. After a failure the message is built from what the file holds,
// and names exactly the bytes that are new there. The descriptor is closed once on every path.
void tst_WriteLayout::callsThatFallShortOrFail()
{
    QFETCH(QList<int>, shortWrites);
    QFETCH(QList<int>, failingAfterWriting);
    QFETCH(QList<int>, failingWrites);
    QFETCH(QList<int>, interruptedWrites);
    QFETCH(QList<int>, interruptedReads);
    QFETCH(QList<int>, failingCloses);
    QFETCH(Holds, holds);
    QFETCH(QString, says);
    QFETCH(QList<int>, spans);
    const QString file = path(QStringLiteral("calls.nes"));
    const QByteArray before = randomBytes(RomSize, 24);
    QVERIFY(writeFile(file, before));
    const QByteArray after = expectedAfterWrite(before, distinctLayout());

    support::FaultyCalls calls;
    for (qsizetype i = 0; i + 1 < shortWrites.size(); i += 2)
        calls.shortWrites[shortWrites[i]] = std::size_t(shortWrites[i + 1]);
    for (qsizetype i = 0; i + 1 < failingAfterWriting.size(); i += 2)
        calls.failingAfterWriting[failingAfterWriting[i]] = std::size_t(failingAfterWriting[i + 1]);
    calls.failingWrites = {failingWrites.begin(), failingWrites.end()};
    calls.interruptedWrites = {interruptedWrites.begin(), interruptedWrites.end()};
    calls.interruptedReads = {interruptedReads.begin(), interruptedReads.end()};
    calls.failingCloses = {failingCloses.begin(), failingCloses.end()};
    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout(), calls);

    const qint64 start = CharacterSelectTable::Offset;
    QByteArray expected = holds == Holds::OldTable ? before : after;
    if (holds == Holds::NewFirst10) {
        expected = before;
        expected.replace(qsizetype(start), 10, after.mid(qsizetype(start), 10));
    }
    const QByteArray now = readFile(file);
    QCOMPARE(now, expected);
    if (says.isEmpty()) {
        QVERIFY2(result.ok(), result.error().c_str());
    } else {
        QVERIFY(!result.ok());
        QStringList changed;
        for (const qint64 at : differingAmong(before, now, start, CharacterSelectTable::Size))
            changed << QString::number(at);
        changed.sort();
        // Only the bytes that are new in the file: 237758 and two runs.
        QString named = says.arg(file, systemText(calls.error));
        if (named.contains(QStringLiteral("%3")))
            named = named.arg(QStringLiteral("237758, 237764 to 237767"));
        QCOMPARE(QString::fromStdString(result.error()), named);
        if (holds == Holds::NewFirst10)
            QCOMPARE(offsetsNamedIn(named), differingAmong(before, now, start, CharacterSelectTable::Size));
    }
    QList<int> asked;
    for (const auto& span : calls.writeSpans)
        asked << int(span.offset - start) << int(span.count);
    QCOMPARE(asked, spans);
    QCOMPARE(calls.closedFds, calls.openedFds);
    for (int fd : calls.openedFds)
        QCOMPARE(::fcntl(fd, F_GETFD), -1);
}

// A file that ends with the table's last byte holds it all: it is saved, and stays as long.
void tst_WriteLayout::fileOfExactlyTheTablesEnd()
{
    const QString file = path(QStringLiteral("exact.nes"));
    const QByteArray before = randomBytes(CharacterSelectTable::End, 25);
    QVERIFY(writeFile(file, before));
    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout());
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), expectedAfterWrite(before, distinctLayout()));
}

// Started with standard input closed, the ROM gets descriptor 0: the save writes through it and closes it.
void tst_WriteLayout::fileOnDescriptorZero()
{
    const QString file = path(QStringLiteral("zero.nes"));
    const QByteArray before = randomBytes(RomSize, 26);
    QVERIFY(writeFile(file, before));
    support::StandardInputClosed closed;
    QVERIFY(closed.isValid());
    support::FaultyCalls calls;
    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout(), calls);
    const bool zeroStillOpen = closed.restore();
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(calls.openedFds, std::vector<int>{0});
    QCOMPARE(calls.closedFds, std::vector<int>{0});
    QVERIFY(!zeroStillOpen);
    QCOMPARE(readFile(file), expectedAfterWrite(before, distinctLayout()));
    // A failure after the open, where the file is closed on the way out (by the destructor): descriptor 0
    // is closed as well.
    support::StandardInputClosed closedAgain;
    QVERIFY(closedAgain.isValid());
    support::FaultyCalls failing;
    failing.failingFstats = {1};
    const bool failed = !WriteLayout(nativePath(file), distinctLayout(), failing).ok();
    QVERIFY(!closedAgain.restore());
    QVERIFY(failed);
    QCOMPARE(failing.openedFds, std::vector<int>{0});
    QCOMPARE(failing.closedFds, std::vector<int>{0});
}

// How the offsets that may be new are written: a lone byte alone, two in a row both, three or more as a
// range. The layout differs from the file in the class of character 1 (237758), the class title and the
// sprite of character 1 (237766 to 237769) and the sprite of character 2 (237784, 237785); the sync fails
// and so does putting the old bytes back.
void tst_WriteLayout::messageNamesRunsOfOffsets()
{
    const QString file = path(QStringLiteral("runs.nes"));
    const QByteArray before = randomBytes(RomSize, 27);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    layout.classes[0] =
        CharacterClass(quint8(before[qsizetype(CharacterSelectTable::Offset)]) % 6 == 2 ? 3 : 2);
    for (int object : {0, 12, 1}) {
        const auto unit = ScreenObject(object).unit();
        const auto x = quint8(before[qsizetype(ScreenObject(object).xOffset())]);
        const auto y = quint8(before[qsizetype(ScreenObject(object).yOffset())]);
        layout.positions[object] = {byteToCanvas(std::uint8_t(x ^ 1), unit),
                                    byteToCanvas(std::uint8_t(y ^ 1), unit)};
    }
    support::FaultyCalls calls;
    calls.failingSyncs = {1};
    calls.failingWrites = {2};
    const LayoutResult result = WriteLayout(nativePath(file), layout, calls);
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    QVERIFY2(message.endsWith(QStringLiteral(
                 "The file may hold part of the new table: the bytes at offsets 237758, 237766 to 237769, "
                 "237784, 237785 may be old or new.")),
             qPrintable(message));
}

void tst_WriteLayout::messageNamesTheRange_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<float>("x");
    QTest::addColumn<QString>("line");
    QTest::newRow("a pixel object") << 5 << 256.0f
                                    << QStringLiteral(
                                           "cursor of character 2: X = 256 (pixel objects fit from "
                                           "-0.5 to below 255.5)");
    QTest::newRow("a tile object") << 17 << -5.0f
                                   << QStringLiteral(
                                          "name field of character 2: X = -5 (tile objects fit from "
                                          "-4.5 to below 2043.5)");
}

// The whole refusal: the path in quotes, then one line per position with the range its kind fits.
void tst_WriteLayout::messageNamesTheRange()
{
    QFETCH(int, object);
    QFETCH(float, x);
    QFETCH(QString, line);
    const QString file = path(QStringLiteral("r"));
    QVERIFY(writeFile(file, randomBytes(RomSize, 28)));
    ScreenLayout layout = distinctLayout();
    layout.positions[object].x = x;
    const LayoutResult result = WriteLayout(nativePath(file), layout);
    QCOMPARE(QString::fromStdString(result.error()),
             QStringLiteral("Nothing was saved to \"%1\": these positions are outside what the table can "
                            "hold:\n%2")
                 .arg(file, line));
}

// Between the look and the write (while the user is asked) another program writes the table: the save
// writes nothing and says where the table changed.
void tst_WriteLayout::tableChangedAfterTheLook()
{
    const QString file = path(QStringLiteral("looked.nes"));
    QByteArray before = randomBytes(RomSize, 29);
    QVERIFY(writeFile(file, before));
    TableSave save(distinctLayout());
    QVERIFY(save.open(nativePath(file)).ok());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(save.found().table.data()), CharacterSelectTable::Size),
             tableOf(before));
    putByte(before, CharacterSelectTable::Offset + 2, ~before[qsizetype(CharacterSelectTable::Offset + 2)]);
    QVERIFY(writeFile(file, before));
    const LayoutResult result = save.write();
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromStdString(result.error()),
             QStringLiteral("The character select table of \"%1\" changed while saving, at offsets 237760: "
                            "another program is writing to the file. Nothing was written: the file is as it "
                            "was.")
                 .arg(file));
    QCOMPARE(readFile(file), before);
}

// Another file renamed over the name right after the open (before the look's fstat): the look reports the
// file that was opened, and the write goes into it, whatever the name leads to by then.
void tst_WriteLayout::lookAndWriteUseTheOpenFile()
{
    const QString file = path(QStringLiteral("opened.nes"));
    const QString kept = path(QStringLiteral("opened, kept.nes")); // a second name for the opened file
    const QString other = path(QStringLiteral("other.nes"));
    const QByteArray before = withInesHeader(randomBytes(RomSize, 30));
    const QByteArray otherBytes = randomBytes(RomSize, 31);
    QVERIFY(writeFile(file, before));
    QVERIFY(writeFile(other, otherBytes));
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()), 0);
    struct stat opened
    {
    };
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &opened), 0);

    support::FaultyCalls calls;
    calls.beforeFstat = [&](int n) {
        if (n == 1)
            QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()),
                     0);
    };
    TableSave save(distinctLayout(), calls);
    QVERIFY(save.open(nativePath(file)).ok());
    QCOMPARE(save.found().identity.device, std::uint64_t(opened.st_dev));
    QCOMPARE(save.found().identity.inode, std::uint64_t(opened.st_ino));
    QVERIFY(save.found().hasInesSignature);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(save.found().table.data()), CharacterSelectTable::Size),
             tableOf(before));
    const LayoutResult result = save.write();
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(kept), expectedAfterWrite(before, distinctLayout()));
    QCOMPARE(readFile(file), otherBytes);
    // What the editor then knows the file holds: the same file, the new table.
    const TableSnapshot written = save.written();
    QVERIFY(written.identity == save.found().identity);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(written.table.data()), CharacterSelectTable::Size),
             tableOf(expectedAfterWrite(before, distinctLayout())));
}

void tst_WriteLayout::lookFaultsAfterAGoodOpen_data()
{
    // Save's look makes one pread of the table's 64 bytes (read 1), more when one falls short, then one of
    // the four signature bytes.
    QTest::addColumn<QList<int>>("failingReads");
    QTest::addColumn<QList<int>>("interruptedReads");
    QTest::addColumn<QList<int>>("shortReads"); // pairs: read number, bytes it gives
    QTest::addColumn<QList<int>>("failingFstats");
    QTest::addColumn<QString>("says"); // empty: the read succeeds
    QTest::addColumn<int>("preads");
    const QList<int> none;
    QTest::newRow("the table's read fails")
        << QList<int>{1} << none << none << none
        << QStringLiteral(
               "Cannot read byte 237758 of \"%1\": %2. Nothing was written: the file is as it was.")
        << 1;
    QTest::newRow("the signature's read fails")
        << QList<int>{2} << none << none << none
        << QStringLiteral("Cannot read byte 0 of \"%1\": %2. Nothing was written: the file is as it was.")
        << 2;
    QTest::newRow("a short read, continued") << none << none << QList<int>{1, 10} << none << QString() << 3;
    QTest::newRow("one byte at a time")
        << none << none << QList<int>{1, 1, 2, 1, 3, 1} << none << QString() << 5;
    QTest::newRow("a short read, then one that fails")
        << QList<int>{2} << none << QList<int>{1, 30} << none
        << QStringLiteral(
               "Cannot read byte 237788 of \"%1\": %2. Nothing was written: the file is as it was.")
        << 2;
    QTest::newRow("the file ends inside the table")
        << none << none << QList<int>{1, 20, 2, 0} << none
        << QStringLiteral("\"%1\" ended before byte 237778 of the character select table. Nothing was "
                          "written: the file is as it was.")
        << 2;
    QTest::newRow("the file ends at the table")
        << none << none << QList<int>{1, 0} << none
        << QStringLiteral("\"%1\" ended before byte 237758 of the character select table. Nothing was "
                          "written: the file is as it was.")
        << 1;
    QTest::newRow("interrupted reads are made again")
        << none << QList<int>{1, 2, 4} << none << none << QString() << 5;
    QTest::newRow("fstat fails") << none << none << none << QList<int>{1}
                                 << QStringLiteral("Cannot examine \"%1\": %2.") << 0;
}

// Every fault of a call of Save's look after the file was opened: the message names the byte and the
// reason and that nothing was written, the look sees nothing, a read that falls short goes on where it
// stopped and one that meets the end stops there, and the descriptor is closed once, whatever happened.
void tst_WriteLayout::lookFaultsAfterAGoodOpen()
{
    QFETCH(QList<int>, failingReads);
    QFETCH(QList<int>, interruptedReads);
    QFETCH(QList<int>, shortReads);
    QFETCH(QList<int>, failingFstats);
    QFETCH(QString, says);
    QFETCH(int, preads);
    const QString file = path(QStringLiteral("faulty.nes"));
    const QByteArray rom = withInesHeader(randomBytes(RomSize, 21));
    QVERIFY(writeFile(file, rom));

    support::FaultyCalls calls;
    calls.failingReads = {failingReads.begin(), failingReads.end()};
    calls.interruptedReads = {interruptedReads.begin(), interruptedReads.end()};
    for (qsizetype i = 0; i + 1 < shortReads.size(); i += 2)
        calls.shortReads[shortReads[i]] = std::size_t(shortReads[i + 1]);
    calls.failingFstats = {failingFstats.begin(), failingFstats.end()};
    {
        TableSave save(distinctLayout(), calls);
        const LayoutResult result = save.open(nativePath(file));
        if (says.isEmpty()) {
            QVERIFY2(result.ok(), result.error().c_str());
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(save.found().table.data()),
                                CharacterSelectTable::Size),
                     tableOf(rom));
            QVERIFY(save.found().hasInesSignature);
        } else {
            QVERIFY(!result.ok());
            QCOMPARE(QString::fromStdString(result.error()), says.arg(file, systemText(calls.error)));
            QVERIFY(save.found() == TableSnapshot());
        }
    }
    QCOMPARE(int(std::count(calls.log.begin(), calls.log.end(), "pread")), preads);
    QCOMPARE(calls.writes, 0);
    QCOMPARE(calls.closedFds, calls.openedFds);
    for (int fd : calls.openedFds)
        QCOMPARE(::fcntl(fd, F_GETFD), -1);
    QCOMPARE(readFile(file), rom);
}

void tst_WriteLayout::failedSavePutsBackTheOldBytesWhereTheyWere_data()
{
    // Pairs are a call's number and a byte count. A save reads the table (read 1), the signature (read 2)
    // and the table again (read 3), writes the span (write 1) and syncs (sync 1); after a failure it reads
    // the table back (read 4), writes the old bytes back over the stretch that reads new (the next write),
    // syncs that and reads the table once more (read 5).
    QTest::addColumn<QList<int>>("failingAfterWriting");
    QTest::addColumn<QList<int>>("shortWrites");
    QTest::addColumn<QList<int>>("failingWrites");
    QTest::addColumn<QList<int>>("failingSyncs");
    QTest::addColumn<int>("alteredRead");
    QTest::addColumn<int>("otherWriterBeforeSync"); // another program writes byte 237760 before this sync
    QTest::addColumn<QString>("says"); // the whole message (%1 the path, %2 the system's text); empty: saved
    QTest::addColumn<QList<int>>("spans"); // pairs: offset in the table, length of each pwrite asked for
    const QList<int> none;
    const QString putBack =
        QStringLiteral(" The old bytes were written back and synced: the file is as it was.");
    // Only the sprite (237816, 237817) and the cursor's X (237820) of character 4 change, so the stretch
    // put back is table bytes 58 to 62, or the part of it that reached the file.
    QTest::newRow("no fault: only those three bytes change")
        << none << none << none << none << 0 << 0 << QString() << QList<int>{0, 64};
    QTest::newRow("the write reaches the file, then fails")
        << QList<int>{1, 64} << none << none << none << 0 << 0
        << (QStringLiteral("Cannot write byte 237758 of \"%1\": %2.") + putBack) << QList<int>{0, 64, 58, 5};
    QTest::newRow("the write stops after the sprite's bytes")
        << QList<int>{1, 60} << none << none << none << 0 << 0
        << (QStringLiteral("Cannot write byte 237758 of \"%1\": %2.") + putBack) << QList<int>{0, 64, 58, 2};
    QTest::newRow("a short write into the sprite's bytes, then the rest fails")
        << none << QList<int>{1, 59} << QList<int>{2} << none << 0 << 0
        << (QStringLiteral("Cannot write byte 237817 of \"%1\": %2.") + putBack)
        << QList<int>{0, 64, 59, 5, 58, 1};
    QTest::newRow("the sync fails") << none << none << none << QList<int>{1} << 0 << 0
                                    << (QStringLiteral("Cannot write to disk \"%1\": %2.") + putBack)
                                    << QList<int>{0, 64, 58, 5};
    // The last read gives the table with its first byte changed, as if another program had written it.
    QTest::newRow("put back, but the table reads otherwise")
        << QList<int>{1, 64} << none << none << none << 5 << 0
        << QStringLiteral(
               "Cannot write byte 237758 of \"%1\": %2. The old bytes were written back and synced, "
               "but the table reads otherwise at offsets 237758: another program may be writing "
               "to the file. The file may hold part of the new table: the bytes at offsets "
               "237758, 237816, 237817, 237820 may be old or new.")
        << QList<int>{0, 64, 58, 5};
    QTest::newRow("put back while another program writes the table")
        << none << none << none << QList<int>{1} << 0 << 2
        << QStringLiteral("Cannot write to disk \"%1\": %2. The old bytes were written back and synced, but "
                          "the table reads otherwise at offsets 237760: another program may be writing to "
                          "the file. The file may hold part of the new table: the bytes at offsets 237760, "
                          "237816, 237817, 237820 may be old or new.")
        << QList<int>{0, 64, 58, 5};
}

// A save that changes only the last record fails: the old bytes go back at their own offsets, so that the
// whole file is as it was, byte for byte (but for what another program wrote), and the message says what
// the file holds.
void tst_WriteLayout::failedSavePutsBackTheOldBytesWhereTheyWere()
{
    QFETCH(QList<int>, failingAfterWriting);
    QFETCH(QList<int>, shortWrites);
    QFETCH(QList<int>, failingWrites);
    QFETCH(QList<int>, failingSyncs);
    QFETCH(int, alteredRead);
    QFETCH(int, otherWriterBeforeSync);
    QFETCH(QString, says);
    QFETCH(QList<int>, spans);
    const QString file = path(QStringLiteral("fourth.nes"));
    // Character 4's record in the sample table: 03 00 FF FF FF FF 14 17 12 11 A8 98 11 0F 98 98.
    const QByteArray before = withSampleTable(withInesHeader(randomBytes(RomSize, 32)));
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    layout.positions[3] = {byteToCanvas(0x40, PositionUnit::Pixel), byteToCanvas(0x50, PositionUnit::Pixel)};
    layout.positions[7].x = byteToCanvas(0x90, PositionUnit::Pixel);

    support::FaultyCalls calls;
    for (qsizetype i = 0; i + 1 < failingAfterWriting.size(); i += 2)
        calls.failingAfterWriting[failingAfterWriting[i]] = std::size_t(failingAfterWriting[i + 1]);
    for (qsizetype i = 0; i + 1 < shortWrites.size(); i += 2)
        calls.shortWrites[shortWrites[i]] = std::size_t(shortWrites[i + 1]);
    calls.failingWrites = {failingWrites.begin(), failingWrites.end()};
    calls.failingSyncs = {failingSyncs.begin(), failingSyncs.end()};
    calls.alteredRead = alteredRead;
    QByteArray expected = before;
    if (says.isEmpty()) {
        putByte(expected, 237816, 0x40);
        putByte(expected, 237817, 0x50);
        putByte(expected, 237820, 0x90);
    }
    if (otherWriterBeforeSync) {
        putByte(expected, 237760, 0x5A);
        calls.beforeSync = [&](int n) {
            if (n != otherWriterBeforeSync)
                return;
            QFile other(file);
            QVERIFY(other.open(QIODevice::ReadWrite) && other.seek(237760) && other.write("\x5A", 1) == 1);
        };
    }
    const LayoutResult result = WriteLayout(nativePath(file), layout, calls);

    const QByteArray now = readFile(file);
    QCOMPARE(differingOffsets(now, expected), QStringList());
    QCOMPARE(now, expected);
    if (says.isEmpty())
        QVERIFY2(result.ok(), result.error().c_str());
    else
        QCOMPARE(QString::fromStdString(result.error()), says.arg(file, systemText(calls.error)));
    QList<int> asked;
    for (const auto& span : calls.writeSpans)
        asked << int(span.offset - CharacterSelectTable::Offset) << int(span.count);
    QCOMPARE(asked, spans);
    QCOMPARE(calls.closedFds, calls.openedFds);
}

void tst_WriteLayout::anotherFileIsToldByDeviceAndInode_data()
{
    QTest::addColumn<int>("deviceStep"); // added to the device and the inode that Save's look sees
    QTest::addColumn<int>("inodeStep");
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("the file that was loaded") << 0 << 0 << true;
    QTest::newRow("a file on another file system with the same inode number") << 1 << 0 << false;
    QTest::newRow("another file on the same file system") << 0 << 1 << false;
}

// What Save's look sees of the open file against what Load saw: only the same device and the same inode
// are the same file. Inode numbers are unique only within one file system, so a file put in the ROM's
// place from another one (a link changed to point into another mount) can have the loaded file's number.
void tst_WriteLayout::anotherFileIsToldByDeviceAndInode()
{
    QFETCH(int, deviceStep);
    QFETCH(int, inodeStep);
    QFETCH(bool, sameFile);
    const QString file = path(QStringLiteral("identity.nes"));
    const QByteArray before = randomBytes(RomSize, 33);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    TableSnapshot loaded;
    QVERIFY(ReadLayout(nativePath(file), layout, loaded).ok());

    support::FaultyCalls calls;
    calls.afterFstat = [&](int, struct stat& info) {
        info.st_dev += dev_t(deviceStep);
        info.st_ino += ino_t(inodeStep);
    };
    TableSave save(distinctLayout(), calls);
    QVERIFY(save.open(nativePath(file)).ok());
    QCOMPARE(save.found().identity == loaded.identity, sameFile);
    QCOMPARE(save.found().identity != loaded.identity, !sameFile);
    // The table is the same either way: only the identity tells the files apart.
    QVERIFY(save.found().table == loaded.table);
    const LayoutResult result = save.write();
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), expectedAfterWrite(before, distinctLayout()));
    QVERIFY(save.written().identity == save.found().identity);
}

QTEST_GUILESS_MAIN(tst_WriteLayout)
#include "tst_writelayout.moc"
