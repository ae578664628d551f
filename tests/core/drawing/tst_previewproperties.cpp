// Properties over random ROM bytes: the screen depends on exactly the bytes the screen's code reads, and
// no table or ROM makes the preview crash, loop or read outside what it was given (run it under the
// sanitizer build).
#include "PartyScreenRenderer.h"
#include "PreviewSource.h"
#include "SyntheticRom.h"

#include <QTest>

#include <algorithm>
#include <random>

using namespace corvane;
using namespace synthetic;

namespace {

std::vector<std::uint8_t> randomBody(std::mt19937& random)
{
    std::vector<std::uint8_t> body(RomSize);
    for (auto& b : body)
        b = std::uint8_t(random());
    return body;
}

struct Range
{
    std::size_t begin, end;
};

// The bytes the screen's code reads, as the game's code is documented, for the synthetic ROM's own
// table (classes 0-3, blank names): header, opcodes and operands, graphics, palettes, text tables, the
// class names it planted, the table.
std::vector<Range> documentedReads()
{
    std::vector<Range> ranges = {
        {0, 16},
        {0x03310, 0x03311}, // which backdrop
        {0x24810, 0x25010}, // menu graphics
        {0x25010, 0x25C10}, // class sprites
        {0x26C10, 0x27010}, // battle objects, the cursor among them
        {0x37610, 0x37810}, // orb graphics
        {0x1C010, 0x1C130}, // backdrop 0's tiles
        {0x2B710, 0x2B910}, // item name pointers
        {0x2BE10, 0x2BE40}, // the planted class names
        {TableOffset, TableOffset + 64},
        {0x3EBB5, 0x3EBC5}, // sprite palettes
        {0x3ECB4, 0x3EDB4}, // class palettes, as far as a class byte reaches
        {0x3ECC0, 0x3ECC8}, // cursor table
        {0x3F060, 0x3F0C0}, // second pair table
        {0x3F0B0, 0x3F110}, // first pair table
    };
    for (int n = 0; n < 16; ++n) { // the first tile of every backdrop, compared with the one shown
        const std::size_t at =
            n < 8 ? 0x1C010 + std::size_t(n) * 0x800 : 0x20010 + std::size_t(n - 8) * 0x800;
        ranges.push_back({at, at + 16});
    }
    for (std::size_t anchor :
         {0x39C84, 0x39C1F, 0x39C35, 0x39C7D, 0x39EBF, 0x39EEA, 0x39EEE, 0x39F7D, 0x3B79E, 0x3B7A5,
          0x3DE72, 0x3DE7A, 0x3DE80, 0x3E00C, 0x3E023, 0x3E11E, 0x3E123, 0x3E12B, 0x3E0C7, 0x3E0CC,
          0x3E0D4, 0x3E0F9, 0x3E0FE, 0x3E106, 0x3E99E, 0x3E9A3, 0x3EAC9, 0x3EADB, 0x3EAE3, 0x3EAE8,
          0x3EAEC, 0x3EB39, 0x3EB47, 0x3EB4C, 0x3EBAB, 0x3ECA5, 0x3ECA9, 0x3ECAD})
        ranges.push_back({anchor, anchor + 3});
    return ranges;
}

bool documented(std::size_t offset)
{
    static const std::vector<Range> ranges = documentedReads();
    for (const Range& r : ranges)
        if (offset >= r.begin && offset < r.end)
            return true;
    return false;
}

// What of `frame`, drawn step by step, differs from the screen drawn whole from `table`; empty when nothing.
QString differenceFromWhole(const PreviewFrame& frame, const RomGraphics& graphics, const TableBytes& table,
                            int cursor)
{
    PartyScreenRenderer fresh(graphics);
    const PreviewFrame& whole = fresh.render(table, cursor);
    if (frame.pixels != whole.pixels)
        return QStringLiteral("pixels");
    if (frame.spriteAt != whole.spriteAt)
        return QStringLiteral("sprites shown");
    if (frame.nametableOwner != whole.nametableOwner)
        return QStringLiteral("owners of cells");
    if (frame.spriteOwner != whole.spriteOwner)
        return QStringLiteral("owners of sprites");
    if (frame.warnings != whole.warnings)
        return QStringLiteral("warnings");
    return QString();
}

PreviewFrame draw(const Rom& rom)
{
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    if (!source.drawable())
        qFatal("refused: %s", source.message().c_str());
    return PartyScreenRenderer(source.graphics()).render(source.fileTable(), 0);
}

} // namespace

class tst_PreviewProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytesOutsideTheReadSetChangeNothing();
    void visibleBytesChangeTheScreen_data();
    void visibleBytesChangeTheScreen();
    void randomTablesAndRoms();
    void stepByStepEqualsWhole();
    void crowdedLinesStepByStep_data();
    void crowdedLinesStepByStep();
    void stepsAtEdges_data();
    void stepsAtEdges();
};

