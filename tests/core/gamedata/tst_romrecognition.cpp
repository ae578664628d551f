// Which ROMs the preview draws, and the one sentence for each it refuses; the address arithmetic its
// offsets are written in; and reading only the part of a file that holds the program.
#include "Crc32.h"
#include "LoadedRom.h"
#include "PreviewSource.h"
#include "PrgAddress.h"
#include "RomRecognition.h"
#include "SyntheticRom.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace corvane;
using namespace synthetic;

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

std::span<const std::uint8_t> programBanks(const std::vector<std::uint8_t>& rom)
{
    return std::span<const std::uint8_t>(rom).subspan(16, 16 * 0x4000);
}

// Sets the four bytes at file offset `at` so that the program banks' CRC-32 becomes `crc`, the textbook
// way: the CRC register is run forward up to those bytes and backward from the wanted end, and the four
// bytes are what joins the two.
void forceCrc(std::vector<std::uint8_t>& rom, std::size_t at, std::uint32_t crc)
{
    std::array<std::uint32_t, 256> table{};
    std::array<std::uint8_t, 256> byTopByte{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
        byTopByte[c >> 24] = std::uint8_t(n); // the top bytes of the table are all different
    }
    const std::size_t begin = 16, end = 16 + 16 * 0x4000;
    std::uint32_t forward = 0xFFFFFFFF;
    for (std::size_t i = begin; i < at; ++i)
        forward = (forward >> 8) ^ table[(forward ^ rom[i]) & 0xFF];
    std::uint32_t backward = crc ^ 0xFFFFFFFF;
    auto stepBack = [&](std::uint8_t byte) {
        const std::uint8_t k = byTopByte[backward >> 24];
        backward = ((backward ^ table[k]) << 8) | std::uint8_t(k ^ byte);
    };
    for (std::size_t i = end; i-- > at + 4;)
        stepBack(rom[i]);
    for (int i = 0; i < 4; ++i)
        stepBack(0);
    // Four bytes from a register are four zero bytes from the register with them XORed in.
    const std::uint32_t patch = backward ^ forward;
    for (std::size_t i = 0; i < 4; ++i)
        rom[at + i] = std::uint8_t(patch >> (8 * i));
}

} // namespace

class tst_RomRecognition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressArithmetic_data();
    void addressArithmetic();
    void headerRefusals_data();
    void headerRefusals();
    void crcVerdicts_data();
    void crcVerdicts();
    void everyAnchorCounts_data();
    void everyAnchorCounts();
    void movedTableRefused();
    void gameChecksumChecksTheCodeToo_data();
    void gameChecksumChecksTheCodeToo();
    void unfollowablePointersRefused_data();
    void unfollowablePointersRefused();
    void movedTablesFollowed();
    void tablesEndingAtABanksEnd_data();
    void tablesEndingAtABanksEnd();
    void junkInTheHeadersTail_data();
    void junkInTheHeadersTail();
    void readsOnlyTheProgramOfAHugeSparseFile();
    void shortFileGivesWhatItHolds();
    void vanishedFile();
};

// The disassembly annotates each routine and table with [$CPU :: 0xFILE]; the conversion must agree.
void tst_RomRecognition::addressArithmetic_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("cpu");
    QTest::addColumn<qint64>("file");
    QTest::newRow("the table") << 0x0E << 0xA0AE << qint64(0x3A0BE);
    QTest::newRow("sprite palettes") << 0x0F << 0xEBA5 << qint64(0x3EBB5);
    QTest::newRow("class palettes") << 0x0F << 0xECA4 << qint64(0x3ECB4);
    QTest::newRow("second pair table") << 0x0F << 0xF050 << qint64(0x3F060);
    QTest::newRow("border palette routine") << 0x0F << 0xEB29 << qint64(0x3EB39);
    QTest::newRow("menu graphics") << 0x09 << 0x8800 << qint64(0x24810);
    QTest::newRow("item name pointers") << 0x0A << 0xB700 << qint64(0x2B710);
    QTest::newRow("first byte of bank 0") << 0x00 << 0x8000 << qint64(0x10);
    QTest::newRow("last byte of the fixed bank") << 0x0F << 0xFFFF << qint64(0x4000F);
}

void tst_RomRecognition::addressArithmetic()
{
    QFETCH(int, bank);
    QFETCH(int, cpu);
    QFETCH(qint64, file);
    QCOMPARE(PrgAddress::fileOffset(bank, cpu), file);
    QVERIFY(PrgAddress::inWindow(bank, cpu));
    QVERIFY(!PrgAddress::inWindow(bank, bank == 0x0F ? 0xBFFF : 0xC000));
}

