// The letters of the name-input screen, read from a synthetic ROM with an alphabet, a font and an address
// of its own; each refusal in one sentence; names between their four bytes and the letters typed or
// picked; and the name-input screen drawn as the game draws it, for the picker.
#include "NameAlphabet.h"
#include "NameEncoding.h"
#include "NameInputPicture.h"
#include "PrgAddress.h"
#include "PreviewSource.h"
#include "RomGraphics.h"
#include "SyntheticNameInput.h"

#include <QTest>

#include <map>

using namespace corvane;
using namespace synthetic;

namespace {

NameEncoding::Letters lettersOf(const QByteArray& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return NameEncoding::Letters(bytes.begin(), bytes.end());
}

QByteArray hexOf(const NameEncoding::Letters& letters)
{
    return QByteArray(reinterpret_cast<const char*>(letters.data()), qsizetype(letters.size())).toHex(' ');
}

NameBytes nameOf(const QByteArray& hex)
{
    NameBytes name{};
    const QByteArray bytes = QByteArray::fromHex(hex);
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = std::uint8_t(bytes[qsizetype(i)]);
    return name;
}

QString fromU32(const std::u32string& text)
{
    return QString::fromStdU32String(text);
}

NameEncoding ownEncoding()
{
    static const NameAlphabet alphabet = [] {
        NameAlphabet read;
        if (!NameAlphabet::read(makeSyntheticRomWithNameInput().bytes, read))
            qFatal("the synthetic ROM's letters are not read");
        return read;
    }();
    return NameEncoding(alphabet);
}

// A font of the test's own for the picture worked out by hand: each inked tile is four bands of two lines,
// one pixel value a band ("2001": the top two lines value 2, the bottom two value 1), so that a tile a line
// off, another tile, or another piece of a box shows. Every other tile is blank.
struct BandTile
{
    int tile;
    const char* bands;
};

constexpr BandTile BackgroundFont[] = {
    {0xC8, "1111"},                                 // the screen's fill
    {0xD0, "1230"}, {0xD1, "1000"}, {0xD2, "0321"}, // the boxes: top left, top, top right,
    {0xD3, "2002"}, {0xD4, "0030"}, {0xD5, "3003"}, // left, fill, right,
    {0xD6, "0123"}, {0xD7, "0001"}, {0xD8, "3210"}, // bottom left, bottom, bottom right
    {0xE0, "2001"}, {0xE1, "2011"}, {0xE2, "2021"}, {0xE3, "2031"}, {0xE4, "2101"}, {0xE5, "2111"},
    {0xE6, "2121"}, {0xE7, "2131"}, {0xE8, "2201"}, {0xE9, "2211"}, {0x8A, "3131"},
};
// The hand's four sprite tiles, $40-$43; the last has a transparent band.
constexpr BandTile SpriteFont[] = {{0x40, "1231"}, {0x41, "3212"}, {0x42, "2113"}, {0x43, "1303"}};

void plantBands(RomGraphics& g, int base, const BandTile& t)
{
    for (int y = 0; y < 8; ++y) {
        const int value = t.bands[y / 2] - '0';
        g.chr[std::size_t(base + 16 * t.tile + y)] = value & 1 ? 0xFF : 0x00;
        g.chr[std::size_t(base + 16 * t.tile + 8 + y)] = value & 2 ? 0xFF : 0x00;
    }
}

// Palette RAM entry i holds colour $20 + i: every entry tells which it is.
RomGraphics handMadeGraphics()
{
    RomGraphics g;
    for (const BandTile& t : BackgroundFont)
        plantBands(g, 0x0000, t);
    for (const BandTile& t : SpriteFont)
        plantBands(g, 0x1000, t);
    for (std::size_t i = 0; i < g.palette.size(); ++i)
        g.palette[i] = std::uint8_t(0x20 + i);
    g.fillTile = 0xC8;
    g.attributeFill = 0xFF;
    g.boxTiles = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8};
    // Upper left, lower left, upper right, lower right: tile offset and attribute (palette 0 to 3).
    g.cursorBase = 0x40;
    g.cursorTable = {0x00, 0x00, 0x02, 0x01, 0x01, 0x02, 0x03, 0x03};
    return g;
}

int bandValue(const BandTile* font, std::size_t count, int tile, int y)
{
    for (std::size_t i = 0; i < count; ++i)
        if (font[i].tile == tile)
            return font[i].bands[y / 2] - '0';
    return 0;
}

} // namespace