void tst_PreviewProperties::bytesOutsideTheReadSetChangeNothing()
{
    std::mt19937 random(20261225);
    const Rom rom = makeSyntheticRom(randomBody(random));
    const PreviewFrame reference = draw(rom);
    std::uniform_int_distribution<std::size_t> anywhere(0, RomSize - 1);
    int flipped = 0;
    while (flipped < 400) {
        const std::size_t offset = anywhere(random);
        if (documented(offset))
            continue;
        Rom changed = rom;
        changed[offset] ^= 0xFF;
        const PreviewFrame frame = draw(changed);
        QVERIFY2(frame.pixels == reference.pixels, qPrintable(QStringLiteral("0x%1").arg(offset, 5, 16)));
        ++flipped;
    }
}

void tst_PreviewProperties::visibleBytesChangeTheScreen_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("mask");
    QTest::newRow("backdrop colour") << int(at::SpritePalettes) << 0x01;
    QTest::newRow("sprite palette 1, colour 1") << int(at::SpritePalettes + 5) << 0x01;
    QTest::newRow("cursor palette, colour 1") << int(at::SpritePalettes + 13) << 0x01;
    QTest::newRow("box grey") << int(at::BorderGrey) << 0x01;
    QTest::newRow("box fill colour") << int(at::BorderFill) << 0x01;
    QTest::newRow("box white") << int(at::BorderWhite) << 0x01;
    QTest::newRow("box size") << int(at::BoxSize) << 0x01;
    QTest::newRow("box top left tile") << int(at::BoxTiles[0]) << 0x01;
    QTest::newRow("box fill tile") << int(at::BoxTiles[4]) << 0x01;
    QTest::newRow("class title item base") << int(at::ItemBase) << 0x01;
    QTest::newRow("cursor base") << int(at::CursorBase) << 0x04;
    QTest::newRow("cursor table") << int(at::CursorTable) << 0x04;
    QTest::newRow("character 1's class palette") << int(at::ClassPalettes) << 0x01;
    QTest::newRow("class 0 sprite, first row") << 0x25010 << 0xFF;
    QTest::newRow("cursor tile, first row") << int(Rom::spriteTile(planted::CursorBase)) << 0xFF;
    QTest::newRow("class title tile $90") << int(Rom::bgTile(0x90)) + 3 << 0xFF;
    QTest::newRow("class 0's name") << 0x2BE10 << 0x01;
    QTest::newRow("class 0's name pointer") << 0x2B810 + 2 * (planted::ItemBase - 0x80) << 0x01;
    QTest::newRow("the table: box of character 1") << int(TableOffset + 12) << 0x01;
}

void tst_PreviewProperties::visibleBytesChangeTheScreen()
{
    QFETCH(int, offset);
    QFETCH(int, mask);
    std::mt19937 random(7);
    const Rom rom = makeSyntheticRom(randomBody(random));
    Rom changed = rom;
    changed[std::size_t(offset)] ^= std::uint8_t(mask);
    QVERIFY(draw(changed).pixels != draw(rom).pixels);
}

void tst_PreviewProperties::randomTablesAndRoms()
{
    std::mt19937 random(42);
    int drawn = 0;
    for (int run = 0; run < 300; ++run) {
        Rom rom = makeSyntheticRom(randomBody(random));
        // Random tables, random text codes in the names, random class names and pointers (item names
        // that name items, pointers out of the bank) and, now and then, random pointer operands.
        for (std::size_t i = 0; i < 64; ++i)
            rom[TableOffset + i] = std::uint8_t(random());
        if (run % 3 == 0)
            for (std::size_t operand :
                 {0x3EBAC, 0x3EBAD, 0x3DE7B, 0x3DE7C, 0x3DE81, 0x3DE82, 0x3E024, 0x3E025, 0x3ECA6, 0x3ECAA,
                  0x39F7E, 0x39F7F, 0x3E9A4, 0x3EADC, 0x3EAE9, 0x39EC0})
                rom[operand] = std::uint8_t(random());
        const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
        if (!source.drawable()) {
            QVERIFY(!source.message().empty());
            continue;
        }
        const PreviewFrame frame =
            PartyScreenRenderer(source.graphics()).render(source.fileTable(), int(random() % 5) - 1);
        for (std::uint8_t p : frame.pixels)
            QVERIFY(p <= PreviewFrame::Undefined);
        ++drawn;
    }
    QVERIFY(drawn > 0);
}

