// What a Load reads of a ROM file, with one open and one read: the file's identity, its table and
// signature, the header and the program banks the preview draws from, and the fingerprint Export
// recognises the file by; the files it turns away and the faults of its calls.
#include "FaultyCalls.h"
#include "RomFixture.h"

#include "Crc32.h"
#include "LoadedRom.h"

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace corvane;
using namespace support;

namespace {

// Makes a deep copy of the span, so a result compares directly with the QByteArray slices the
// tests cut from their own data.
QByteArray bytesOf(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

// The tests write a file, load it through LoadedRom::read and compare the outcome with the bytes
// they wrote. Where the system calls themselves matter, a FaultyCalls is passed in to log them or
// to make chosen ones fail; the other tests leave that argument out.
class tst_LoadedRom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each data row, so a missing temporary directory fails the row here
    // and not in a misleading file error later.
    void init() { QVERIFY(m_dir.isValid()); }
    void holdsWhatTheFileHolds_data();
    void holdsWhatTheFileHolds();
    void largeFileIsReadInPart_data();
    void largeFileIsReadInPart();
    void refusesFiles_data();
    void refusesFiles();
    void faults_data();
    void faults();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // One directory serves all tests and rows, and files stay in it from row to row. That is why
    // the tests use different file names.
    QTemporaryDir m_dir;
};

void tst_LoadedRom::holdsWhatTheFileHolds_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("header");
    QTest::newRow("an iNES image of the game's size") << int(RomSize) << true;
    QTest::newRow("a bare dump") << int(RomSize) << false;
    // The shortest file that loads. The table is complete, but the program banks stop at the end
    // of the file.
    QTest::newRow("just the table's end: part of the banks") << int(CharacterSelectTable::End) << true;
    // The extra 70000 bytes must appear in the fingerprint's size and CRC but not in the program
    // banks.
    QTest::newRow("longer than the banks") << int(RomSize) + 70000 << true;
}

// Reached through a symbolic link: the identity is the file's, the bytes are the file's, and the one
// look is an open for reading, one fstat and one read of the whole file, closed again.
void tst_LoadedRom::holdsWhatTheFileHolds()
{
    QFETCH(int, size);
    QFETCH(bool, header);
    QByteArray bytes = randomBytes(size, 31);
    // The header must not change the length, since the fingerprint's size is compared with the
    // row's size below. Without a header the first four bytes are zeroed, so random data cannot
    // happen to form the signature.
    if (header)
        bytes = withInesHeader(bytes);
    else
        bytes.replace(0, 4, QByteArray(4, '\0'));
    const QString file = path(QStringLiteral("rom.nes"));
    QVERIFY(writeFile(file, bytes));
    const QString link = path(QStringLiteral("link.nes"));
    // The link is left over from the previous row, and QFile::link fails if the name already
    // exists. Removing it leaves its target alone.
    QFile::remove(link);
    QVERIFY(QFile::link(file, link));
    struct stat info
    {
    };
    // Taken from the target, whose inode differs from the link's own, so the comparison below
    // shows that the load followed the link.
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);

    FaultyCalls calls;
    LoadedRom rom;
    const LayoutResult read = LoadedRom::read(nativePath(link), rom, calls);
    QVERIFY2(read, read.error().c_str());
    QCOMPARE(rom.seen().identity.device, std::uint64_t(info.st_dev));
    QCOMPARE(rom.seen().identity.inode, std::uint64_t(info.st_ino));
    QCOMPARE(bytesOf(rom.table()), bytes.mid(qsizetype(CharacterSelectTable::Offset), 64));
    QCOMPARE(rom.hasInesSignature(), header);
    QCOMPARE(bytesOf(rom.header()), bytes.left(16));
    // left() returns the whole array when it is shorter than the image, so the same line also
    // covers the row whose file ends inside the banks.
    QCOMPARE(bytesOf(rom.program()), bytes.left(qsizetype(LoadedRom::ProgramImageSize)));
    QVERIFY(rom.fingerprint());
    QCOMPARE(rom.fingerprint()->size, std::int64_t(size));
    QCOMPARE(rom.fingerprint()->crc, crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                     std::size_t(bytes.size()))));
    QVERIFY(rom.fingerprint()->table == rom.table());
    QVERIFY(rom.fingerprintProblem().empty());

    // The exact sequence is the requirement: a second pread to look for the end of the file, or a
    // second open for the fingerprint, would fail here.
    QCOMPARE(calls.log, (std::vector<std::string>{"open", "fstat", "pread", "close"}));
    // The access mode is a field and not a flag, and O_RDONLY is commonly 0, so it has to be
    // masked out and compared.
    QCOMPARE(calls.openFlags[0] & O_ACCMODE, O_RDONLY);
    QCOMPARE(calls.openFlags[0] & (O_CREAT | O_TRUNC), 0);
    QCOMPARE(readFile(file), bytes);
}