class tst_NameAlphabet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheLettersWhereTheCodePoints();
    void everyCodeSiteCounts_data();
    void everyCodeSiteCounts();
    void refusals_data();
    void refusals();
    void keysOfTheUsGame_data();
    void keysOfTheUsGame();
    void shown_data();
    void shown();
    void typed_data();
    void typed();
    void picked();
    void pictureAsTheGameDrawsIt();
    void pictureWorkedOutByHand_data();
    void pictureWorkedOutByHand();
};

void tst_NameAlphabet::readsTheLettersWhereTheCodePoints()
{
    NameAlphabet alphabet;
    const LayoutResult read = NameAlphabet::read(makeSyntheticRomWithNameInput().bytes, alphabet);
    QVERIFY2(read, read.error().c_str());
    QVERIFY(alphabet.ok());
    QCOMPARE(alphabet.address(), AlphabetCpu);
    QVERIFY(alphabet.letters() == ownAlphabet());
    QCOMPARE(alphabet.letter(0, 0), std::uint8_t(0xA3));
    QCOMPARE(alphabet.letter(6, 9), std::uint8_t(0xFD));
    QVERIFY(alphabet.titleLine() == ownTitleLine());
    QVERIFY(alphabet.holds(0xE5));
    QVERIFY(!alphabet.holds(0x94)); // K is not among them

    // Moved into the fixed bank, the letters are found there.
    Rom moved = makeSyntheticRom();
    plantNameInput(moved, 0xF400);
    NameAlphabet there;
    const LayoutResult readThere = NameAlphabet::read(moved.bytes, there);
    QVERIFY2(readThere, readThere.error().c_str());
    QVERIFY(there.ok());
    QCOMPARE(there.address(), 0xF400);
    QVERIFY(there.letters() == ownAlphabet());
}

// Each byte the code must hold, as a fact about the game's program: changing it alone refuses names and
// names its place. The preview does not depend on that code, so it still draws the ROM.
void tst_NameAlphabet::everyCodeSiteCounts_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("siteStart");
    const int sites[][2] = {{0x39E06, 0x39E06}, {0x39E09, 0x39E09}, {0x39E0A, 0x39E09}, {0x39E0B, 0x39E09},
                            {0x39E0C, 0x39E09}, {0x39E0D, 0x39E09}, {0x39E16, 0x39E16}, {0x3A001, 0x3A001},
                            {0x3A003, 0x3A003}, {0x3A004, 0x3A003}, {0x3A005, 0x3A005}, {0x3A007, 0x3A007},
                            {0x3A008, 0x3A007}};
    for (const auto& site : sites)
        QTest::addRow("0x%05X", site[0]) << site[0] << site[1];
}

void tst_NameAlphabet::everyCodeSiteCounts()
{
    QFETCH(int, offset);
    QFETCH(int, siteStart);
    Rom rom = makeSyntheticRomWithNameInput();
    rom[std::size_t(offset)] ^= 0x01;
    NameAlphabet alphabet;
    const LayoutResult read = NameAlphabet::read(rom.bytes, alphabet);
    QVERIFY(!read.ok());
    QVERIFY(!alphabet.ok());
    QVERIFY(!alphabet.holds(ownAlphabet()[0]));
    const QString message = QString::fromStdString(read.error());
    QVERIFY2(message.startsWith(QString::asprintf("The code at 0x%05X (", siteStart)), qPrintable(message));
    QVERIFY2(message.endsWith(
                 QStringLiteral(", so Corvane cannot tell which letters this ROM's names are made of.")),
             qPrintable(message));
    QCOMPARE(message.count(QStringLiteral(". ")), 0);
    const PreviewSource preview = PreviewSource::fromBytes(rom.bytes);
    QVERIFY2(preview.drawable(), preview.message().c_str());
}