// A drag composes only what can have changed; after any run of edits the picture is the one drawn whole.
void tst_PreviewProperties::stepByStepEqualsWhole()
{
    std::mt19937 random(99);
    const Rom rom = makeSyntheticRom();
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    TableBytes table = source.fileTable();
    PartyScreenRenderer stepped(source.graphics());
    stepped.render(table, 0);
    const PreviewFrame& frame = stepped.frame();
    for (int step = 0; step < 600; ++step) {
        // Mostly small moves of one field, as a drag makes them; now and then a jump or a class.
        const std::size_t field = std::size_t(random() % 64);
        if (random() % 8 == 0)
            table[field] = std::uint8_t(random());
        else
            table[field] = std::uint8_t(table[field] + int(random() % 5) - 2);
        const int cursor = int(random() % 5) - 1;
        stepped.update(table, cursor);
        const QString difference = differenceFromWhole(frame, source.graphics(), table, cursor);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
    }
}

// All four class sprites on the same lines with the cursor beside them: ten sprites a line, so the
// hardware drops some, and a step of one sprite changes which of the others show.
void tst_PreviewProperties::crowdedLinesStepByStep_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("offset"); // the field stepped: an X or a Y
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("start"); // where the stepped field starts; -1: on the crowded lines
    QTest::newRow("first sprite right, over the others") << 0 << 10 << 3 << -1;
    QTest::newRow("first sprite down, off the crowded lines") << 0 << 11 << 2 << -1;
    QTest::newRow("last sprite up, onto and off the lines") << 3 << 11 << -3 << -1;
    QTest::newRow("cursor down across the lines") << 1 << 15 << 2 << -1;
    // Eight a line before the first step: the lines become crowded, and then not again.
    QTest::newRow("last sprite from above, crowding the lines") << 3 << 11 << 2 << 60;
}

void tst_PreviewProperties::crowdedLinesStepByStep()
{
    QFETCH(int, character);
    QFETCH(int, offset);
    QFETCH(int, delta);
    QFETCH(int, start);
    const Rom rom = makeSyntheticRom();
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    TableBytes table = source.fileTable();
    for (int c = 0; c < 4; ++c) {
        table[std::size_t(c * 16 + 10)] = std::uint8_t(20 + 40 * c);
        table[std::size_t(c * 16 + 11)] = 100;
        table[std::size_t(c * 16 + 14)] = std::uint8_t(36 + 40 * c);
        table[std::size_t(c * 16 + 15)] = 104;
    }
    if (start >= 0)
        table[std::size_t(character * 16 + offset)] = std::uint8_t(start);
    const int cursor = 1;
    PartyScreenRenderer stepped(source.graphics());
    const PreviewFrame& frame = stepped.render(table, cursor);
    auto crowded = [&frame] {
        return std::any_of(frame.warnings.begin(), frame.warnings.end(),
                           [](const std::string& w) { return w.rfind("more than 8 sprites", 0) == 0; });
    };
    QCOMPARE(crowded(), start < 0);
    bool everCrowded = false;
    for (int step = 0; step < 40; ++step) {
        std::uint8_t& field = table[std::size_t(character * 16 + offset)];
        field = std::uint8_t(field + delta);
        stepped.update(table, cursor);
        const QString difference = differenceFromWhole(frame, source.graphics(), table, cursor);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
        everCrowded = everCrowded || crowded();
    }
    QVERIFY(everCrowded);
}