void tst_LoadedRom::largeFileIsReadInPart_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("whole");
    QTest::newRow("16 MiB: taken whole") << qint64(RomImage::MaxSize) << true;
    QTest::newRow("one byte more: the banks only") << qint64(RomImage::MaxSize) + 1 << false;
    // The cast comes before the shift because 1 << 40 would overflow an int.
    QTest::newRow("a terabyte") << (qint64(1) << 40) << false;
}

// A file larger than Export takes whole loads at once: only the header and the banks are read, and the
// loaded ROM says why it has no fingerprint.
void tst_LoadedRom::largeFileIsReadInPart()
{
    QFETCH(qint64, size);
    QFETCH(bool, whole);
    const QByteArray start = withInesHeader(randomBytes(RomSize, 32));
    const QString file = path(QStringLiteral("large.nes"));
    QVERIFY(writeFile(file, start));
    if (!QFile::resize(file, size)) // sparse: the rest is a hole
        QSKIP("this file system cannot hold a sparse file of that size");

    LoadedRom rom;
    const LayoutResult read = LoadedRom::read(nativePath(file), rom);
    QVERIFY2(read, read.error().c_str());
    // Bytes past the banks are zeros from the hole; equality with start shows that none of them
    // got into the program image, in either case.
    QCOMPARE(bytesOf(rom.program()), start);
    // The limit is inclusive: 16777216 bytes still give a fingerprint, 16777217 do not.
    QCOMPARE(bool(rom.fingerprint()), whole);
    if (whole) {
        QCOMPARE(rom.fingerprint()->size, std::int64_t(size));
        QVERIFY(rom.fingerprintProblem().empty());
    } else {
        QCOMPARE(QString::fromStdString(rom.fingerprintProblem()),
                 QStringLiteral("\"%1\" is %2 bytes long: only a ROM image of at most 16777216 bytes is "
                                "taken whole, for a patch or a copy to play.")
                     .arg(file)
                     .arg(size));
    }
}

void tst_LoadedRom::refusesFiles_data()
{
    // The messages keep their %1 open, because the full path is known only once the test has the
    // temporary directory.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size"); // -1: missing, -2: a folder
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QStringLiteral("gone.nes") << -1
                             << QStringLiteral("Cannot open \"%1\": ") + systemText(ENOENT) +
                                    QLatin1Char('.');
    QTest::newRow("folder") << QStringLiteral("roms.nes") << -2
                            << QStringLiteral("\"%1\" is a folder, not a ROM file.");
    // 237821 is one below the smallest accepted length, which pins the boundary from the other
    // side.
    QTest::newRow("one byte short") << QStringLiteral("short.nes") << 237821
                                    << QStringLiteral("\"%1\" is too short to hold the character select "
                                                      "table: it is 237821 bytes long, the table needs "
                                                      "237822 bytes.");
}

void tst_LoadedRom::refusesFiles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, message);
    const QString file = path(name);
    // A size of -1 matches neither branch, so nothing is created and the open itself has to fail.
    if (size == -2)
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    else if (size >= 0)
        QVERIFY(writeFile(file, randomBytes(size, 33)));
    LoadedRom rom;
    const LayoutResult read = LoadedRom::read(nativePath(file), rom);
    QVERIFY(!read);
    QCOMPARE(QString::fromStdString(read.error()), message.arg(file));
    // The refused load started from an empty LoadedRom and must leave it empty; faults() checks
    // the same for one that already holds a ROM.
    QVERIFY(rom.program().empty());
}