void tst_RomRecognition::headerRefusals_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no signature") << 0 << 0x4D << int(RomSize)
                                  << QStringLiteral("does not begin with an iNES header");
    QTest::newRow("8 program banks") << 4 << 8 << int(RomSize) << QStringLiteral("says 8 program banks");
    QTest::newRow("a character ROM bank")
        << 5 << 1 << int(RomSize) << QStringLiteral("says 1 character ROM banks");
    QTest::newRow("mapper 4") << 6 << 0x42 << int(RomSize) << QStringLiteral("says mapper 4 ");
    QTest::newRow("mapper 17 in flags 7") << 7 << 0x10 << int(RomSize) << QStringLiteral("says mapper 17 ");
    QTest::newRow("trainer") << 6 << 0x16 << int(RomSize) << QStringLiteral("512-byte trainer");
    QTest::newRow("one byte short") << 0 << 0x4E << int(RomSize - 1)
                                    << QStringLiteral("holds 262159 bytes, fewer than the 262,160");
    QTest::newRow("header only") << 0 << 0x4E << 16 << QStringLiteral("holds 16 bytes");
}

void tst_RomRecognition::headerRefusals()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, length);
    QFETCH(QString, reason);
    Rom rom = makeSyntheticRom();
    rom[std::size_t(offset)] = std::uint8_t(value);
    // Exactly as long as the file, so that a read past its end is one past the block the sanitizer sees.
    rom.bytes = std::vector<std::uint8_t>(rom.bytes.begin(), rom.bytes.begin() + length);
    const RomRecognition result = RomRecognition::recognise(rom.bytes);
    QCOMPARE(result.verdict(), RomRecognition::Verdict::Refused);
    const QString message = QString::fromStdString(result.message());
    QVERIFY2(message.contains(reason), qPrintable(message));
    // One sentence.
    QVERIFY2(message.endsWith(QLatin1Char('.')) && message.count(QStringLiteral(". ")) == 0,
             qPrintable(message));
    QVERIFY(!PreviewSource::fromBytes(rom.bytes).drawable());
}

// The CRC of the program banks, given through the seam: it tells the game itself from a modified ROM
// whose anchors hold, and the Japanese dumps are refused whatever their bytes.
void tst_RomRecognition::crcVerdicts_data()
{
    QTest::addColumn<quint32>("crc");
    QTest::addColumn<bool>("anchorsIntact");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("message");
    const QString japanese =
        QStringLiteral("Japanese version: the game preview and the table offsets are made for the US ROM.");
    const QString modified = QStringLiteral("modified ROM: drawn from its data, layout checks passed");
    QTest::newRow("the US game") << quint32(0xCEBD2A31) << true << int(RomRecognition::Verdict::Unmodified)
                                 << QString();
    QTest::newRow("Japanese 0A") << quint32(0x466EFDC2) << true << int(RomRecognition::Verdict::Refused)
                                 << japanese;
    QTest::newRow("Japanese B") << quint32(0xF71E7EDD) << true << int(RomRecognition::Verdict::Refused)
                                << japanese;
    QTest::newRow("modified") << quint32(0x12345678) << true << int(RomRecognition::Verdict::Modified)
                              << modified;
}

void tst_RomRecognition::crcVerdicts()
{
    QFETCH(quint32, crc);
    QFETCH(bool, anchorsIntact);
    QFETCH(int, verdict);
    QFETCH(QString, message);
    Rom rom = makeSyntheticRom();
    if (!anchorsIntact)
        rom[0x39C84] = 0x00;
    const RomRecognition result = RomRecognition::recogniseWithCrc(rom.bytes, crc);
    QCOMPARE(int(result.verdict()), verdict);
    QCOMPARE(QString::fromStdString(result.message()), message);
    // A synthetic ROM's own CRC is never the game's: it is judged as modified.
    QCOMPARE(RomRecognition::recognise(makeSyntheticRom().bytes).verdict(),
             RomRecognition::Verdict::Modified);
}

