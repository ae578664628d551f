// Writing the table in place: each test compares the whole file with the file before.
#include "FaultyCalls.h"
#include "RomFixture.h"

#include "PositionConversion.h"
#include "ReadLayout.h"
#include "WriteLayout.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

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
    // The x bytes run from 30 to 49 and the y bytes from 200 down to 181, so no two positions
    // share a value, and none falls among the class values 0 to 5.
    ScreenLayout layout;
    for (int i = 0; i < 20; ++i) {
        const auto unit = ScreenObject(i).unit();
        layout.positions[i] = {byteToCanvas(std::uint8_t(30 + i), unit),
                               byteToCanvas(std::uint8_t(200 - i), unit)};
    }
    // The four classes differ from each other as well, so two swapped records would show.
    layout.classes = {CharacterClass::BlackMage, CharacterClass::RedMage, CharacterClass::WhiteMage,
                      CharacterClass::Thief};
    return layout;
}

// Builds the file a correct save must leave: a copy of rom with the 40 coordinate bytes and the
// filled class slots replaced. Each canvasToByte result is dereferenced unchecked, so the layout
// may hold only positions that have a byte. The offsets and the rounding come from the same
// helpers the program uses; writtenBytes() checks those against literal numbers instead.
QByteArray expectedAfterWrite(QByteArray rom, const ScreenLayout& layout)
{
    for (int i = 0; i < 20; ++i) {
        putByte(rom, ScreenObject(i).xOffset(), *canvasToByte(layout.positions[i].x, ScreenObject(i).unit()));
        putByte(rom, ScreenObject(i).yOffset(), *canvasToByte(layout.positions[i].y, ScreenObject(i).unit()));
    }
    // An empty class slot leaves the byte of rom in place, which is the rule
    // emptyClassSlotKeepsItsByte() relies on.
    for (int k = 0; k < 4; ++k)
        if (layout.classes[k])
            putByte(rom, CharacterSelectTable::recordStart(k), int(*layout.classes[k]));
    return rom;
}

// The layouts the probe writes: A, every position (i + 1, i + 2) in its unit and every class Black Mage;
// B, (200 - i, 150 - i) and Fighter.
ScreenLayout probeLayout(bool b)
{
    // The probe builds layout A itself with the same formula, and tests compare the files it wrote
    // with this copy, so the two must change together.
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

// Cuts out the 64 bytes of the table. For a file that ends inside the table mid() returns fewer
// bytes, so a comparison with a whole table then fails.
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
    // If the opening words are missing, from is -1 and this search starts near the end of the
    // message; its result does not matter then, because the check below returns the empty set.
    const qsizetype to = message.indexOf(QStringLiteral(" may be old or new"), from);
    if (from < 0 || to < 0)
        return {};
    QSet<qint64> offsets;
    const QString list = message.mid(from + start.size(), to - from - start.size());
    // Each item is a single offset or a range with both ends included. "237764 to 237766" splits
    // into two parts and adds three offsets; "237758" stays one part, so first() and last() are
    // the same and the loop runs once.
    for (const QString& item : list.split(QStringLiteral(", "))) {
        const QStringList range = item.split(QStringLiteral(" to "));
        for (qint64 at = range.first().toLongLong(); at <= range.last().toLongLong(); ++at)
            offsets.insert(at);
    }
    return offsets;
}

// The offsets in [from, from + count) at which a and b differ, counted from the start of the file
// like those in the messages. Both arrays must reach from + count, since the index is not checked
// here.
QSet<qint64> differingAmong(const QByteArray& a, const QByteArray& b, qint64 from, qint64 count)
{
    QSet<qint64> offsets;
    for (qint64 at = from; at < from + count; ++at)
        if (a[qsizetype(at)] != b[qsizetype(at)])
            offsets.insert(at);
    return offsets;
}

// Whether the probe prints `line` before it ends (waiting a minute at most).
bool printed(QProcess& probe, const char* line)
{
    // Output is collected over the rounds, because the awaited word may arrive split between two
    // reads.
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Reading comes before the state check, so that what a probe printed just before it ended
        // is still searched.
        output += probe.readAllStandardOutput();
        if (output.contains(line))
            return true;
        if (probe.state() != QProcess::Running)
            return false;
        // The wait is short so that the deadline is looked at often. It also lets QProcess notice
        // new output and the end of the process, as no event loop runs here.
        probe.waitForReadyRead(100);
    }
    return false;
}