void tst_NameAlphabet::refusals_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString cannot =
        QStringLiteral(", so Corvane cannot tell which letters this ROM's names are made of.");
    const int letters = int(bank0E(AlphabetCpu));
    QTest::newRow("drawn from elsewhere")
        << 0x3A006 << QByteArray("\xA0", 1)
        << QStringLiteral(
               "The name-input screen draws its letters from $A000 but takes the one chosen from $B000") +
               cannot;
    QTest::newRow("a row taken from elsewhere")
        << int(bank0E(RowStartsCpu)) + 2 << QByteArray("\x15", 1)
        << QStringLiteral(
               "The name-input screen takes row 3's letters from letter 22 on, where it draws letter "
               "21, so the letter taken would not be the one shown.");
    QTest::newRow("row starts in RAM")
        << 0x39E07 << QByteArray("\x00\x03", 2)
        << QStringLiteral("The name-input screen reads where its rows start from "
                          "$0300, outside the part of the program Corvane can "
                          "follow.");
    QTest::newRow("letters in RAM") << 0x39E17 << QByteArray("\x00\x60", 2)
                                    << QStringLiteral("ignored: the drawing's address follows");
    QTest::newRow("a letter followed by no blank")
        << letters + 2 * 13 + 1 << QByteArray("\xFE", 1)
        << QStringLiteral(
               "The name-input screen's letter at row 2, column 4 is followed by $FE where the US game "
               "has $FF") +
               cannot;
    QTest::newRow("a row without its end")
        << letters + 2 * 29 + 1 << QByteArray("\xFF", 1)
        << QStringLiteral(
               "The name-input screen's letter at row 3, column 10 is followed by $FF where the US "
               "game has $01") +
               cannot;
    QTest::newRow("a pair code for a letter")
        << letters + 2 * 45 << QByteArray("\x1A", 1)
        << QStringLiteral(
               "The name-input screen's letter at row 5, column 6 is the code $1A, which the game draws "
               "as no single letter") +
               cannot;
    QTest::newRow("no break after the last row")
        << letters + 140 << QByteArray("\x05", 1)
        << QStringLiteral("The name-input screen's letters are followed by $05 where the US game has $01") +
               cannot;
    QTest::newRow("a title line without its end")
        << letters + 141 << QByteArray(64, '\xE5')
        << QStringLiteral("The line under the name-input screen's letters has no end") + cannot;
    QTest::newRow("a file too short") << -1 << QByteArray()
                                      << QStringLiteral("The file is too short to hold the game's 16 program "
                                                        "banks") +
                                             cannot;
}

void tst_NameAlphabet::refusals()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Rom rom = makeSyntheticRomWithNameInput();
    if (offset < 0) {
        rom.bytes.resize(std::size_t(PrgAddress::ImageSize - 1));
    } else {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            rom[std::size_t(offset + i)] = std::uint8_t(bytes[i]);
    }
    if (QByteArray(QTest::currentDataTag()) == "letters in RAM") {
        // Both the drawing and the taking point there.
        rom.put(0x3A002, {0x00});
        rom.put(0x3A006, {0x60});
        message =
            QStringLiteral("The name-input screen's letters lie at $6000, outside the part of the program "
                           "Corvane can follow.");
    }
    NameAlphabet alphabet;
    const LayoutResult read = NameAlphabet::read(rom.bytes, alphabet);
    QVERIFY(!read.ok());
    QVERIFY(!alphabet.ok());
    QCOMPARE(QString::fromStdString(read.error()), message);
    QVERIFY(!NameEncoding(alphabet).canEdit());
}

// The codes of the US game's text that the keys stand for.
void tst_NameAlphabet::keysOfTheUsGame_data()
{
    QTest::addColumn<uint>("key");
    QTest::addColumn<int>("code"); // -1: no code
    const std::pair<char32_t, int> keys[] = {{U'0', 0x80}, {U'9', 0x89},    {U'A', 0x8A}, {U'J', 0x93},
                                             {U'Z', 0xA3}, {U'a', 0xA4},    {U'z', 0xBD}, {U'\'', 0xBE},
                                             {U',', 0xBF}, {U'.', 0xC0},    {U'-', 0xC2}, {U'\u2026', 0xC3},
                                             {U'!', 0xC4}, {U'?', 0xC5},    {U' ', 0xFF}, {U'#', -1},
                                             {U'/', -1},   {U'\u00E9', -1}, {U'\t', -1},  {U'\u2019', -1}};
    for (const auto& [key, code] : keys)
        QTest::addRow("U+%04X", uint(key)) << uint(key) << code;
}

void tst_NameAlphabet::keysOfTheUsGame()
{
    QFETCH(uint, key);
    QFETCH(int, code);
    const std::optional<std::uint8_t> found = NameEncoding::codeOfKey(char32_t(key));
    QCOMPARE(found ? int(*found) : -1, code);
    if (code >= 0)
        QCOMPARE(uint(NameEncoding::keyOfCode(std::uint8_t(code))), key);
}