// Each opcode the test plants, written down here as a fact about the game's code: changing it alone
// refuses the ROM and names its place.
void tst_RomRecognition::everyAnchorCounts_data()
{
    QTest::addColumn<int>("offset");
    const int offsets[] = {0x39C84, 0x39C1F, 0x39C35, 0x39C7D, 0x39EBF, 0x39EEA, 0x39EEE, 0x39F7D, 0x3B79E,
                           0x3B79F, 0x3B7A5, 0x3B7A6, 0x3DE72, 0x3DE73, 0x3DE7A, 0x3DE80, 0x3E00C, 0x3E023,
                           0x3E11E, 0x3E123, 0x3E12B, 0x3E0C7, 0x3E0CC, 0x3E0D4, 0x3E0F9, 0x3E0FE, 0x3E106,
                           0x3E99E, 0x3E9A3, 0x3EAC9, 0x3EADB, 0x3EAE3, 0x3EAE4, 0x3EAE8, 0x3EAEC, 0x3EAED,
                           0x3EB39, 0x3EB47, 0x3EB4C, 0x3EBAB, 0x3ECA5, 0x3ECA9, 0x3ECAD};
    for (int offset : offsets)
        QTest::addRow("0x%05X", offset) << offset;
}

void tst_RomRecognition::everyAnchorCounts()
{
    QFETCH(int, offset);
    Rom rom = makeSyntheticRom();
    rom[std::size_t(offset)] ^= 0x01;
    const RomRecognition result = RomRecognition::recognise(rom.bytes);
    QCOMPARE(result.verdict(), RomRecognition::Verdict::Refused);
    const QString message = QString::fromStdString(result.message());
    QVERIFY2(message.contains(QStringLiteral("0x%1")
                                  .arg(offset, 5, 16, QLatin1Char('0'))
                                  .toUpper()
                                  .replace(QStringLiteral("0X"), QStringLiteral("0x"))) ||
                 message.contains(QStringLiteral("0x%1")
                                      .arg(offset - 1, 5, 16, QLatin1Char('0'))
                                      .toUpper()
                                      .replace(QStringLiteral("0X"), QStringLiteral("0x"))),
             qPrintable(message));
}

void tst_RomRecognition::movedTableRefused()
{
    Rom rom = makeSyntheticRom();
    rom.put(0x39C85, {0xAA, 0x84}); // the table copy reads $84AA
    const RomRecognition result = RomRecognition::recognise(rom.bytes);
    QCOMPARE(result.verdict(), RomRecognition::Verdict::Refused);
    QCOMPARE(QString::fromStdString(result.message()),
             QStringLiteral("The game copies the character select table from $84AA, not from $A0AE where "
                            "the editor edits it, so the table has moved."));
}

// The checksum is four bytes anyone can set: a ROM whose code does not match is refused even when four
// unused bytes make its CRC the US game's, and only one whose code matches is taken for the game.
void tst_RomRecognition::gameChecksumChecksTheCodeToo_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("message");
    QTest::newRow("the table copied from elsewhere")
        << 0x39C85 << QByteArray("\xAA\x84", 2) << int(RomRecognition::Verdict::Refused)
        << QStringLiteral("The game copies the character select table from $84AA, not from $A0AE where the "
                          "editor edits it, so the table has moved.");
    QTest::newRow("an anchor changed")
        << 0x3EBAB << QByteArray("\xAD", 1) << int(RomRecognition::Verdict::Refused)
        << QStringLiteral("The code at 0x3EBAB (the sprite palettes) holds AD "
                          "where the US game has BD, so the preview cannot "
                          "tell what this ROM draws.");
    QTest::newRow("the code as the game has it")
        << 0x39C84 << QByteArray("\xBD", 1) << int(RomRecognition::Verdict::Unmodified) << QString();
}

void tst_RomRecognition::gameChecksumChecksTheCodeToo()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, verdict);
    QFETCH(QString, message);
    Rom rom = makeSyntheticRom();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        rom[std::size_t(offset + i)] = std::uint8_t(bytes[i]);
    forceCrc(rom.bytes, 0x2C010, RomRecognition::UnmodifiedCrc); // bank 0x0B, which the screen never reads
    QCOMPARE(crc32(programBanks(rom.bytes)), RomRecognition::UnmodifiedCrc);
    const RomRecognition result = RomRecognition::recognise(rom.bytes);
    QCOMPARE(int(result.verdict()), verdict);
    QCOMPARE(QString::fromStdString(result.message()), message);
    QCOMPARE(PreviewSource::fromBytes(rom.bytes).drawable(),
             verdict != int(RomRecognition::Verdict::Refused));
}