// Only the common length is compared: bytes that one array has beyond the other give no offset, so
// a change of size has to be checked separately.
QStringList differingOffsets(const QByteArray& a, const QByteArray& b)
{
    QStringList offsets;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets << QString::number(i);
    return offsets;
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data() supplies rows. Most tests follow one pattern: write a file of known bytes, save a layout
// into it, then compare the whole file with bytes computed from the original. Saves that must be
// killed, limited or refused by file permissions run in the separate probe process; failing system
// calls are simulated in this process through FaultyCalls.
class tst_WriteLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row; if the temporary folder could not be created, the
    // test body is skipped and reported as failed.
    void init() { QVERIFY(m_dir.isValid()); }
    void writingWhatWasReadChangesNothing();
    void changesOnlyTheTable();
    void writtenBytes_data();
    void writtenBytes();
    void emptyClassSlotKeepsItsByte();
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

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // One folder serves all tests and is deleted with this object. Files stay there from test to
    // test, so each test uses file names of its own.
    QTemporaryDir m_dir;
};

// A round trip: bytes to layout and back must give the same bytes, for whatever positions the file
// happens to hold.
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
    // This already compares the whole file, but the expected bytes rest on the program's own
    // offsets. The loop below checks the places of the changes with plain arithmetic.
    QCOMPARE(after, expectedAfterWrite(before, layout));
    // Bytes 1 to 5 of every record, and everything outside the table, are as they were.
    for (const QString& offset : differingOffsets(before, after)) {
        // The position inside the table, made of four records of 16 bytes. Offset 237766 gives 8,
        // a coordinate byte of record 0, and passes; offset 237760 would give 2, one of the bytes
        // to be left alone, and fails.
        const qint64 at = offset.toLongLong() - CharacterSelectTable::Offset;
        QVERIFY2(at >= 0 && at < 64, qPrintable(offset));
        QVERIFY2(at % 16 == 0 || at % 16 >= 6, qPrintable(offset));
    }
    ScreenLayout back;
    QVERIFY(ReadLayout(nativePath(file), back).ok());
    // Reading back gives an equal layout because each position came from a byte and so loses
    // nothing to rounding.
    QVERIFY(back == layout);
}

// Rows with literal offsets and bytes, independent of the conversion helpers. The objects are
// numbered in groups of four, one per character: 0 to 3 sprites, 4 to 7 cursors, 8 to 11 boxes, 12
// to 15 class titles, 16 to 19 name fields. Sprites and cursors count in pixels, the others in
// tiles of 8 pixels.
void tst_WriteLayout::writtenBytes_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<qint64>("xOffset");
    QTest::addColumn<int>("xByte");
    QTest::addColumn<int>("yByte");
    // The expected bytes fit two roundings, each with halves going to the even number: first to a
    // whole pixel, then to a whole tile. 100.5 becomes 100, then 12.5 tiles, then 12; 27.5 becomes
    // 28, then 3.5, then 4. Dividing first would give 12.56 and 3.44, hence 13 and 3.
    QTest::newRow("box 0 at (100.5, 27.5)") << 8 << 100.5f << 27.5f << qint64(237770) << 12 << 4;
    QTest::newRow("box at (104, 64)") << 9 << 104.0f << 64.0f << qint64(237786) << 13 << 8;
    // Both values lie halfway between tiles: 2.5 goes down to 2 and 1.5 goes up to 2.
    QTest::newRow("name field 3 at (20, 12)") << 19 << 20.0f << 12.0f << qint64(237812) << 2 << 2;
    QTest::newRow("sprite 1 at (255.4, 0)") << 1 << 255.4f << 0.0f << qint64(237784) << 255 << 0;
    // Pixels need one rounding only: 100.5 goes to the even 100, 101.5 to the even 102.
    QTest::newRow("cursor 2 at (100.5, 101.5)") << 6 << 100.5f << 101.5f << qint64(237804) << 100 << 102;
    // The outermost values a tile coordinate can take: -4.5 becomes -4, half a tile below zero,
    // which rounds to 0; 2043.49 becomes 2043, or 255.375 tiles, which rounds to 255.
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
    // Starting from the layout in the file leaves the other positions and classes at their old
    // bytes, so only the three bytes set below may differ.
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    layout.positions[object] = {x, y};
    layout.classes[2] = CharacterClass::WhiteMage;
    QVERIFY(WriteLayout(nativePath(file), layout).ok());

    QByteArray expected = before;
    putByte(expected, xOffset, xByte);
    // The y byte of an object directly follows its x byte.
    putByte(expected, xOffset + 1, yByte);
    // The class byte of record 2, at 237758 + 2 * 16; White Mage is stored as 4.
    putByte(expected, 237790, 4);
    QCOMPARE(differingOffsets(readFile(file), expected), QStringList());
}

