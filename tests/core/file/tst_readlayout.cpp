// Reading the table out of real files, and the files the reader must turn away.
#include "FaultyCalls.h"
#include "RomFixture.h"

#include "ReadLayout.h"
#include "TableFieldOrder.h"

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;

using namespace support;

Q_DECLARE_METATYPE(std::optional<CharacterClass>)

namespace {

QByteArray romWithSampleTable()
{
    return withSampleTable(QByteArray(RomSize, '\0'));
}

} // namespace

class tst_ReadLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void readsTheSampleTable();
    void readsFieldsAtTheirOffsets();
    void classBytes_data();
    void classBytes();
    void secondFileReplacesEveryPosition();
    void leavesTheFileAlone();
    void pathsWithSpacesAndNonAscii();
    void refusesFiles_data();
    void refusesFiles();
    void refusesFileWithoutReadPermission();
    void readsAWriteProtectedFile();
    void opensForReadingOnly();
    void inesSignature_data();
    void inesSignature();
    void sampleLayoutIsTheSampleTable();
    void startTableIsTheSampleTable();
    void snapshotIsWhatWasRead();
    void fileOnDescriptorZero();
    void messagesQuoteThePath_data();
    void messagesQuoteThePath();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_ReadLayout::readsTheSampleTable()
{
    QVERIFY(writeFile(path(QStringLiteral("game.nes")), romWithSampleTable()));
    ScreenLayout layout;
    const LayoutResult result = ReadLayout(nativePath(path(QStringLiteral("game.nes"))), layout);
    QVERIFY2(result.ok(), result.error().c_str());

    const CanvasPosition expected[20] = {
        {56, 56}, {168, 56}, {56, 152}, {168, 152}, // sprites, pixels
        {40, 56}, {152, 56}, {40, 152}, {152, 152}, // cursors, pixels
        {24, 24}, {136, 24}, {24, 120}, {136, 120}, // boxes, tiles
        {32, 40}, {144, 40}, {32, 136}, {144, 136}, // class titles, tiles
        {48, 88}, {160, 88}, {48, 184}, {160, 184}, // name fields, tiles
    };
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(layout.positions[i].x, expected[i].x);
        QCOMPARE(layout.positions[i].y, expected[i].y);
    }
    QCOMPARE(layout.classes[0], std::optional(CharacterClass::Fighter));
    QCOMPARE(layout.classes[1], std::optional(CharacterClass::Thief));
    QCOMPARE(layout.classes[2], std::optional(CharacterClass::BlackBelt));
    QCOMPARE(layout.classes[3], std::optional(CharacterClass::RedMage));
}

// Each object gets the two bytes of its own fields, converted with its own unit: a file whose every field
// holds a different value shows any mix-up of offsets or units.
void tst_ReadLayout::readsFieldsAtTheirOffsets()
{
    QByteArray rom = randomBytes(RomSize, 7);
    for (int i = 0; i < 20; ++i) {
        putByte(rom, ScreenObject(i).xOffset(), 10 + i);
        putByte(rom, ScreenObject(i).yOffset(), 100 + i);
    }
    putByte(rom, CharacterSelectTable::recordStart(0), 3);
    putByte(rom, ScreenObject(0).xOffset(), 40);
    putByte(rom, ScreenObject(0).yOffset(), 72);
    putByte(rom, ScreenObject(8).xOffset(), 2);
    putByte(rom, ScreenObject(8).yOffset(), 3);
    putByte(rom, ScreenObject(19).xOffset(), 255);
    QVERIFY(writeFile(path(QStringLiteral("fields.nes")), rom));

    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(path(QStringLiteral("fields.nes"))), layout).ok());
    QCOMPARE(layout.classes[0], std::optional(CharacterClass::RedMage));
    QCOMPARE(layout.positions[0], (CanvasPosition{40, 72}));
    QCOMPARE(layout.positions[8], (CanvasPosition{16, 24}));
    QCOMPARE(layout.positions[19].x, 2040.0f);
    for (int i = 1; i < 20; ++i) {
        if (i == 8)
            continue;
        const float factor = i < 8 ? 1.0f : 8.0f;
        if (i != 19)
            QCOMPARE(layout.positions[i].x, factor * float(10 + i));
        QCOMPARE(layout.positions[i].y, factor * float(100 + i));
    }
}

