// Where a ROM keeps its colours, found through the code that reads them, and refused in one sentence
// naming the site when that code is not the game's; the colours as set, and what they do beyond the screen.
#include "ColourWarnings.h"
#include "RomColours.h"
#include "ScreenColours.h"
#include "SyntheticRom.h"

#include <QTest>

using namespace corvane;
using namespace synthetic;

using GivenBytes = std::vector<std::pair<int, std::uint8_t>>; // slot, value
// QTest keeps a column's values in QVariant, so both types have to be known to the meta-type
// system. The alias is needed for the second: the comma inside std::pair<int, std::uint8_t> would
// split the macro's argument in two.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)
Q_DECLARE_METATYPE(GivenBytes)

namespace {

// Builds a fresh ROM at each call, so a test may change its copy without touching another's. The
// moved colours go in last, over the synthetic game.
Rom movedRom()
{
    Rom rom = makeSyntheticRom();
    plantMovedColours(rom);
    return rom;
}

// A refusal is only printed here, and the caller still gets the object back with ok() false. A
// test that depends on the colours should check ok() first, or its later comparisons fail for a
// less obvious reason.
RomColours readOf(const Rom& rom)
{
    RomColours colours;
    if (const LayoutResult read = RomColours::read(rom.bytes, colours); !read)
        qWarning("%s", read.error().c_str());
    return colours;
}

} // namespace

// QTest runs the private slots in the order declared, and a slot ending in _data fills the rows
// for the slot of the same name without it. Every test builds its own ROM, so none depends on what
// another left behind.
class tst_RomColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesFollowedWhereTheCodePoints();
    void refusals_data();
    void refusals();
    void oneByteForBothTables();
    void givenBytesAsPlaces();
    void warnings_data();
    void warnings();
};

// Every slot lies where its code points, none at the US game's places.
void tst_RomColours::tablesFollowedWhereTheCodePoints()
{
    const Rom rom = movedRom();
    const RomColours colours = readOf(rom);
    QVERIFY(colours.ok());
    for (int c = 0; c < ColourSlot::ClassCount; ++c) {
        QCOMPARE(colours.offset(ColourSlot::classPalette(c)),
                 std::int64_t(moved::ClassPalettes + std::size_t(c)));
        QCOMPARE(colours.offset(ColourSlot::battlePalette(c)),
                 std::int64_t(moved::BattlePalettes + std::size_t(c)));
        QCOMPARE(colours.value(ColourSlot::classPalette(c)), moved::ClassValues[std::size_t(c)]);
        QCOMPARE(colours.value(ColourSlot::battlePalette(c)), moved::BattleValues[std::size_t(c)]);
    }
    // The backdrop is the first byte of the sprite palettes, which is why the loop below starts at
    // k = 1. Colour k of palette p lies 4 * p + k bytes in: colour 2 of palette 1 is byte 6.
    QCOMPARE(colours.offset(ColourSlot::backdrop()), std::int64_t(moved::SpritePalettes));
    for (int p = 0; p < ColourSlot::PaletteCount; ++p)
        for (int k = 1; k <= 3; ++k) {
            const ColourSlot slot = ColourSlot::spriteColour(p, k);
            QCOMPARE(colours.offset(slot), std::int64_t(moved::SpritePalettes + std::size_t(4 * p + k)));
            QCOMPARE(colours.value(slot), moved::SpriteValues[std::size_t(4 * p + k)]);
        }
    // The boxes' colours are the operands of the code that loads them.
    QCOMPARE(colours.offset(ColourSlot::boxFill()), std::int64_t(at::BorderFill));
    QCOMPARE(colours.offset(ColourSlot::boxGrey()), std::int64_t(at::BorderGrey));
    QCOMPARE(colours.offset(ColourSlot::boxWhite()), std::int64_t(at::BorderWhite));
    QCOMPARE(colours.value(ColourSlot::boxWhite()), planted::BorderWhite);
    // No slot at the US game's tables.
    for (int i = 0; i < ColourSlot::Count; ++i) {
        // The ranges are half-open: 0x3ECB4 to 0x3ECBF and 0x3204C to 0x32057 are twelve bytes
        // each, 0x3EBB5 to 0x3EBC4 sixteen. An offset left at a fixed address instead of being
        // followed would fall in one of them.
        const std::int64_t offset = colours.offset(ColourSlot::fromIndex(i));
        QVERIFY(offset < 0x3ECB4 || offset >= 0x3ECC0);
        QVERIFY(offset < 0x3204C || offset >= 0x32058);
        QVERIFY(offset < 0x3EBB5 || offset >= 0x3EBC5);
    }
}