void tst_WriteLayout::emptyClassSlotKeepsItsByte()
{
    const QString file = path(QStringLiteral("classes.nes"));
    QByteArray before = randomBytes(RomSize, 4);
    // 0xC3 is no class value, so the byte can only survive if the save leaves it alone; any class
    // written there would show.
    putByte(before, CharacterSelectTable::recordStart(1), 0xC3);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout = distinctLayout();
    layout.classes[1].reset();
    QVERIFY(WriteLayout(nativePath(file), layout).ok());
    const QByteArray after = readFile(file);
    QCOMPARE(after, expectedAfterWrite(before, layout));
    QCOMPARE(quint8(after[qsizetype(CharacterSelectTable::recordStart(1))]), quint8(0xC3));
    // The filled slot beside the empty one is still written: Black Mage is stored as 5.
    QCOMPARE(quint8(after[qsizetype(CharacterSelectTable::recordStart(0))]), quint8(5));
}

// The folder name begins and ends with a space and both names hold non-ASCII letters, so trimming
// the path or encoding it differently on the way to the system call would miss the file.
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
    // Comparisons with NaN are false, so a range check that only asks "too small or too large"
    // would let it through; it needs a row of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 2100 pixels are 262.5 tiles, beyond the largest byte 255. The message counts characters from
    // 1, so object 9, the second box, belongs to character 2.
    QTest::newRow("box far right") << QList<int>{9} << 2100.0f << 16.0f
                                   << QStringList{QStringLiteral("box of character 2: X = 2100")};
    QTest::newRow("sprite at 255.5") << QList<int>{0} << 255.5f << 3.0f
                                     << QStringList{QStringLiteral("sprite of character 1: X = 255.5")};
    QTest::newRow("cursor above") << QList<int>{7} << 10.0f << -0.75f
                                  << QStringList{QStringLiteral("cursor of character 4: Y = -0.75")};
    // The first value past the limit: 2043.5 rounds to 2044, which is 255.5 tiles and rounds to
    // 256. The slightly smaller 2043.49 is accepted in writtenBytes_data().
    QTest::newRow("tile at 2043.5") << QList<int>{16} << 0.0f << 2043.5f
                                    << QStringList{QStringLiteral("name field of character 1: Y = 2043.5")};
    QTest::newRow("not a number") << QList<int>{13} << nan << 8.0f
                                  << QStringList{QStringLiteral("class title of character 2: X = nan")};
    // Both objects get the same position, but 300 is too large only for the sprite, which counts
    // in pixels. For the box it is 37.5 tiles and fits, so the box is named for its Y alone: three
    // entries, not four.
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
    // The message carries one line break for each coordinate it names, so a further entry would
    // raise the count.
    QCOMPARE(message.count(QLatin1Char('\n')), named.size()); // nobody else is blamed
    // One bad position refuses the whole save: the other positions, which do have bytes, are not
    // written either.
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
    // The table ends at 237758 + 64 = 237822, so this file is one byte too short, the closest case
    // that must be refused.
    QTest::newRow("table's last byte missing")
        << QStringLiteral("short.nes") << 237821 << QStringLiteral("it is 237821 bytes long");
}

// A size of -1 matches none of the branches, so nothing is created and the path stays missing.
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
    // Opening the file must not create it; a mistyped path would otherwise leave an empty file
    // behind.
    if (size == -1)
        QVERIFY2(!QFileInfo::exists(file), "the writer created the file");
    if (size >= 0)
        QCOMPARE(readFile(file), before); // not lengthened, not touched
}