void tst_ReadLayout::classBytes_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<std::optional<CharacterClass>>("before");
    QTest::addColumn<std::optional<CharacterClass>>("after");
    const std::optional<CharacterClass> none;
    QTest::newRow("0 Fighter") << 0 << none << std::optional(CharacterClass::Fighter);
    QTest::newRow("1 Theif") << 1 << none << std::optional(CharacterClass::Thief);
    QTest::newRow("4 replaces a class")
        << 4 << std::optional(CharacterClass::BlackMage) << std::optional(CharacterClass::WhiteMage);
    QTest::newRow("5 Black Mage") << 5 << none << std::optional(CharacterClass::BlackMage);
    QTest::newRow("6 keeps empty") << 6 << none << none;
    QTest::newRow("7 keeps Fighter") << 7 << std::optional(CharacterClass::Fighter)
                                     << std::optional(CharacterClass::Fighter);
    QTest::newRow("9 keeps Black Mage")
        << 9 << std::optional(CharacterClass::BlackMage) << std::optional(CharacterClass::BlackMage);
    QTest::newRow("255 keeps empty") << 255 << none << none;
}

void tst_ReadLayout::classBytes()
{
    QFETCH(int, byte);
    QFETCH(std::optional<CharacterClass>, before);
    QFETCH(std::optional<CharacterClass>, after);
    QByteArray rom = romWithSampleTable();
    putByte(rom, CharacterSelectTable::recordStart(2), byte);
    QVERIFY(writeFile(path(QStringLiteral("class.nes")), rom));

    ScreenLayout layout;
    layout.classes[2] = before;
    layout.classes[1] = CharacterClass::WhiteMage;
    QVERIFY(ReadLayout(nativePath(path(QStringLiteral("class.nes"))), layout).ok());
    QCOMPARE(layout.classes[2], after);
    QCOMPARE(layout.classes[1], std::optional(CharacterClass::Thief)); // its neighbour is read as usual
}

void tst_ReadLayout::secondFileReplacesEveryPosition()
{
    QVERIFY(writeFile(path(QStringLiteral("a.nes")), romWithSampleTable()));
    ScreenLayout layout;
    for (int i = 0; i < 20; ++i)
        layout.positions[i] = {-1000.5f, 5000.25f}; // what the user dragged around before the second load
    QVERIFY(ReadLayout(nativePath(path(QStringLiteral("a.nes"))), layout).ok());
    ScreenLayout fromFresh;
    QVERIFY(ReadLayout(nativePath(path(QStringLiteral("a.nes"))), fromFresh).ok());
    QCOMPARE(layout.positions, fromFresh.positions);
}

void tst_ReadLayout::leavesTheFileAlone()
{
    const QString file = path(QStringLiteral("not-a-rom.bin"));
    const QByteArray bytes = randomBytes(CharacterSelectTable::End, 11); // just long enough, no iNES header
    QVERIFY(writeFile(file, bytes));
    const QDateTime oldTime = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(oldTime, QFileDevice::FileModificationTime));
    }
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    QCOMPARE(readFile(file), bytes);
    QCOMPARE(QFileInfo(file).lastModified().toSecsSinceEpoch(), oldTime.toSecsSinceEpoch());
}

void tst_ReadLayout::pathsWithSpacesAndNonAscii()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Mes ROMs à moi")));
    const QString file = path(QStringLiteral("Mes ROMs à moi/ファイナル ファンタジー (J).nes"));
    QVERIFY(writeFile(file, romWithSampleTable()));
    ScreenLayout layout;
    const LayoutResult result = ReadLayout(nativePath(file), layout);
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(layout.positions[1], (CanvasPosition{168, 56}));
}

void tst_ReadLayout::refusesFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size"); // -1: missing, -2: a folder, -3: a FIFO
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("gone.nes") << -1 << systemText(ENOENT);
    QTest::newRow("folder") << QStringLiteral("roms.nes") << -2 << QStringLiteral("is a folder");
    QTest::newRow("fifo") << QStringLiteral("pipe.nes") << -3 << QStringLiteral("is not a regular file");
    QTest::newRow("empty") << QStringLiteral("empty.nes") << 0
                           << QStringLiteral("it is 0 bytes long, the table needs 237822 bytes");
    QTest::newRow("one byte short") << QStringLiteral("short.nes") << 237821
                                    << QStringLiteral(
                                           "it is 237821 bytes long, the table needs 237822 bytes");
}

void tst_ReadLayout::refusesFiles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, reason);
    const QString file = path(name);
    if (size == -2)
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    else if (size == -3)
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (size >= 0)
        QVERIFY(writeFile(file, randomBytes(size, 3)));

    ScreenLayout layout;
    layout.positions[5] = {12.25f, -3.5f};
    layout.classes[3] = CharacterClass::WhiteMage;
    const ScreenLayout before = layout;
    const LayoutResult result = ReadLayout(nativePath(file), layout);
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(layout == before);
    if (size == -1)
        QVERIFY(!QFileInfo::exists(file));
}