void tst_NameAlphabet::shown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("letters");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("why");
    QTest::newRow("four blanks") << QByteArray("FFFFFFFF") << QString() << QByteArray() << true << QString();
    QTest::newRow("two letters") << QByteArray("8A8BFFFF") << QStringLiteral("AB") << QByteArray("8a 8b")
                                 << true << QString();
    QTest::newRow("a blank between") << QByteArray("8AFF8BFF") << QStringLiteral("A B")
                                     << QByteArray("8a ff 8b") << true << QString();
    QTest::newRow("letters of no key") << QByteArray("E0E9FDFF") << QStringLiteral("\u25A1\u25A1\u25A1")
                                       << QByteArray("e0 e9 fd") << true << QString();
    QTest::newRow("ellipsis and digits") << QByteArray("C3808189") << QStringLiteral("\u2026019")
                                         << QByteArray("c3 80 81 89") << true << QString();
    QTest::newRow("an end code") << QByteArray("8A00FFFF") << QStringLiteral("A\u25A1") << QByteArray("8a 00")
                                 << false << QStringLiteral("its byte $00 ends the name there");
    QTest::newRow("a control code") << QByteArray("038AFFFF") << QStringLiteral("\u25A1A")
                                    << QByteArray("03 8a") << false
                                    << QStringLiteral("its byte $03 is a control code of the game's text");
    QTest::newRow("a pair code") << QByteArray("8A8B1A8C") << QStringLiteral("AB\u25A1C")
                                 << QByteArray("8a 8b 1a 8c") << false
                                 << QStringLiteral("its byte $1A is a code the game draws as two letters");
    QTest::newRow("a letter of the US game this ROM lacks")
        << QByteArray("8A94FFFF") << QStringLiteral("AK") << QByteArray("8a 94") << false
        << QStringLiteral("its byte $94 is no letter of this ROM's name-input screen");
}

void tst_NameAlphabet::shown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, letters);
    QFETCH(bool, editable);
    QFETCH(QString, why);
    const NameEncoding::Shown shown = ownEncoding().show(nameOf(bytes));
    QCOMPARE(fromU32(shown.text), text);
    QCOMPARE(hexOf(shown.letters), letters);
    QCOMPARE(shown.editable, editable);
    QCOMPARE(QString::fromStdString(shown.why), why);
    // The bytes again from what is shown, for a name that can be edited.
    if (editable)
        QVERIFY(NameEncoding::bytesOf(shown.letters) == nameOf(bytes));
    // Without the ROM's letters nothing is for editing.
    QVERIFY(!NameEncoding().show(nameOf(bytes)).editable);
}

void tst_NameAlphabet::typed_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("notLetters");
    QTest::addColumn<QString>("beyondFour");
    QTest::newRow("three letters") << QByteArray() << 0 << 0 << QStringLiteral("ABC")
                                   << QByteArray("8a 8b 8c") << 3 << QString() << QString();
    QTest::newRow("a capital the ROM lacks") << QByteArray() << 0 << 0 << QStringLiteral("Kid")
                                             << QByteArray("ac a7") << 2 << QStringLiteral("K") << QString();
    QTest::newRow("past the fourth") << QByteArray("8a8b8c") << 3 << 3 << QStringLiteral("DEF")
                                     << QByteArray("8a 8b 8c 8d") << 4 << QString() << QStringLiteral("EF");
    QTest::newRow("a fifth letter") << QByteArray("8a8b8c8d") << 4 << 4 << QStringLiteral("E")
                                    << QByteArray("8a 8b 8c 8d") << 4 << QString() << QStringLiteral("E");
    QTest::newRow("over a selection") << QByteArray("8a8b8c8d") << 1 << 3 << QStringLiteral("Z")
                                      << QByteArray("8a a3 8d") << 2 << QString() << QString();
    QTest::newRow("before the other letters")
        << QByteArray("8a8b8c") << 0 << 0 << QStringLiteral("QR") << QByteArray("9a 8a 8b 8c") << 1
        << QString() << QStringLiteral("R");
    QTest::newRow("two dots") << QByteArray() << 0 << 0 << QStringLiteral("A..B") << QByteArray("8a c3 8b")
                              << 3 << QString() << QString();
    QTest::newRow("a dot after a dot") << QByteArray("8ac0") << 2 << 2 << QStringLiteral(".")
                                       << QByteArray("8a c3") << 2 << QString() << QString();
    QTest::newRow("three dots") << QByteArray() << 0 << 0 << QStringLiteral("...") << QByteArray("c3 c0") << 2
                                << QString() << QString();
    QTest::newRow("the ellipsis itself") << QByteArray("8a") << 1 << 1 << QStringLiteral("\u2026")
                                         << QByteArray("8a c3") << 2 << QString() << QString();
    QTest::newRow("two dots past the fourth")
        << QByteArray("8a8b8c8d") << 4 << 4 << QStringLiteral("..") << QByteArray("8a 8b 8c 8d") << 4
        << QString() << QStringLiteral("..");
    QTest::newRow("a blank at the end") << QByteArray("8a") << 1 << 1 << QStringLiteral(" ")
                                        << QByteArray("8a ff") << 2 << QString() << QString();
    QTest::newRow("keys the ROM lacks") << QByteArray() << 0 << 0 << QStringLiteral("?'kz") << QByteArray()
                                        << 0 << QStringLiteral("?'kz") << QString();
    QTest::newRow("a pasted sentence")
        << QByteArray() << 0 << 0 << QStringLiteral("Hello, World!") << QByteArray("91 a8 bf ff") << 4
        << QStringLiteral("lloorl") << QStringLiteral("Wd!");
    QTest::newRow("a character beyond the first plane")
        << QByteArray() << 0 << 0 << QStringLiteral("\U0001F600A") << QByteArray("8a") << 1
        << QStringLiteral("\U0001F600") << QString();
}