void tst_RomColours::refusals_data()
{
    QTest::addColumn<std::vector<std::uint8_t>>("rom");
    QTest::addColumn<QString>("sentence");
    const Rom good = movedRom();
    // Copies the good ROM for each row, so a row differs from a readable ROM only in the bytes it
    // names and the refusal can have no other cause.
    auto with = [&good](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        Rom rom = good;
        rom.put(offset, bytes);
        return rom.bytes;
    };
    // The one row that spells out the sentence to its end. The others give only its beginning,
    // which is enough because refusals() compares with startsWith.
    QTest::addRow("battle read") << with(moved::BattleRead, {0xBD})
                                 << QStringLiteral(
                                        "The code at 0x32D1A (the classes' sprite palettes in battle) holds "
                                        "BD where the US game has B9, so Corvane cannot tell where this ROM "
                                        "keeps its colours and does not edit them.");
    // B9 is the very opcode the battle site requires, yet it is refused here: each site is checked
    // against its own expected byte.
    QTest::addRow("class palettes read")
        << with(0x39F7D, {0xB9})
        << QStringLiteral("The code at 0x39F7D (the classes' sprite palettes) holds B9");
    QTest::addRow("sprite palettes read")
        << with(0x3EBAB, {0xEA}) << QStringLiteral("The code at 0x3EBAB (the sprite palettes) holds EA");
    QTest::addRow("box grey") << with(0x3EB47, {0xA2})
                              << QStringLiteral("The code at 0x3EB47 (the boxes' grey)");
    QTest::addRow("box fill") << with(0x3EB39, {0xA0})
                              << QStringLiteral("The code at 0x3EB39 (the boxes' fill colour)");
    QTest::addRow("box white") << with(0x3EB4C, {0x00})
                               << QStringLiteral("The code at 0x3EB4C (the boxes' white)");
    // The opcode stays as it was and only the operand after it changes. It is stored low byte
    // first, so 00 70 is $7000, below the $8000 where program banks begin.
    QTest::addRow("table outside the program")
        << with(moved::BattleRead + 1, {0x00, 0x70})
        << QStringLiteral(
               "The game reads the classes' sprite palettes in battle from $7000, outside the part of the "
               "program Corvane can follow");
    // From $BFF8 only eight bytes are left up to $BFFF, while the classes run to at least number
    // 9. The start address alone is in the bank, so the table's end has to be checked too.
    QTest::addRow("table past its bank")
        << with(0x39F7E, {0xF8, 0xBF})
        << QStringLiteral("The game reads the classes' sprite palettes from $BFF8, outside the part");
    // $A0B0 is two bytes into the table that starts at $A0AE. A palette written there would also
    // change a character select entry.
    QTest::addRow("table in the character select table")
        << with(0x39F7E, {0xB0, 0xA0})
        << QStringLiteral(
               "The game reads the classes' sprite palettes from $A0B0, inside the character select table");
    // Byte 0 is the first letter of the iNES signature.
    QTest::addRow("no header") << with(0, {0x00})
                               << QStringLiteral("The file is not laid out as the US game's");
    // The header is intact, but the file ends at 0x30000, before every code site named in the rows
    // above. The length must therefore be checked before any of them is read.
    QTest::addRow("short") << std::vector<std::uint8_t>(good.bytes.begin(), good.bytes.begin() + 0x30000)
                           << QStringLiteral("The file is not laid out as the US game's");
}