void tst_WriteLayout::refusesFileWithoutWritePermission()
{
    // QTemporaryDir gives access to the owner alone. With read and search rights for others, a
    // process of another user can reach the file too, so a refusal comes from the file's own
    // permissions and not from the folder's.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
    const QString file = path(QStringLiteral("read-only.nes"));
    const QByteArray before = randomBytes(RomSize, 9);
    QVERIFY(writeFile(file, before));
    // Reading stays allowed, so only the wish to write can be refused. Permission bits do not hold
    // root back, so the EACCES expected below needs a process without root's rights.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));

    const ProbeRun run = runProbe({QStringLiteral("write"), file}, true);
    // The probe returns 1 when the layout call itself reports an error; 2 would mean missing
    // arguments.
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
    // The limit lies inside the table: 237780 - 237758 = 22 bytes fit, and the next write, at byte
    // 237780, fails with EFBIG. Putting back those 22 bytes stays below the limit and so can
    // succeed. The limit is set in the probe because it holds for a whole process and would hit
    // this test's own file writes too.
    const ProbeRun run = runProbe({QStringLiteral("write"), file, QStringLiteral("237780")}, false);
    // Code 3 would mean that the probe could not set the limit, and the test would then have
    // proved nothing.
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
    // No fault is set here; the object only serves to record the calls and the open flags.
    support::FaultyCalls calls;
    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout(), calls);
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), expectedAfterWrite(before, distinctLayout()));

    const auto& log = calls.log;
    // Searching backwards finds the last write. The range from rbegin() to lastWrite then holds
    // just the calls made after it, and an fsync must be among them; one made before the last
    // write does not count.
    const auto lastWrite = std::find(log.rbegin(), log.rend(), "pwrite");
    QVERIFY(lastWrite != log.rend());
    QVERIFY2(std::find(log.rbegin(), lastWrite, "fsync") != lastWrite, "no sync after the last write");
    // In place: for update, never created, truncated or appended to.
    QCOMPARE(calls.openFlags.size(), size_t(1));
    // The access mode is a small number and not a set of separate bits, so it is masked out with
    // O_ACCMODE and compared as a whole.
    QCOMPARE(calls.openFlags[0] & O_ACCMODE, O_RDWR);
    QCOMPARE(calls.openFlags[0] & (O_CREAT | O_TRUNC | O_APPEND), 0);
}

namespace {

// What the file holds after a failed save.
enum class Holds
{
    OldTable,
    // A failed save can still leave the new table, when a check after the write fails or the old
    // bytes cannot be put back.
    NewTable,
    NewFirst20, // the first 20 bytes of the table's span new, the rest old
};

} // namespace

// Needed for Holds as a data column. It must stand at global scope and before the first use of the
// type, which is why the unnamed namespace is closed above.
Q_DECLARE_METATYPE(Holds)