void tst_RomRecognition::unfollowablePointersRefused_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("operand");
    QTest::addColumn<QString>("reason");
    QTest::newRow("sprite palettes in RAM")
        << 0x3EBAC << QByteArray("\x00\x03", 2) << QStringLiteral("the sprite palettes from $0300");
    QTest::newRow("pair table running past the end")
        << 0x3DE7B << QByteArray("\xD0\xFF", 2) << QStringLiteral("the first table of text pairs from $FFD0");
    QTest::newRow("menu graphics from the fixed bank")
        << 0x3E99F << QByteArray("\x0F", 1) << QStringLiteral("the menu graphics");
    QTest::newRow("cursor table in RAM")
        << 0x3ECAA << QByteArray("\x05", 1) << QStringLiteral("the cursor table from $05B0");
    QTest::newRow("cursor table one byte past the screen bank")
        << 0x3ECA6 << QByteArray("\xF9\x00\x00\xA9\xBF", 5) << QStringLiteral("the cursor table from $BFF9");
    QTest::newRow("sprite palettes one byte past the end")
        << 0x3EBAC << QByteArray("\xF1\xFF", 2) << QStringLiteral("the sprite palettes from $FFF1");
    QTest::newRow("class palettes in RAM")
        << 0x39F7E << QByteArray("\x00\x03", 2) << QStringLiteral("the classes' sprite palettes from $0300");
    QTest::newRow("class palettes one byte past the end")
        << 0x39F7E << QByteArray("\x01\xFF", 2) << QStringLiteral("the classes' sprite palettes from $FF01");
    QTest::newRow("class sprites at $C000")
        << 0x3EADC << QByteArray("\xC0", 1) << QStringLiteral("the class sprites from $C000");
    QTest::newRow("class sprites running past the bank")
        << 0x3EADC << QByteArray("\xB8", 1) << QStringLiteral("the class sprites from $B800");
    QTest::newRow("second pair table running past the end")
        << 0x3DE81 << QByteArray("\xA1\xFF", 2)
        << QStringLiteral("the second table of text pairs from $FFA1");
    QTest::newRow("first pair table one byte past the end")
        << 0x3DE7B << QByteArray("\xA1\xFF", 2) << QStringLiteral("the first table of text pairs from $FFA1");
    // The code names the table of items $80-$FF; the one of items $00-$7F lies the page before it.
    QTest::newRow("item name pointers before the item bank")
        << 0x3E024 << QByteArray("\xF0\x80", 2) << QStringLiteral("the item names' pointers from $80F0");
    QTest::newRow("item name pointers running past the item bank")
        << 0x3E024 << QByteArray("\x01\xBF", 2) << QStringLiteral("the item names' pointers from $BF01");
    QTest::newRow("item name pointers in the fixed bank")
        << 0x3E024 << QByteArray("\x00\xC1", 2) << QStringLiteral("the item names' pointers from $C100");
}

void tst_RomRecognition::unfollowablePointersRefused()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, operand);
    QFETCH(QString, reason);
    Rom rom = makeSyntheticRom();
    for (qsizetype i = 0; i < operand.size(); ++i)
        rom[std::size_t(offset + i)] = std::uint8_t(operand[i]);
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    QVERIFY(!source.drawable());
    const QString message = QString::fromStdString(source.message());
    QVERIFY2(message.contains(reason), qPrintable(message));
}

// A hack that moved the sprite palettes and the box size's immediate is drawn from where its code reads.
void tst_RomRecognition::movedTablesFollowed()
{
    Rom rom = makeSyntheticRom();
    rom.put(0x3EBAC, {0x00, 0xFE}); // sprite palettes at $FE00, file 0x3FE10
    for (std::size_t i = 0; i < 16; ++i)
        rom[0x3FE10 + i] = std::uint8_t(0x30 + i);
    rom[0x3FE20] = 0x2D; // the byte after the table, which no palette entry takes
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    QVERIFY(source.drawable());
    const RomGraphics& g = source.graphics();
    QCOMPARE(g.palette[0], std::uint8_t(0x30)); // the backdrop
    QCOMPARE(g.palette[0x11], std::uint8_t(0x31));
    // Entries $10-$1F the table's (the first of each palette written to its mirror below $10); only
    // colours 1-3 of background palettes 1 and 2 unknown.
    for (std::size_t i = 0; i < 32; ++i) {
        QVERIFY2(g.paletteUnknown[i] == (i > 4 && i < 12 && i != 8), qPrintable(QString::number(i)));
        if (i >= 0x11 && (i & 3) != 0)
            QCOMPARE(g.palette[i], std::uint8_t(0x30 + i - 0x10));
    }
}