void tst_RomColours::refusals()
{
    QFETCH(std::vector<std::uint8_t>, rom);
    QFETCH(QString, sentence);
    RomColours colours;
    const LayoutResult read = RomColours::read(rom, colours);
    QVERIFY(!read);
    QVERIFY(!colours.ok());
    QVERIFY2(QString::fromStdString(read.error()).startsWith(sentence), read.error().c_str());
    // The reason is kept in the object as well as returned, so the two texts must be the same.
    QCOMPARE(colours.refusal(), read.error());
    // One sentence.
    QCOMPARE(QString::fromStdString(read.error()).count(QStringLiteral(". ")), 0);
}

// A battle that reads the menus' table: the two palettes of a class are one byte, and set together.
void tst_RomColours::oneByteForBothTables()
{
    Rom rom = movedRom();
    // B9 is still the opcode the site requires, so the read is accepted. The operand 00 ED is
    // $ED00, the table the menus read.
    rom.put(moved::BattleRead, {0xB9, 0x00, 0xED});
    const RomColours read = readOf(rom);
    QVERIFY(read.ok());
    QVERIFY(read.sharesPlace(3));
    ScreenColours colours(read);
    // Only the menus' slot is set. The battle slot must then show 1 as well, and the shared byte
    // must be listed once, not once for each slot.
    colours.setGiven(colours.with({}, ColourSlot::classPalette(3), 1));
    QCOMPARE(colours.palette(ColourSlot::battlePalette(3)), 1);
    QCOMPARE(colours.places().size(), std::size_t(1));
}

void tst_RomColours::givenBytesAsPlaces()
{
    const Rom rom = movedRom();
    ScreenColours colours(readOf(rom));
    QVERIFY(colours.places().empty());
    ScreenColours::Given given = colours.with({}, ColourSlot::spriteColour(1, 2), 0x16);
    // A class's palette keeps the byte's other bits.
    Rom flipped = rom;
    // In an NES sprite attribute the low two bits choose the palette and bit 6 flips the sprite,
    // so palette 1 over 0x40 gives 0x41. A copy is changed because the rest of the test compares
    // against rom as it was.
    flipped[moved::ClassPalettes + 4] = 0x40;
    ScreenColours flips(readOf(flipped));
    QCOMPARE(flips.withPalette(ColourSlot::classPalette(4), 1), std::uint8_t(0x41));
    given = colours.with(given, ColourSlot::backdrop(), 0x1C); // the file's own value: still written
    colours.setGiven(given);
    const std::vector<RomPlace> places = colours.places();
    // The backdrop was set second but comes first, so the places do not follow the order of
    // setting.
    QCOMPARE(places.size(), std::size_t(2));
    QCOMPARE(places[0].offset, std::int64_t(moved::SpritePalettes));
    QCOMPARE(places[0].loaded, std::vector<std::uint8_t>{0x1C});
    QCOMPARE(places[0].toWrite, std::vector<std::uint8_t>{0x1C});
    QCOMPARE(places[0].name, std::string("backdrop"));
    QCOMPARE(places[1].offset, std::int64_t(moved::SpritePalettes + 6));
    QCOMPARE(places[1].loaded, std::vector<std::uint8_t>{0x1A});
    QCOMPARE(places[1].toWrite, std::vector<std::uint8_t>{0x16});
    QCOMPARE(places[1].name, std::string("colour 2 of sprite palette 1"));
    // Taken back by an undo, a byte stays a place, to write the loaded byte over what a Save wrote.
    colours.setGiven(colours.with({}, ColourSlot::backdrop(), 0x1C));
    QCOMPARE(colours.places().size(), std::size_t(2));
    QCOMPARE(colours.places()[1].toWrite, std::vector<std::uint8_t>{0x1A});
    // Puts 0x16 back before applyTo. The backdrop is given its loaded value, 0x1C, so the program
    // may differ from the ROM in one byte only.
    colours.setGiven(given);
    std::vector<std::uint8_t> program = rom.bytes;
    colours.applyTo(program);
    std::vector<std::uint8_t> expected = rom.bytes;
    expected[moved::SpritePalettes + 6] = 0x16;
    QVERIFY(program == expected);
}