void tst_WriteLayout::failedSaveSaysWhatTheFileHolds_data()
{
    // Calls of each kind counted from 1. A save reads the table (read 1), checks the length (fstat 2),
    // writes the span (write 1, more after a short write), syncs (sync 1), checks the length again
    // (fstat 3) and reads the table back (read 2). Putting the old bytes back is a write and a sync more.
    QTest::addColumn<QList<int>>("failingReads");
    // In the lists an empty one means that no call of that kind fails; in the two columns holding
    // a single number, 0 means that no call is affected.
    QTest::addColumn<QList<int>>("failingFstats");
    QTest::addColumn<QList<int>>("failingWrites");
    QTest::addColumn<int>("shortWrite"); // this write takes only 20 bytes
    QTest::addColumn<QList<int>>("failingSyncs");
    QTest::addColumn<int>("alteredRead");
    // The errno the failing call gives; 0 in the row where all calls succeed and only the data is
    // wrong.
    QTest::addColumn<int>("error");
    QTest::addColumn<Holds>("holds");
    QTest::addColumn<bool>("asItWas"); // the message says the file is as it was, else names the bytes
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("sameTable"); // the layout is the one read from the file
    const QList<int> none;
    const QString putBack =
        QStringLiteral("The old bytes were written back and synced: the file is as it was.");
    const QString nothing = QStringLiteral("Nothing was written: the file is as it was.");
    const QString alsoFailed = QStringLiteral("Putting the old bytes back failed too");

    QTest::newRow("reading the old table fails") << QList<int>{1} << none << none << 0 << none << 0 << EIO
                                                 << Holds::OldTable << true << nothing << false;
    QTest::newRow("the length check fails") << none << QList<int>{2} << none << 0 << none << 0 << EIO
                                            << Holds::OldTable << true << nothing << false;
    QTest::newRow("the write fails") << none << none << QList<int>{1} << 0 << none << 0 << EIO
                                     << Holds::OldTable << true << nothing << false;
    QTest::newRow("the disk is full") << none << none << QList<int>{1} << 0 << none << 0 << ENOSPC
                                      << Holds::OldTable << true << nothing << false;
    // Write 1 takes 20 bytes and write 2, for the rest, fails. Write 3 then puts the old bytes
    // back.
    QTest::newRow("a short write, the rest fails, put back")
        << none << none << QList<int>{2} << 1 << none << 0 << ENOSPC << Holds::OldTable << true << putBack
        << false;
    // Write 3, the one that puts the old bytes back, fails as well, so the 20 new bytes stay in
    // the file.
    QTest::newRow("a short write, the rest fails and so does putting back")
        << none << none << QList<int>{2, 3} << 1 << none << 0 << EIO << Holds::NewFirst20 << false
        << alsoFailed << false;
    // The save's own sync is never reached, so sync 1 is the one after putting back. The file
    // already reads as the old table, but without the sync the message may not promise that.
    QTest::newRow("a short write, the rest fails, putting back is not synced")
        << none << none << QList<int>{2} << 1 << QList<int>{1} << 0 << EIO << Holds::OldTable << false
        << alsoFailed << false;
    QTest::newRow("the sync fails, put back") << none << none << none << 0 << QList<int>{1} << 0 << EIO
                                              << Holds::OldTable << true << putBack << false;
    // Write 1 takes the whole span here, so write 2 is already the putting back.
    QTest::newRow("the sync fails and so does writing back")
        << none << none << QList<int>{2} << 0 << QList<int>{1} << 0 << EIO << Holds::NewTable << false
        << alsoFailed << false;
    QTest::newRow("the sync fails, and again after writing back")
        << none << none << none << 0 << QList<int>{1, 2} << 0 << EIO << Holds::OldTable << false << alsoFailed
        << false;
    // The write and the sync have gone through by now, and the old bytes are not put back: the new
    // table stays, and the message names the bytes that may have changed.
    QTest::newRow("the second length check fails")
        << none << QList<int>{3} << none << 0 << none << 0 << EIO << Holds::NewTable << false
        << QStringLiteral("Cannot examine") << false;
    QTest::newRow("reading back fails")
        << QList<int>{2} << none << none << 0 << none << 0 << EIO << Holds::NewTable << false
        << QStringLiteral("Cannot read byte 237758") << false;
    // No call fails, so only comparing the bytes read back with those written can reveal this.
    // With error 0 the test looks for no system text.
    QTest::newRow("reading back gives other bytes")
        << none << none << none << 0 << none << 2 << 0 << Holds::NewTable << false
        << QStringLiteral("gave other bytes than were written, at offsets 237758:") << false;
    // Old and new bytes are equal, so there is nothing to put back and the file is as it was in
    // spite of the failed sync.
    QTest::newRow("the sync fails on a save that changes nothing")
        << none << none << none << 0 << QList<int>{1} << 0 << EIO << Holds::OldTable << true
        << QStringLiteral("The bytes written equal the old ones: the file is as it was.") << true;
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
    // With the layout taken from the file itself, after equals before.
    if (sameTable)
        QVERIFY(ReadLayout(nativePath(file), layout).ok());
    const QByteArray after = expectedAfterWrite(before, layout);

    support::FaultyCalls calls;
    calls.failingReads = {failingReads.begin(), failingReads.end()};
    calls.failingFstats = {failingFstats.begin(), failingFstats.end()};
    calls.failingWrites = {failingWrites.begin(), failingWrites.end()};
    calls.failingSyncs = {failingSyncs.begin(), failingSyncs.end()};
    calls.shortWrite = shortWrite;
    // The same 20 stands in Holds::NewFirst20, in the expected file and in written below; they
    // must change together.
    calls.shortWriteBytes = 20;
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
    // The first 20 bytes of the span are record 0 with its 16 bytes and the first four bytes of
    // record 1.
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
        // After a short write only offsets 237758 to 237777 can be named. Bytes whose old and new
        // values happen to agree must not be named.
        QCOMPARE(offsetsNamedIn(message), differingAmong(before, after, start, written));
        // Two empty sets would compare equal above, so a message whose offsets cannot be read out
        // has to fail here.
        QVERIFY(!offsetsNamedIn(message).isEmpty());
    }
}