// A table whose last byte is the last of the bank it is read through is followed, and its last byte read.
void tst_RomRecognition::tablesEndingAtABanksEnd_data()
{
    QTest::addColumn<int>("operand"); // where the address (or, for the cursor table, its low byte) lies
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("lastByte"); // the file offset of the table's last byte
    QTest::addColumn<int>("table");    // which: 0 sprite palettes, 1 and 2 the pair tables, 3 the class
                                       // palettes, 4 the cursor table, 5 the item names' pointers
    QTest::newRow("sprite palettes at $FFF0") << 0x3EBAC << QByteArray("\xF0\xFF", 2) << 0x4000F << 0;
    QTest::newRow("first pair table at $FFA0") << 0x3DE7B << QByteArray("\xA0\xFF", 2) << 0x4000F << 1;
    QTest::newRow("second pair table at $FFA0") << 0x3DE81 << QByteArray("\xA0\xFF", 2) << 0x4000F << 2;
    QTest::newRow("class palettes at $FF00") << 0x39F7E << QByteArray("\x00\xFF", 2) << 0x4000F << 3;
    // Low byte, the code up to the next opcode as the test's ROM has it, the high byte: read through the
    // screen's bank, whose $BFFF is 0x3C00F.
    QTest::newRow("cursor table at $BFF8")
        << 0x3ECA6 << QByteArray("\xF8\x00\x00\xA9\xBF", 5) << 0x3C00F << 4;
    // Items $80-$FF at $BF00-$BFFF of the item bank, items $00-$7F the page before.
    QTest::newRow("item name pointers at $BF00") << 0x3E024 << QByteArray("\x00\xBF", 2) << 0x2C00F << 5;
}

void tst_RomRecognition::tablesEndingAtABanksEnd()
{
    QFETCH(int, operand);
    QFETCH(QByteArray, address);
    QFETCH(int, lastByte);
    QFETCH(int, table);
    Rom rom = makeSyntheticRom();
    for (qsizetype i = 0; i < address.size(); ++i)
        rom[std::size_t(operand + i)] = std::uint8_t(address[i]);
    rom[std::size_t(lastByte)] = 0x2D;
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    QVERIFY2(source.drawable(), source.message().c_str());
    const RomGraphics& g = source.graphics();
    const std::uint8_t itemPointersEnd = g.itemBank[std::size_t(g.itemPointersHigh + 0xFF - 0x8000)];
    const std::uint8_t last[] = {g.palette[0x1F],         g.pairFirst.back(),   g.pairSecond.back(),
                                 g.classAttribute.back(), g.cursorTable.back(), itemPointersEnd};
    QCOMPARE(last[table], std::uint8_t(0x2D));
}

// Old tools wrote their name into bytes 7-15 of the header: where any of bytes 12-15 holds something, byte
// 7 is not a mapper's high nibble, and its $10 leaves the mapper at 1.
void tst_RomRecognition::junkInTheHeadersTail_data()
{
    QTest::addColumn<int>("offset");
    for (int offset = 12; offset < 16; ++offset)
        QTest::addRow("byte %d", offset) << offset;
}

void tst_RomRecognition::junkInTheHeadersTail()
{
    QFETCH(int, offset);
    Rom rom = makeSyntheticRom();
    rom[7] = 0x10;
    rom[std::size_t(offset)] = 'D';
    const RomRecognition result = RomRecognition::recognise(rom.bytes);
    QVERIFY2(result.drawable(), result.message().c_str());
}

void tst_RomRecognition::readsOnlyTheProgramOfAHugeSparseFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.nes"));
    const Rom rom = makeSyntheticRom();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(rom.bytes.data()), qint64(rom.bytes.size()));
    QVERIFY(file.resize(qint64(1) << 40)); // a terabyte, almost all of it a hole
    file.close();
    LoadedRom loaded;
    const LayoutResult read = LoadedRom::read(path.toStdString(), loaded);
    QVERIFY2(read, read.error().c_str());
    QCOMPARE(loaded.program().size(), std::size_t(RomSize));
    QVERIFY(PreviewSource::fromRom(loaded).drawable());
}

void tst_RomRecognition::shortFileGivesWhatItHolds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.nes"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(237822, '\0'));
    file.close();
    LoadedRom loaded;
    QVERIFY(LoadedRom::read(path.toStdString(), loaded));
    QCOMPARE(loaded.program().size(), std::size_t(237822));
    const PreviewSource source = PreviewSource::fromRom(loaded);
    QVERIFY(!source.drawable());
    QVERIFY(!source.message().empty());
}

void tst_RomRecognition::vanishedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.nes"));
    LoadedRom loaded;
    const LayoutResult read = LoadedRom::read(path.toStdString(), loaded);
    QVERIFY(!read);
    QCOMPARE(
        QString::fromStdString(read.error()),
        QStringLiteral("Cannot open \"%1\": %2.").arg(path, QString::fromLocal8Bit(std::strerror(ENOENT))));
}

QTEST_APPLESS_MAIN(tst_RomRecognition)
#include "tst_romrecognition.moc"