// Steps whose effect lies where a drawing of only what changed can miss it, each compared with the screen
// drawn whole, from the first drawing on, which the view makes as a step too: a name stepped into the
// colour table (its cells $3C0 on are colour bytes, each the palettes of a 32 x 32 area) and out again;
// the cursor on lines where the four class sprites fill the eight places, shown again when a sprite steps
// off and dropped when it steps back; sprites at the right edge and on the last lines; boxes moved over a
// fill of tile $00.
void tst_PreviewProperties::stepsAtEdges_data()
{
    QTest::addColumn<QList<int>>("setup");  // pairs of table offset and value
    QTest::addColumn<int>("offset");        // the table offset stepped
    QTest::addColumn<QList<int>>("values"); // through these values
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QList<int>>("rom"); // pairs of file offset and value
    QTest::addColumn<bool>("inkedFill"); // the fill tile planted in the test's pattern, so that every
                                         // area shows its palette
    // Character 1's name, tile $FD, at column 0; its box at (0, 0) so that the area has colours.
    const QList<int> name = {6, 0, 7, 29, 2, 0xFD, 3, 0x00, 12, 0, 13, 0};
    QTest::newRow("name into the first colour byte and out")
        << name << 7 << QList<int>{30, 29, 30, 29} << 0 << QList<int>{} << false;
    QList<int> crowded;
    for (int c = 0; c < 4; ++c)
        crowded << c * 16 + 10 << 20 + 40 * c << c * 16 + 11 << 100;
    crowded << 14 << 200 << 15 << 104; // character 1's cursor at x 200, lines 105-120
    QTest::newRow("the fourth sprite off the cursor's lines and back")
        << crowded << 3 * 16 + 11 << QList<int>{130, 100, 130, 100} << 0 << QList<int>{} << false;
    QTest::newRow("the first sprite off the cursor's lines and back")
        << crowded << 11 << QList<int>{130, 100, 130, 100} << 0 << QList<int>{} << false;
    QTest::newRow("the cursor onto the crowded lines and off")
        << crowded << 15 << QList<int>{150, 104, 150, 104} << 0 << QList<int>{} << false;
    // Tile $80 as a colour byte, 10 00 00 00: every quarter of its area changes palette.
    const QList<int> colourName = {2, 0x80, 3, 0x00};
    QTest::newRow("name along the colour table's first row")
        << (QList<int>{6, 0, 7, 30} + colourName) << 6 << QList<int>{1, 4, 7, 8, 20, 31, 3} << 0
        << QList<int>{} << true;
    QTest::newRow("name from the colour table's first row to its second and out")
        << (QList<int>{6, 12, 7, 29} + colourName) << 7 << QList<int>{30, 31, 30, 29, 31, 29} << 0
        << QList<int>{} << true;
    // The sprite's right column wraps to x 0-7 from x 248 on.
    QTest::newRow("sprite to the right edge and back")
        << QList<int>{10, 240, 11, 100} << 10 << QList<int>{247, 248, 249, 250, 252, 255, 249, 240} << 0
        << QList<int>{} << false;
    QTest::newRow("sprite behind the background to the right edge and back")
        << QList<int>{10, 240, 11, 100} << 10 << QList<int>{249, 250, 255, 248} << 0
        << QList<int>{int(at::ClassPalettes), 0x21} << true;
    QTest::newRow("cursor to the right edge and back")
        << QList<int>{14, 240, 15, 150} << 14 << QList<int>{249, 253, 255, 250, 241} << 0 << QList<int>{}
        << false;
    QTest::newRow("sprite onto the last lines and past them")
        << QList<int>{10, 100} << 11 << QList<int>{0xE0, 0xE7, 0xE8, 0xEE, 0xEF, 0xF0, 0xF8, 0xE9, 0xD0} << 0
        << QList<int>{} << false;
    QTest::newRow("cursor onto the last lines and past them")
        << QList<int>{} << 15 << QList<int>{0xE6, 0xE7, 0xEF, 0xF8, 0xE7} << 0 << QList<int>{} << false;
    QTest::newRow("box over a fill of tile $00")
        << QList<int>{} << 12 << QList<int>{5, 0, 1} << 0 << QList<int>{int(at::FillTile), 0x00} << true;
    // Tile $00 and colour bytes $00 are what a frame holds before its first drawing.
    QTest::newRow("box over a fill of tile $00 in palette 0")
        << QList<int>{} << 12 << QList<int>{5, 0, 1} << 0
        << QList<int>{int(at::FillTile), 0x00, int(at::AttributeFill), 0x00} << true;
}

void tst_PreviewProperties::stepsAtEdges()
{
    QFETCH(QList<int>, setup);
    QFETCH(int, offset);
    QFETCH(QList<int>, values);
    QFETCH(int, cursor);
    QFETCH(QList<int>, rom);
    QFETCH(bool, inkedFill);
    Rom made = makeSyntheticRom();
    for (qsizetype i = 0; i + 1 < rom.size(); i += 2)
        made[std::size_t(rom[i])] = std::uint8_t(rom[i + 1]);
    if (inkedFill)
        made.plantTile(Rom::bgTile(made[at::FillTile]), made[at::FillTile]);
    const PreviewSource source = PreviewSource::fromBytes(made.bytes);
    QVERIFY2(source.drawable(), source.message().c_str());
    TableBytes table = source.fileTable();
    for (qsizetype i = 0; i + 1 < setup.size(); i += 2)
        table[std::size_t(setup[i])] = std::uint8_t(setup[i + 1]);
    PartyScreenRenderer stepped(source.graphics());
    stepped.update(table, cursor);
    const PreviewFrame& frame = stepped.frame();
    const QString first = differenceFromWhole(frame, source.graphics(), table, cursor);
    QVERIFY2(first.isEmpty(), qPrintable(QStringLiteral("first drawing: %1").arg(first)));
    for (const int value : values) {
        table[std::size_t(offset)] = std::uint8_t(value);
        stepped.update(table, cursor);
        const QString difference = differenceFromWhole(frame, source.graphics(), table, cursor);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("at %1: %2").arg(value).arg(difference)));
    }
}

QTEST_APPLESS_MAIN(tst_PreviewProperties)
#include "tst_previewproperties.moc"