void tst_RomColours::warnings_data()
{
    QTest::addColumn<GivenBytes>("given");
    QTest::addColumn<QStringList>("lines");
    using Given = GivenBytes;
    // The moved ROM has the Thief apart: palette 0 in battle, 1 here.
    const QString thief =
        QStringLiteral("In battle the Thief wears palette 0 (here 1): battles show it, this "
                       "screen and the menus do not.");
    QTest::addRow("as loaded") << Given{} << QStringList{thief};
    // Battle and menus both use palette 1 for the Thief now, so no line is left. The later rows
    // about other warnings start with this same pair to keep the Thief's line out of their
    // results.
    QTest::addRow("together again") << Given{{ColourSlot::battlePalette(1).index(), 1}} << QStringList{};
    QTest::addRow("two apart") << Given{{ColourSlot::battlePalette(7).index(), 1}}
                               << QStringList{
                                      QStringLiteral("In battle the Thief wears palette 0 (here 1) and in "
                                                     "battle the Ninja wears palette 1 (here 0): battles "
                                                     "show it, this screen and the menus do not.")};
    // The class gets palette 2 in both tables. Setting just one would add the line about battle
    // and menus differing.
    QTest::addRow("weapons' palette")
        << Given{{ColourSlot::battlePalette(1).index(), 1},
                 {ColourSlot::classPalette(2).index(), 2},
                 {ColourSlot::battlePalette(2).index(), 2}}
        << QStringList{
               QStringLiteral("Sprite palette 2 is also the weapons' and spells' in battle, and the Black "
                              "Belt wears it: there its colours change with each weapon or spell shown.")};
    QTest::addRow("cursor's palette")
        << Given{{ColourSlot::battlePalette(1).index(), 1},
                 {ColourSlot::classPalette(0).index(), 3},
                 {ColourSlot::battlePalette(0).index(), 3},
                 {ColourSlot::classPalette(9).index(), 3},
                 {ColourSlot::battlePalette(9).index(), 3}}
        << QStringList{
               QStringLiteral("Sprite palette 3 is the cursor's, and the Fighter and the Red Wizard wear "
                              "it: every change to the cursor's colours changes theirs.")};
    // Only the low six bits choose among the 64 colours: 0x8D & 0x3F is 0x0D, so the fill is named
    // along with the backdrop.
    QTest::addRow("$0D, also above the 64")
        << Given{{ColourSlot::battlePalette(1).index(), 1},
                 {ColourSlot::backdrop().index(), 0x0D},
                 {ColourSlot::boxFill().index(), 0x8D}}
        << QStringList{
               QStringLiteral("Colour $0D (backdrop and fill of the boxes) is darker than black: it upsets "
                              "some TVs, which lose the picture; $0F is the black that is safe.")};
}

void tst_RomColours::warnings()
{
    QFETCH(GivenBytes, given);
    QFETCH(QStringList, lines);
    ScreenColours colours(readOf(movedRom()));
    ScreenColours::Given bytes;
    // Each call takes the bytes gathered so far and returns them with one more, so the row is set
    // as a whole by a single setGiven.
    for (const auto& [slot, value] : given)
        bytes = colours.with(bytes, ColourSlot::fromIndex(slot), value);
    colours.setGiven(bytes);
    QStringList found;
    for (const std::string& line : ColourWarnings::of(colours))
        found << QString::fromStdString(line);
    // Whole lists are compared, so an extra warning or a different order fails as surely as a
    // missing one.
    QCOMPARE(found, lines);
}

// The tests need no application object, so none is made. The moc include below is required because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_RomColours)
#include "tst_romcolours.moc"