void tst_ReadLayout::refusesFileWithoutReadPermission()
{
    // The probe runs as an unprivileged user when the tests run as root; the folder stays open to it.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
    const QString file = path(QStringLiteral("locked.nes"));
    QVERIFY(writeFile(file, romWithSampleTable()));
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));

    const ProbeRun run = runProbe({QStringLiteral("read"), file}, true);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(systemText(EACCES)), qPrintable(run.output));
    QVERIFY2(run.output.contains(file), qPrintable(run.output));
}

// A write-protected ROM (or one on a read-only medium) loads: the reader asks for nothing but reading.
// As root the probe runs as an unprivileged user, for whom the file's mode counts.
void tst_ReadLayout::readsAWriteProtectedFile()
{
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
    const QString file = path(QStringLiteral("write-protected.nes"));
    const QByteArray rom = romWithSampleTable();
    QVERIFY(writeFile(file, rom));
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther)); // 0444

    const ProbeRun run = runProbe({QStringLiteral("read"), file}, true);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.startsWith(QStringLiteral("56 56\n168 56\n")), qPrintable(run.output));
    QCOMPARE(readFile(file), rom);
}

// The same through the file calls, which holds wherever the tests run: one open, for reading only, and
// no write or sync.
void tst_ReadLayout::opensForReadingOnly()
{
    const QString file = path(QStringLiteral("read-only.nes"));
    QVERIFY(writeFile(file, romWithSampleTable()));
    for (bool withSnapshot : {false, true}) {
        support::FaultyCalls calls;
        ScreenLayout layout;
        TableSnapshot seen;
        const LayoutResult result = withSnapshot ? ReadLayout(nativePath(file), layout, seen, calls)
                                                 : ReadLayout(nativePath(file), layout, calls);
        QVERIFY2(result.ok(), result.error().c_str());
        QCOMPARE(calls.openFlags.size(), size_t(1));
        QCOMPARE(calls.openFlags[0] & O_ACCMODE, O_RDONLY);
        QCOMPARE(calls.openFlags[0] & (O_CREAT | O_TRUNC), 0);
        QCOMPARE(calls.writes, 0);
        QCOMPARE(calls.syncs, 0);
    }
}

void tst_ReadLayout::inesSignature_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("hasSignature");
    QTest::newRow("iNES header") << QByteArray("NES\x1a\x10\x00\x12\x00", 8) << true;
    QTest::newRow("signature alone") << QByteArray("NES\x1a", 4) << true;
    QTest::newRow("zeros: a bare dump") << QByteArray(16, '\0') << false;
    QTest::newRow("last byte wrong") << QByteArray("NES\x00", 4) << false;
    QTest::newRow("lower case") << QByteArray("nes\x1a", 4) << false;
    QTest::newRow("one byte late") << QByteArray("\x00NES\x1a", 5) << false;
}

// The reader says whether the file begins with the iNES signature, and reads the table the same either
// way. The first four bytes are the only ones outside the table that it reads.
void tst_ReadLayout::inesSignature()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, hasSignature);
    QByteArray rom = romWithSampleTable();
    rom.replace(0, start.size(), start);
    const QString file = path(QStringLiteral("signed.nes"));
    QVERIFY(writeFile(file, rom));

    ScreenLayout plain, withSignature;
    TableSnapshot seen;
    seen.hasInesSignature = !hasSignature;
    QVERIFY(ReadLayout(nativePath(file), plain).ok());
    QVERIFY(ReadLayout(nativePath(file), withSignature, seen).ok());
    QCOMPARE(seen.hasInesSignature, hasSignature);
    QVERIFY(withSignature == plain);
    QCOMPARE(withSignature.positions[0], (CanvasPosition{56, 56}));
}

// The places the window starts from are the sample table's, as the reader reads them from it.
void tst_ReadLayout::sampleLayoutIsTheSampleTable()
{
    const QString file = path(QStringLiteral("game.nes"));
    QVERIFY(writeFile(file, romWithSampleTable()));
    ScreenLayout read;
    QVERIFY(ReadLayout(nativePath(file), read).ok());
    QVERIFY(sampleLayout() == read);
}

// The built-in table the editor starts from and the sample ROM is made of is the tests' copy, all 64
// bytes, bytes 1 to 5 of every record included; and the catalogue has twenty objects, two bytes each,
// which with the four class bytes are the 44 bytes the editor reads and writes, each once.
void tst_ReadLayout::startTableIsTheSampleTable()
{
    for (int i = 0; i < CharacterSelectTable::Size; ++i)
        QVERIFY2(CharacterSelectTable::SampleTable[std::size_t(i)] == SampleTable[i],
                 qPrintable(QString::number(i)));
    QCOMPARE(ScreenObject::Count, 20);
    QCOMPARE(ScreenLayout().positions.size(), std::size_t(20));
    QSet<qint64> offsets;
    for (const auto* order : {&readFieldOrder(), &writeFieldOrder()}) {
        offsets.clear();
        for (const TableField& field : *order) {
            const qint64 inRecord = (field.offset - CharacterSelectTable::Offset) % 16;
            QVERIFY2(field.offset >= CharacterSelectTable::Offset && field.offset < CharacterSelectTable::End,
                     qPrintable(QString::number(field.offset)));
            QVERIFY2(inRecord == 0 || inRecord >= 6, qPrintable(QString::number(field.offset)));
            offsets.insert(field.offset);
        }
        QCOMPARE(offsets.size(), 44);
    }
}