void tst_NameAlphabet::typed()
{
    QFETCH(QByteArray, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    QFETCH(int, cursor);
    QFETCH(QString, notLetters);
    QFETCH(QString, beyondFour);
    const NameEncoding::Edit edit =
        ownEncoding().type(lettersOf(before), std::size_t(from), std::size_t(to), text.toStdU32String());
    QCOMPARE(hexOf(edit.letters), after);
    QCOMPARE(int(edit.cursor), cursor);
    QCOMPARE(fromU32(edit.notLetters), notLetters);
    QCOMPARE(fromU32(edit.beyondFour), beyondFour);
    // Nothing can be typed without the ROM's letters.
    const NameEncoding::Edit none = NameEncoding().type({}, 0, 0, text.toStdU32String());
    QVERIFY(none.letters.empty());
}

void tst_NameAlphabet::picked()
{
    const NameEncoding encoding = ownEncoding();
    NameEncoding::Edit edit = encoding.pick(lettersOf("8a"), 1, 1, {0xE0, 0xE1, 0xE2, 0xE3});
    QCOMPARE(hexOf(edit.letters), QByteArray("8a e0 e1 e2"));
    QCOMPARE(int(edit.cursor), 4);
    QCOMPARE(fromU32(edit.beyondFour), QStringLiteral("\u25A1"));
    // Picked dots stay two dots.
    edit = encoding.pick(lettersOf("c0"), 1, 1, {0xC0});
    QCOMPARE(hexOf(edit.letters), QByteArray("c0 c0"));
    edit = encoding.pick(lettersOf("8a8b"), 0, 1, {0xFD});
    QCOMPARE(hexOf(edit.letters), QByteArray("fd 8b"));
    QCOMPARE(int(edit.cursor), 1);
}

// The box of letters with the ROM's font and palette 3, the name's box with palette 0, and the game's
// cursor at one letter, each cell read back against the planted tiles.
void tst_NameAlphabet::pictureAsTheGameDrawsIt()
{
    const Rom rom = makeSyntheticRomWithNameInput();
    RomGraphics graphics;
    const LayoutResult extracted = RomGraphics::extract(rom.bytes, graphics);
    QVERIFY2(extracted, extracted.error().c_str());
    NameAlphabet alphabet;
    const LayoutResult read = NameAlphabet::read(rom.bytes, alphabet);
    QVERIFY2(read, read.error().c_str());
    const NameInputPicture picture = NameInputPicture::draw(graphics, alphabet, nameOf("E08AFFFF"), 2, 3);
    QCOMPARE(int(picture.pixels.size()), NameInputPicture::Width * NameInputPicture::Height);

    const std::uint8_t backdrop = planted::SpritePalettes[0];
    const std::array<std::uint8_t, 4> box = {backdrop, planted::BorderGrey, planted::BorderFill,
                                             planted::BorderWhite};
    const std::array<std::uint8_t, 4> top = {backdrop, planted::BorderGrey, planted::Bg0Colour2,
                                             planted::BorderWhite};
    auto cellIs = [&](int left, int topRow, int code, const std::array<std::uint8_t, 4>& colours) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (picture.pixel(left + x, topRow + y) != colours[std::size_t(patternPixel(code, x, y))])
                    return false;
        return true;
    };
    for (int r = 0; r < NameAlphabet::Rows; ++r)
        for (int c = 0; c < NameAlphabet::Columns; ++c) {
            if ((r == 2 || r == 3) && c == 2)
                continue; // the cursor of letter (2, 3) lies over these, as the game's does
            QVERIFY2(cellIs(NameInputPicture::letterX(c), NameInputPicture::letterY(r), alphabet.letter(r, c),
                            box),
                     qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
        }
    // The title line two rows under the letters, from the letters' column.
    const std::vector<std::uint8_t> title = ownTitleLine();
    for (std::size_t i = 0; i < title.size(); ++i)
        QVERIFY(cellIs(NameInputPicture::letterX(0) + 8 * int(i), NameInputPicture::letterY(0) + 16 * 8,
                       title[i], box));
    // The name at column 14 of row 4, in the small box's palette.
    QVERIFY(cellIs(14 * 8 - NameInputPicture::Left, 4 * 8 - NameInputPicture::Top, 0xE0, top));
    QVERIFY(cellIs(15 * 8 - NameInputPicture::Left, 4 * 8 - NameInputPicture::Top, 0x8A, top));
    // The large box's corner in the planted box tiles.
    QVERIFY(cellIs(0, 8 * 8 - NameInputPicture::Top, planted::BoxTiles[0], box));

    // The cursor's upper left sprite 16 pixels left of the letter, one line lower than its place, in
    // sprite palette 3; without a cursor the background shows there.
    const int cx = 16 * 3 + 0x20 - NameInputPicture::Left, cy = 16 * 2 + 0x50 + 1 - NameInputPicture::Top;
    const NameInputPicture bare = NameInputPicture::draw(graphics, alphabet, nameOf("E08AFFFF"), -1, 0);
    int drawn = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int value = patternPixel(planted::CursorBase, x, y);
            if (value == 0)
                continue;
            ++drawn;
            QCOMPARE(picture.pixel(cx + x, cy + y), planted::SpritePalettes[std::size_t(12 + value)]);
            QVERIFY(bare.pixel(cx + x, cy + y) != picture.pixel(cx + x, cy + y));
        }
    QVERIFY(drawn > 0);
}