void tst_WriteLayout::killedSaveLeavesOneWholeTable_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("table"); // "old", "new" or "either"
    QTest::newRow("before the first write") << QStringLiteral("write") << 1 << QStringLiteral("old");
    // A save that needs a single write never gets to a second one and simply finishes. Both
    // outcomes pass as long as the table is whole; the row catches a save split into several
    // writes.
    QTest::newRow("before a second write") << QStringLiteral("write") << 2 << QStringLiteral("either");
    QTest::newRow("before a fifth write") << QStringLiteral("write") << 5 << QStringLiteral("either");
    // A save changes at most 44 bytes, 4 records with one class byte and five coordinate pairs
    // each. Written one byte at a time, the table would be torn here with a single byte missing.
    QTest::newRow("before a 44th write") << QStringLiteral("write") << 44 << QStringLiteral("either");
    // Killing a process does not discard what it has already written, so the file reads as the new
    // table even without the sync.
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
    // Computed in advance with the formula of layout A, as the killed probe cannot report what it
    // meant to write.
    const QByteArray after = expectedAfterWrite(before, probeLayout(false));

    QProcess probe;
    probe.start(QStringLiteral(LAYOUT_PROBE), {QStringLiteral("pause"), file, call, QString::number(number)});
    QVERIFY(probe.waitForStarted());
    // Paused (and then killed), or done because the save made no such call.
    const bool paused = printed(probe, "paused");
    if (paused)
        probe.kill();
    // waitForFinished() returns false for a process that has already ended, so the state is asked
    // first.
    QVERIFY(probe.state() == QProcess::NotRunning || probe.waitForFinished());
    // A probe that ended without pausing must have saved successfully; otherwise its failure would
    // pass for an untouched old table.
    if (!paused) {
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
    }
    // In these rows the exact moment matters: without the pause there, the comparison below would
    // say nothing about it.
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
    // The file is not reset between rounds. That works because A and B both set all 44 bytes a
    // save can change, so saving over any of these three tables gives the same A or B again.
    const QByteArray tables[3] = {tableOf(before), tableOf(expectedAfterWrite(before, probeLayout(false))),
                                  tableOf(expectedAfterWrite(before, probeLayout(true)))};
    QRandomGenerator random(15);
    for (int round = 0; round < 12; ++round) {
        QProcess probe;
        probe.start(QStringLiteral(LAYOUT_PROBE), {QStringLiteral("alternate"), file});
        QVERIFY(probe.waitForStarted());
        // Waiting for this word keeps the kill from falling into the start of the program, before
        // any save.
        QVERIFY(printed(probe, "saving"));
        QCOMPARE(probe.state(), QProcess::Running);
        // A delay of 0 to 24 milliseconds; bounded() leaves out its upper limit.
        QTest::qSleep(int(random.bounded(25)));
        probe.kill();
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit); // killed while saving, never stopped by a failure

        const QByteArray now = readFile(file);
        QCOMPARE(now.size(), before.size());
        // Everything before and after the table must still equal the original, however many saves
        // were made before the kill.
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
    // newLength is what the other program sets, lengthAfter what the file has once the save has
    // returned; they differ where the save's write lengthens the file again.
    QTest::addColumn<qint64>("newLength");
    QTest::addColumn<qint64>("lengthAfter");
    QTest::addColumn<QString>("says");
    QTest::newRow("shortened before the length check")
        << false << qint64(1000) << qint64(1000)
        << QStringLiteral(
               "was shortened while saving: it is now 1000 bytes long, the table needs 237822 bytes. "
               "Nothing was written: the file is as it was.");
    // The cut falls inside the table and leaves 237800 - 237758 = 42 of its 64 bytes; the whole
    // table has to fit, not just its start.
    QTest::newRow("shortened into the table before the length check")
        << false << qint64(237800) << qint64(237800) << QStringLiteral("it is now 237800 bytes long");
    // What no check can prevent: the write after the last check lengthens the file again. It is told.
    QTest::newRow("shortened between the length check and the write")
        << true << qint64(237800) << qint64(237822)
        << QStringLiteral(
               "changed while saving, from 262160 to 237822 bytes: another program is changing the "
               "file.");
    // 100 bytes are added at the end. The table is untouched by that, but a changed length still
    // counts as a failed save.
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
    // Called with the number of the call about to be made and acts on one of them only, so the
    // length is changed once. A QCOMPARE that fails in here leaves just the lambda: the failure is
    // recorded, but the save goes on.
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
        // The length check comes before the first write, so a file found too short is not written
        // to at all.
        QCOMPARE(calls.writes, 0);
        // What is left is the original cut at the new length, neither filled up nor lengthened by
        // the save.
        QCOMPARE(now, before.left(qsizetype(newLength)));
    } else {
        // The write went through; everything before the table is as it was.
        QCOMPARE(tableOf(now), tableOf(expectedAfterWrite(before, distinctLayout())));
        QCOMPARE(now.left(qsizetype(CharacterSelectTable::Offset)),
                 before.left(qsizetype(CharacterSelectTable::Offset)));
    }
}

// Creates a QCoreApplication, enough for QProcess and needing no display. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_WriteLayout)
#include "tst_writelayout.moc"