// What the reader hands back for a later Save: the open file's device and inode, the 64 bytes as they
// are in the file, and the signature.
void tst_ReadLayout::snapshotIsWhatWasRead()
{
    const QString file = path(QStringLiteral("snapshot.nes"));
    const QByteArray rom = withInesHeader(randomBytes(RomSize, 22));
    QVERIFY(writeFile(file, rom));
    const QString link = path(QStringLiteral("link.nes"));
    QVERIFY(QFile::link(file, link));
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
    ScreenLayout layout;
    TableSnapshot seen;
    QVERIFY(ReadLayout(nativePath(link), layout, seen).ok());
    QCOMPARE(seen.identity.device, std::uint64_t(info.st_dev));
    QCOMPARE(seen.identity.inode, std::uint64_t(info.st_ino));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(seen.table.data()), qsizetype(seen.table.size())),
             rom.mid(qsizetype(CharacterSelectTable::Offset), CharacterSelectTable::Size));
    QVERIFY(seen.hasInesSignature);

    TableSnapshot other = seen;
    QVERIFY(seen.charactersDifferingFrom(other).empty());
    other.table[17] ^= 1; // byte 1 of character 2, which the editor does not use
    other.table[63] ^= 1; // the last byte of character 4
    QCOMPARE(seen.charactersDifferingFrom(other), (std::vector<int>{1, 3}));
    other.table[0] ^= 1;
    QCOMPARE(other.charactersDifferingFrom(seen), (std::vector<int>{0, 1, 3}));
}

// Started with standard input closed, the program's file gets descriptor 0: the reader uses it like any
// other and closes it, and only it.
void tst_ReadLayout::fileOnDescriptorZero()
{
    const QString file = path(QStringLiteral("zero.nes"));
    QVERIFY(writeFile(file, romWithSampleTable()));
    support::StandardInputClosed closed;
    QVERIFY(closed.isValid());
    support::FaultyCalls calls;
    ScreenLayout layout;
    const LayoutResult result = ReadLayout(nativePath(file), layout, calls);
    const bool zeroStillOpen = closed.restore();
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(calls.openedFds, std::vector<int>{0});
    QCOMPARE(calls.closedFds, std::vector<int>{0});
    QVERIFY(!zeroStillOpen);
    QVERIFY(layout == sampleLayout());
    // A failure after the open, where the file is closed on the way out (by the destructor): descriptor 0
    // is closed as well.
    support::StandardInputClosed closedAgain;
    QVERIFY(closedAgain.isValid());
    support::FaultyCalls failing;
    failing.failingFstats = {1};
    ScreenLayout untouched;
    const bool failed = !ReadLayout(nativePath(file), untouched, failing).ok();
    QVERIFY(!closedAgain.restore());
    QVERIFY(failed);
    QCOMPARE(failing.openedFds, std::vector<int>{0});
    QCOMPARE(failing.closedFds, std::vector<int>{0});
}

void tst_ReadLayout::messagesQuoteThePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size"); // -1: missing
    QTest::addColumn<QString>("message");
    QTest::newRow("one character, missing")
        << QStringLiteral("x") << -1 << QStringLiteral("Cannot open \"x\": %1.").arg(systemText(ENOENT));
    QTest::newRow("one character, too short")
        << QStringLiteral("y") << 5
        << QStringLiteral("\"y\" is too short to hold the character select table: it is 5 bytes long, the "
                          "table needs 237822 bytes.");
    QTest::newRow("quotes in the name")
        << QStringLiteral("a \"b\".nes") << 0
        << QStringLiteral("\"a \"b\".nes\" is too short to hold the character select table: it is 0 bytes "
                          "long, the table needs 237822 bytes.");
}

// The whole message, as the user reads it: the path between double quotes, even a path of one character.
void tst_ReadLayout::messagesQuoteThePath()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, message);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    if (size >= 0)
        QVERIFY(writeFile(name, randomBytes(size, 23)));
    ScreenLayout layout;
    const LayoutResult result = ReadLayout(nativePath(name), layout);
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromStdString(result.error()), message);
}

QTEST_GUILESS_MAIN(tst_ReadLayout)
#include "tst_readlayout.moc"