void tst_LoadedRom::faults_data()
{
    // Calls are numbered from 1, and the read lists share one numbering: the second row's {1,
    // 1000} makes read 1 return only 1000 bytes.
    QTest::addColumn<QList<int>>("failingReads");
    QTest::addColumn<QList<int>>("interruptedReads");
    QTest::addColumn<QList<int>>("shortReads"); // pairs: read number, bytes it gives
    QTest::addColumn<QList<int>>("failingFstats");
    QTest::addColumn<QString>("says"); // empty: the read succeeds
    const QList<int> none;
    QTest::newRow("the read fails") << QList<int>{1} << none << none << none
                                    << QStringLiteral("Cannot read byte 0 of \"%1\": %2.");
    QTest::newRow("a short read, continued") << none << none << QList<int>{1, 1000} << none << QString();
    // Read 1 stops at 237800, short of the 237822 bytes the table needs, and read 2 fails. The
    // message must name the offset reached, not 0.
    QTest::newRow("a short read, then one that fails")
        << QList<int>{2} << none << QList<int>{1, 237800} << none
        << QStringLiteral("Cannot read byte 237800 of \"%1\": %2.");
    // Read 1 is interrupted, read 2 gives 5 bytes and read 3 is interrupted, so read 4 has to
    // continue from byte 5. An interruption must neither end the load nor move the offset.
    QTest::newRow("interrupted reads are made again")
        << none << QList<int>{1, 3} << QList<int>{2, 5} << none << QString();
    // Read 1 gives 1000 bytes and read 2 gives 0, which is how pread reports the end of the file.
    // The load must stop there with an error instead of asking again forever.
    QTest::newRow("the file was shortened meanwhile")
        << none << none << QList<int>{1, 1000, 2, 0} << none
        << QStringLiteral("\"%1\" ended before byte 1000: another program shortened it while it was read.");
    QTest::newRow("fstat fails") << none << none << none << QList<int>{1}
                                 << QStringLiteral("Cannot examine \"%1\": %2.");
}

// Every fault of a call: the message names the byte and the reason, the loaded ROM is left as it was,
// a read that falls short goes on where it stopped, and the descriptor is closed once.
void tst_LoadedRom::faults()
{
    QFETCH(QList<int>, failingReads);
    QFETCH(QList<int>, interruptedReads);
    QFETCH(QList<int>, shortReads);
    QFETCH(QList<int>, failingFstats);
    QFETCH(QString, says);
    const QByteArray bytes = withInesHeader(randomBytes(RomSize, 34));
    const QString file = path(QStringLiteral("faulty.nes"));
    QVERIFY(writeFile(file, bytes));
    // A different seed gives different contents, so a partly overwritten ROM cannot pass for the
    // old one.
    const QByteArray before = withInesHeader(randomBytes(RomSize, 35));
    const QString other = path(QStringLiteral("before.nes"));
    QVERIFY(writeFile(other, before));
    LoadedRom rom;
    // Loaded without the FaultyCalls, so the call numbers in the row count only from the load
    // under test.
    QVERIFY(LoadedRom::read(nativePath(other), rom));
    const TableSnapshot seenBefore = rom.seen();

    FaultyCalls calls;
    calls.failingReads = {failingReads.begin(), failingReads.end()};
    calls.interruptedReads = {interruptedReads.begin(), interruptedReads.end()};
    // Steps through the pairs; {1, 1000, 2, 0} becomes 1 -> 1000 and 2 -> 0.
    for (qsizetype i = 0; i + 1 < shortReads.size(); i += 2)
        calls.shortReads[shortReads[i]] = std::size_t(shortReads[i + 1]);
    calls.failingFstats = {failingFstats.begin(), failingFstats.end()};
    const LayoutResult read = LoadedRom::read(nativePath(file), rom, calls);
    if (says.isEmpty()) {
        QVERIFY2(read, read.error().c_str());
        QCOMPARE(bytesOf(rom.program()), bytes);
        QCOMPARE(bytesOf(rom.table()), bytes.mid(qsizetype(CharacterSelectTable::Offset), 64));
    } else {
        QVERIFY(!read);
        // Both values are filled in by a single arg() call, so a percent sign in the path is not
        // taken for a placeholder. The row about a shortened file has no %2 and leaves the system
        // text unused.
        QCOMPARE(QString::fromStdString(read.error()), says.arg(file, systemText(calls.error)));
        QCOMPARE(bytesOf(rom.program()), before);
        QVERIFY(rom.seen() == seenBefore);
    }
    // Equal lists mean that each descriptor was closed exactly once, on success and on failure
    // alike.
    QCOMPARE(calls.closedFds, calls.openedFds);
    // Asks the system as well as the log: F_GETFD gives -1 for a closed descriptor. This holds
    // only while nothing has opened another file since, because the number would be reused.
    for (int fd : calls.openedFds)
        QCOMPARE(::fcntl(fd, F_GETFD), -1);
}

QTEST_GUILESS_MAIN(tst_LoadedRom)
#include "tst_loadedrom.moc"