// The two boxes, the letters, the name, the title line and the hand, drawn from the hand-made font above and
// compared pixel by pixel with the screen worked out here cell by cell. The ROM's title line is
// E5 14 E6 E7: $14 is a line break, so E6 and E7 land on the large box's bottom row, as in the game.
void tst_NameAlphabet::pictureWorkedOutByHand_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QPoint>("hand"); // its top left pixel in the picture
    // Sprites at (16 x column + 32, 16 x row + 80), one line lower on the screen: (80, 113) less the
    // picture's (32, 16).
    QTest::newRow("hand at row 3, column 4") << 2 << 3 << QPoint(48, 97);
    // (176, 177) on the screen.
    QTest::newRow("hand at the last letter") << 6 << 9 << QPoint(144, 161);
    QTest::newRow("no hand") << -1 << 0 << QPoint(-1, -1);
}

void tst_NameAlphabet::pictureWorkedOutByHand()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QPoint, hand);
    Rom rom = makeSyntheticRomWithNameInput();
    rom[bank0E(AlphabetCpu) + 142] = 0x14; // the title line's second byte, after 140 letter bytes and $01
    NameAlphabet alphabet;
    const LayoutResult read = NameAlphabet::read(rom.bytes, alphabet);
    QVERIFY2(read, read.error().c_str());
    QVERIFY(alphabet.titleLine() == std::vector<std::uint8_t>({0xE5, 0x14, 0xE6, 0xE7}));
    const RomGraphics graphics = handMadeGraphics();
    const NameInputPicture picture =
        NameInputPicture::draw(graphics, alphabet, nameOf("E08AFFFF"), row, column);
    QCOMPARE(int(picture.pixels.size()), NameInputPicture::Width * NameInputPicture::Height);

    // Screen rows 2 to 27, columns 4 to 26. '#' the screen's fill; a b c / d - f / g h i the pieces of a
    // box; '0'-'9' the letters $E0-$E9 (the alphabet's third row); 'N' $8A; '.' a blank tile (the blank
    // between letters, and the letters this font leaves blank).
    const char* const cells[] = {
        "#########abbbbc########", // 2: the name's box, columns 13-18, rows 2-5
        "#########d----f########", //
        "#########d0N..f########", // 4: the name E0 8A FF FF from column 14
        "#########ghhhhi########", //
        "#######################", //
        "#######################", //
        "abbbbbbbbbbbbbbbbbbbbbc", // 8: the letters' box, columns 4-26, rows 8-27
        "d---------------------f", //
        "d-...................-f", // 10: a letter every other column from 6
        "d---------------------f", //
        "d-...................-f", //
        "d---------------------f", //
        "d-0.1.2.3.4.5.6.7.8.9-f", // 14
        "d---------------------f", //
        "d-...................-f", //
        "d---------------------f", //
        "d-...................-f", //
        "d---------------------f", //
        "d-N..................-f", // 20: $8A begins the sixth row
        "d---------------------f", //
        "d-...................-f", //
        "d---------------------f", //
        "d---------------------f", //
        "d---------------------f", //
        "d-5-------------------f", // 26: the title line two rows under the last letters
        "gh67hhhhhhhhhhhhhhhhhhi", // 27: after $14, one row lower at column 6
    };
    const std::map<char, int> tiles = {{'#', 0xC8}, {'a', 0xD0}, {'b', 0xD1}, {'c', 0xD2},
                                       {'d', 0xD3}, {'-', 0xD4}, {'f', 0xD5}, {'g', 0xD6},
                                       {'h', 0xD7}, {'i', 0xD8}, {'N', 0x8A}, {'.', 0xFF}};
    std::vector<std::uint8_t> expected(picture.pixels.size());
    for (int y = 0; y < NameInputPicture::Height; ++y)
        for (int x = 0; x < NameInputPicture::Width; ++x) {
            const char cell = cells[y / 8][x / 8];
            const int tile = cell >= '0' && cell <= '9' ? 0xE0 + (cell - '0') : tiles.at(cell);
            const int value = bandValue(BackgroundFont, std::size(BackgroundFont), tile, y % 8);
            // Palette 0 above screen row 8, the colour table's fill ($FF: palette 3) from there on.
            const int palette = y / 8 + 2 < 8 ? 0 : 3;
            expected[std::size_t(y * NameInputPicture::Width + x)] =
                std::uint8_t(value == 0 ? 0x20 : 0x20 + 4 * palette + value);
        }
    if (hand.x() >= 0) {
        // Tile, palette and place of each quarter.
        const struct
        {
            int tile, palette, dx, dy;
        } quarters[] = {{0x40, 0, 0, 0}, {0x42, 1, 0, 8}, {0x41, 2, 8, 0}, {0x43, 3, 8, 8}};
        for (const auto& q : quarters)
            for (int y = 0; y < 8; ++y) {
                const int value = bandValue(SpriteFont, std::size(SpriteFont), q.tile, y);
                for (int x = 0; value != 0 && x < 8; ++x)
                    expected[std::size_t((hand.y() + q.dy + y) * NameInputPicture::Width + hand.x() + q.dx +
                                         x)] = std::uint8_t(0x30 + 4 * q.palette + value);
            }
    }
    for (int y = 0; y < NameInputPicture::Height; ++y)
        for (int x = 0; x < NameInputPicture::Width; ++x)
            QVERIFY2(picture.pixel(x, y) == expected[std::size_t(y * NameInputPicture::Width + x)],
                     qPrintable(QStringLiteral("pixel %1,%2 (cell %3,%4 of the screen): $%5, not $%6")
                                    .arg(x)
                                    .arg(y)
                                    .arg((x + NameInputPicture::Left) / 8)
                                    .arg((y + NameInputPicture::Top) / 8)
                                    .arg(picture.pixel(x, y), 2, 16, QLatin1Char('0'))
                                    .arg(expected[std::size_t(y * NameInputPicture::Width + x)], 2, 16,
                                         QLatin1Char('0'))));
}

QTEST_MAIN(tst_NameAlphabet)
#include "tst_namealphabet.moc"
