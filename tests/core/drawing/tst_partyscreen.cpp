// The screen drawn from synthetic ROMs: every expected pixel is worked out here from the planted tiles,
// palettes and table, never by a second renderer.
#include "ClassSprite.h"
#include "NametableDrawing.h"
#include "PartyScreenRenderer.h"
#include "PreviewSource.h"
#include "ScreenObject.h"
#include "SyntheticRom.h"

#include <QRect>
#include <QTest>

#include <algorithm>

using namespace corvane;
using namespace synthetic;

namespace {

constexpr int SpriteX = 10, BoxX = 12, CursorX = 14, TitleX = 8, NameX = 6;

PreviewFrame draw(const Rom& rom, int cursor = 0)
{
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    if (!source.drawable())
        qFatal("the synthetic ROM was refused: %s", source.message().c_str());
    return PartyScreenRenderer(source.graphics()).render(source.fileTable(), cursor);
}

// The colour of background value v in palette 3 and in palette 0, and of sprite value v in palette p.
std::uint8_t bg3(int v)
{
    const std::uint8_t colours[4] = {planted::SpritePalettes[0], planted::BorderGrey, planted::BorderFill,
                                     planted::BorderWhite};
    return colours[v];
}
std::uint8_t bg0(int v)
{
    const std::uint8_t colours[4] = {planted::SpritePalettes[0], planted::BorderGrey, planted::Bg0Colour2,
                                     planted::BorderWhite};
    return colours[v];
}
std::uint8_t sprite(int p, int v)
{
    return planted::SpritePalettes[std::size_t(4 * p + v)];
}

// Whether tile `tile` fills the cell at (col, row) in background palette 3.
bool cellShows(const PreviewFrame& frame, int col, int row, int tile)
{
    // Tiles whose numbers are 8 apart share the test's pattern: the number tells them apart.
    if (frame.backgroundTile(col * 8, row * 8) != tile) {
        qWarning("cell %d,%d holds tile %02X, not %02X", col, row, frame.backgroundTile(col * 8, row * 8),
                 tile);
        return false;
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (frame.pixel(col * 8 + x, row * 8 + y) != bg3(patternPixel(tile, x, y))) {
                qWarning("cell %d,%d pixel %d,%d: %d, tile there %02X, owner %d", col, row, x, y,
                         frame.pixel(col * 8 + x, row * 8 + y), frame.backgroundTile(col * 8, row * 8),
                         frame.backgroundOwner(col * 8, row * 8));
                return false;
            }
    return true;
}

// Puts every sprite of `rom` off the screen, and the text of all four characters out of the way (in
// the rows of the top-right corner), so that a test sees one kind of object alone.
void clearStage(Rom& rom)
{
    for (int c = 0; c < 4; ++c) {
        rom.field(c, SpriteX + 1) = 0xEF;
        rom.field(c, CursorX + 1) = 0xEF;
        rom.field(c, TitleX) = 31;
        rom.field(c, TitleX + 1) = 29;
        rom.field(c, NameX) = 31;
        rom.field(c, NameX + 1) = 29;
        rom.field(c, 2) = 0x00; // empty names
        rom.field(c, BoxX + 1) = 19;
    }
}

void plantSolidCursor(Rom& rom)
{
    for (int k = 0; k < 4; ++k)
        rom.plantTile(Rom::spriteTile(planted::CursorBase + k), 0, [](int, int, int) { return 3; });
}

// Whether the cell at (col, row) shows only the backdrop.
bool cellBlank(const PreviewFrame& frame, int col, int row)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (frame.pixel(col * 8 + x, row * 8 + y) != bg3(0))
                return false;
    return true;
}

bool hasWarning(const PreviewFrame& frame, const std::string& part)
{
    for (const std::string& w : frame.warnings)
        if (w.find(part) != std::string::npos)
            return true;
    return false;
}

QString warningsText(const PreviewFrame& frame)
{
    QStringList lines;
    for (const std::string& w : frame.warnings)
        lines << QString::fromStdString(w);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_PartyScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backdrop();
    void unusedPaletteByteHasNoEffect();
    void fillTile();
    void box_data();
    void box();
    void classTitles_data();
    void classTitles();
    void textCodes_data();
    void textCodes();
    void spritePixels_data();
    void spritePixels();
    void cursorOfChosenCharacterOnly_data();
    void cursorOfChosenCharacterOnly();
    void lowerSpriteIndexInFront();
    void eightSpritesPerLine();
    void spriteWrapsAtRightEdge();
    void boxWrapsIntoNextRow();
    void boxInColourTable();
    void objectBelowRow31Skipped();
    void classesBeyondSix_data();
    void classesBeyondSix();
    void textPastColumn31_data();
    void textPastColumn31();
    void floodOfWarningsMerged();
    void objectAtPixel_data();
    void objectAtPixel();
    void edgeWarnings_data();
    void edgeWarnings();
    void undefinedColoursInOneArea();
    void boxesTooNarrow_data();
    void boxesTooNarrow();
    void spriteOverUnknownTile_data();
    void spriteOverUnknownTile();
    void backdropChoice_data();
    void backdropChoice();
    void videoMemoryEdges_data();
    void videoMemoryEdges();
    void outlineOfEachObject_data();
    void outlineOfEachObject();
    void backgroundPaletteOfAPixel_data();
    void backgroundPaletteOfAPixel();
    void undefinedColoursWhereTheColourTableSays_data();
    void undefinedColoursWhereTheColourTableSays();
    void classSprite_data();
    void classSprite();
};

void tst_PartyScreen::backdrop()
{
    const PreviewFrame frame = draw(makeSyntheticRom());
    // Outside every object: the corners, and between the boxes.
    for (QPoint p : {QPoint(0, 0), QPoint(255, 239), QPoint(120, 10), QPoint(0, 120)})
        QCOMPARE(frame.pixel(p.x(), p.y()), planted::SpritePalettes[0]);
}

// Background palette 3's first colour is overwritten by the sprite palettes' backdrop before the screen
// shows.
void tst_PartyScreen::unusedPaletteByteHasNoEffect()
{
    Rom rom = makeSyntheticRom();
    const PreviewFrame before = draw(rom);
    rom[at::Bg3Colour0] = 0x3D;
    const PreviewFrame after = draw(rom);
    QVERIFY(before.pixels == after.pixels);
}

void tst_PartyScreen::fillTile()
{
    Rom rom = makeSyntheticRom();
    rom.plantTile(Rom::bgTile(planted::FillTile), planted::FillTile);
    const PreviewFrame frame = draw(rom);
    QVERIFY(cellShows(frame, 12, 20, planted::FillTile));
    QVERIFY(cellShows(frame, 0, 29, planted::FillTile));
}

void tst_PartyScreen::box_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("planted size 8") << 8;
    QTest::newRow("size 6") << 6;
    QTest::newRow("size 3") << 3;
}

void tst_PartyScreen::box()
{
    QFETCH(int, size);
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    rom[at::BoxSize] = std::uint8_t(size);
    rom.field(1, BoxX) = 9;
    rom.field(1, BoxX + 1) = 5;
    const PreviewFrame frame = draw(rom);
    const auto& t = planted::BoxTiles;
    for (int row = 0; row < size; ++row) {
        const int kind = row == 0 ? 0 : row == size - 1 ? 6 : 3;
        for (int col = 0; col < size; ++col) {
            const int part = col == 0 ? 0 : col == size - 1 ? 2 : 1;
            QVERIFY2(cellShows(frame, 9 + col, 5 + row, t[std::size_t(kind + part)]),
                     qPrintable(QStringLiteral("cell %1,%2").arg(col).arg(row)));
        }
    }
    // Nothing beyond its edges.
    QCOMPARE(frame.pixel((9 + size) * 8 + 3, 5 * 8 + 3), bg3(0));
    QCOMPARE(frame.pixel(9 * 8 + 3, (5 + size) * 8 + 3), bg3(0));
    QCOMPARE(frame.backgroundOwner(9 * 8, 5 * 8), ScreenObject::of(ObjectGroup::Box, 1).index());
}

void tst_PartyScreen::classTitles_data()
{
    QTest::addColumn<int>("characterClass");
    for (int c = 0; c < 6; ++c)
        QTest::addRow("class %d", c) << c;
}

void tst_PartyScreen::classTitles()
{
    QFETCH(int, characterClass);
    Rom rom = makeSyntheticRom();
    rom.field(2, 0) = std::uint8_t(characterClass);
    const PreviewFrame frame = draw(rom);
    // Character 3's title at (2, 16): its class's planted name, tiles $90+c and $A0+c.
    QVERIFY(cellShows(frame, 2, 16, 0x90 + characterClass));
    QVERIFY(cellShows(frame, 3, 16, 0xA0 + characterClass));
    QCOMPARE(frame.backgroundOwner(2 * 8, 16 * 8), ScreenObject::of(ObjectGroup::ClassTitle, 2).index());
}

void tst_PartyScreen::textCodes_data()
{
    QTest::addColumn<QByteArray>("name"); // the four name bytes of character 1
    // Cells (column offset, row offset) from the name's place, and the tile each shows.
    QTest::addColumn<QList<QPoint>>("cells");
    QTest::addColumn<QList<int>>("tiles");
    QTest::addColumn<QString>("warning");
    QTest::newRow("tiles") << QByteArray("\x91\x92\x93\x94", 4) << QList<QPoint>{{0, 0}, {3, 0}}
                           << QList<int>{0x91, 0x94} << QString();
    QTest::newRow("single break $05 back to the start column")
        << QByteArray("\x91\x05\x92\x00", 4) << QList<QPoint>{{0, 0}, {0, 1}} << QList<int>{0x91, 0x92}
        << QString();
    QTest::newRow("double break $01") << QByteArray("\x91\x92\x01\x93", 4) << QList<QPoint>{{1, 0}, {0, 2}}
                                      << QList<int>{0x92, 0x93} << QString();
    // Pair $1D is the fourth pair: the planted tables give $B1 and $C2 for it.
    QTest::newRow("pair code") << QByteArray("\x1D\x95\x00\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}}
                               << QList<int>{0xB1, 0xC2, 0x95} << QString();
    QTest::newRow("$00 first draws nothing") << QByteArray("\x00\x91\x92\x93", 4) << QList<QPoint>{{0, 0}}
                                             << QList<int>{planted::BoxTiles[4]} << QString();
    QTest::newRow("$03 stops with a warning")
        << QByteArray("\x91\x03\x92\x93", 4) << QList<QPoint>{{0, 0}, {1, 0}}
        << QList<int>{0x91, planted::BoxTiles[4]} << QStringLiteral("control code $03");
    QTest::newRow("pair beyond the tables") << QByteArray("\x6A\x00\x00\x00", 4) << QList<QPoint>{}
                                            << QList<int>{} << QStringLiteral("pair code $6A");
    QTest::newRow("$04 stops with a warning")
        << QByteArray("\x91\x04\x92\x93", 4) << QList<QPoint>{{0, 0}, {1, 0}}
        << QList<int>{0x91, planted::BoxTiles[4]} << QStringLiteral("control code $04");
    QTest::newRow("$14 single break") << QByteArray("\x91\x14\x92\x00", 4) << QList<QPoint>{{0, 0}, {0, 1}}
                                      << QList<int>{0x91, 0x92} << QString();
    QTest::newRow("$19 single break") << QByteArray("\x91\x19\x92\x00", 4) << QList<QPoint>{{0, 0}, {0, 1}}
                                      << QList<int>{0x91, 0x92} << QString();
    // The first pair is planted as $B3 $C4, the last ($79, past the game's tables) as $B5 $C6.
    QTest::newRow("first pair code $1A") << QByteArray("\x1A\x00\x00\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}}
                                         << QList<int>{0xB3, 0xC4} << QString();
    QTest::newRow("last pair code $79") << QByteArray("\x79\x00\x00\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}}
                                        << QList<int>{0xB5, 0xC6} << QStringLiteral("pair code $79");
    // Item $E8 is class 0's name, $90 $A0.
    QTest::newRow("text after an item name")
        << QByteArray("\x02\xE8\x95\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}}
        << QList<int>{0x90, 0xA0, 0x95} << QString();
    // Item $10 is $97; item $90, whose pointer lies at the same place of the other table, $98.
    QTest::newRow("item below $80") << QByteArray("\x02\x10\x00\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}}
                                    << QList<int>{0x97, planted::BoxTiles[4]} << QString();
    // Items $11 to $14 each draw a tile and name the next; $14 names none.
    QTest::newRow("items four deep") << QByteArray("\x02\x11\x96\x00", 4)
                                     << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}
                                     << QList<int>{0x99, 0x9A, 0x9B, 0x9C, 0x96} << QString();
    // Items $21 to $24 the same, and $24 names $25: the fifth is not drawn, nor anything after.
    QTest::newRow("items five deep") << QByteArray("\x02\x21\x96\x00", 4)
                                     << QList<QPoint>{{0, 0}, {3, 0}, {4, 0}}
                                     << QList<int>{0x99, 0x9C, planted::BoxTiles[4]}
                                     << QStringLiteral("more than 4 deep");
    // Item $30 draws $9E and names itself.
    QTest::newRow("item naming itself")
        << QByteArray("\x02\x30\x96\x00", 4) << QList<QPoint>{{0, 0}, {3, 0}, {4, 0}}
        << QList<int>{0x9E, 0x9E, planted::BoxTiles[4]} << QStringLiteral("more than 4 deep");
    // Item $40's pointer is $C000 and $41's $7FFF, outside the item bank: the name is left out, the text
    // goes on after it.
    QTest::newRow("item pointer past the item bank")
        << QByteArray("\x02\x40\x96\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}}
        << QList<int>{0x96, planted::BoxTiles[4]}
        << QStringLiteral("item $40, whose name pointer $C000 lies outside the item bank");
    QTest::newRow("item pointer before the item bank")
        << QByteArray("\x02\x41\x96\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}}
        << QList<int>{0x96, planted::BoxTiles[4]}
        << QStringLiteral("item $41, whose name pointer $7FFF lies outside the item bank");
    // Item $42's name is the bank's last two bytes, $9F and a $02 with no item after it: the name ends.
    QTest::newRow("$02 at the item bank's last byte")
        << QByteArray("\x02\x42\x96\x00", 4) << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}}
        << QList<int>{0x9F, 0x96, planted::BoxTiles[4]} << QString();
}

void tst_PartyScreen::textCodes()
{
    QFETCH(QByteArray, name);
    QFETCH(QList<QPoint>, cells);
    QFETCH(QList<int>, tiles);
    QFETCH(QString, warning);
    Rom rom = makeSyntheticRom();
    rom[at::PairFirst + 3] = 0xB1;
    rom[at::PairSecond + 3] = 0xC2;
    rom[at::PairFirst] = 0xB3;
    rom[at::PairSecond] = 0xC4;
    rom[at::PairFirst + 0x5F] = 0xB5;
    rom[at::PairSecond + 0x5F] = 0xC6; // past the second table's end: the first table's 16th byte
    std::size_t text = 0x2BF20;
    auto item = [&](int id, std::initializer_list<std::uint8_t> bytes) {
        rom.plantItem(id, text, bytes);
        text += bytes.size();
    };
    item(0x10, {0x97, 0x00});
    item(0x90, {0x98, 0x00});
    for (const int first : {0x11, 0x21})
        for (int k = 0; k < 3; ++k)
            item(first + k, {std::uint8_t(0x99 + k), 0x02, std::uint8_t(first + k + 1), 0x00});
    item(0x14, {0x9C, 0x00});
    item(0x24, {0x9C, 0x02, 0x25, 0x00});
    item(0x25, {0x9D, 0x00});
    item(0x30, {0x9E, 0x02, 0x30, 0x00});
    auto pointTo = [&](int id, int cpu) {
        rom[at::ItemPointers + std::size_t(2 * id)] = std::uint8_t(cpu & 0xFF);
        rom[at::ItemPointers + std::size_t(2 * id + 1)] = std::uint8_t(cpu >> 8);
    };
    pointTo(0x40, 0xC000);
    pointTo(0x41, 0x7FFF);
    pointTo(0x42, 0xBFFE);
    rom.put(0x2C00E, {0x9F, 0x02}); // $BFFE-$BFFF of bank 0x0A
    // Character 1's name at (3, 4), inside its box (1..8, 2..9), below its title.
    rom.field(0, NameX) = 3;
    rom.field(0, NameX + 1) = 4;
    rom.field(0, SpriteX + 1) = 0xF0;
    rom.field(0, CursorX + 1) = 0xF0;
    for (int k = 0; k < 4; ++k)
        rom.field(0, 2 + k) = std::uint8_t(name[k]);
    const PreviewFrame frame = draw(rom);
    for (qsizetype i = 0; i < cells.size(); ++i)
        QVERIFY2(cellShows(frame, 3 + cells[i].x(), 4 + cells[i].y(), tiles[i]),
                 qPrintable(QString::number(i)));
    if (warning.isEmpty())
        QVERIFY2(!hasWarning(frame, "Name field"), qPrintable(warningsText(frame)));
    else
        QVERIFY2(hasWarning(frame, warning.toStdString()), qPrintable(warningsText(frame)));
}

void tst_PartyScreen::spritePixels_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<int>("sy");
    QTest::newRow("palette 1") << 0x01 << 130;
    QTest::newRow("palette 3, flipped horizontally") << 0x43 << 130;
    QTest::newRow("palette 2, flipped vertically") << 0x82 << 130;
    QTest::newRow("behind the background") << 0x21 << 130;
    QTest::newRow("palette 1, at an odd Y") << 0x01 << 131;
    QTest::newRow("palette 2, flipped vertically, at an odd Y") << 0x82 << 133;
}

void tst_PartyScreen::spritePixels()
{
    QFETCH(int, attribute);
    QFETCH(int, sy);
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    // Character 3, class 2, over its box's fill tiles (box at 1..8, 15..22).
    rom.field(2, 0) = 2;
    rom.field(2, BoxX + 1) = 15;
    rom[at::ClassPalettes + 2] = std::uint8_t(attribute);
    const int sx = 21;
    rom.field(2, SpriteX) = sx;
    rom.field(2, SpriteX + 1) = sy;
    const PreviewFrame frame = draw(rom);
    const bool hflip = attribute & 0x40, vflip = attribute & 0x80, behind = attribute & 0x20;
    const int base = 2 << 5;
    for (int k = 0; k < 6; ++k) {
        for (int py = 0; py < 8; ++py) {
            for (int px = 0; px < 8; ++px) {
                const int x = sx + 8 * (k % 2) + px, y = sy + 1 + 8 * (k / 2) + py;
                const int v = patternPixel(base + k, hflip ? 7 - px : px, vflip ? 7 - py : py);
                const int background = patternPixel(frame.backgroundTile(x, y), x & 7, y & 7);
                const std::uint8_t expected =
                    v == 0 || (behind && background != 0) ? bg3(background) : sprite(attribute & 3, v);
                QVERIFY2(frame.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("tile %1 at %2,%3").arg(k).arg(px).arg(py)));
            }
        }
    }
    // Not one line higher, where the table's Y alone would put it.
    QCOMPARE(frame.pixel(sx + 2, sy), bg3(patternPixel(planted::BoxTiles[4], (sx + 2) & 7, sy & 7)));
}

void tst_PartyScreen::cursorOfChosenCharacterOnly_data()
{
    QTest::addColumn<int>("cursor");
    QTest::newRow("none") << -1;
    for (int c = 0; c < 4; ++c)
        QTest::addRow("character %d", c + 1) << c;
}

void tst_PartyScreen::cursorOfChosenCharacterOnly()
{
    QFETCH(int, cursor);
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    for (int c = 0; c < 4; ++c) {
        rom.field(c, CursorX) = std::uint8_t(20 + 50 * c);
        rom.field(c, CursorX + 1) = std::uint8_t(100 + c);
    }
    const PreviewFrame frame = draw(rom, cursor);
    for (int c = 0; c < 4; ++c) {
        const int cx = 20 + 50 * c, cy = 100 + c + 1;
        // Upper left, upper right, lower left, lower right: the base tile and +1, +2, +3.
        const int tileAt[4] = {planted::CursorBase, planted::CursorBase + 1, planted::CursorBase + 2,
                               planted::CursorBase + 3};
        for (int q = 0; q < 4; ++q) {
            for (int py = 0; py < 8; ++py) {
                for (int px = 0; px < 8; ++px) {
                    const int v = patternPixel(tileAt[q], px, py);
                    const int x = cx + 8 * (q % 2) + px, y = cy + 8 * (q / 2) + py;
                    const std::uint8_t expected = c == cursor && v != 0 ? sprite(3, v) : bg3(0);
                    QVERIFY2(frame.pixel(x, y) == expected,
                             qPrintable(QStringLiteral("cursor %1, quarter %2").arg(c).arg(q)));
                }
            }
        }
    }
}

void tst_PartyScreen::lowerSpriteIndexInFront()
{
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    // Every pixel of these tiles opaque, each tile in its own value.
    rom.plantTile(Rom::spriteTile(0x00), 0, [](int, int, int) { return 1; }); // character 1, class 0
    rom.plantTile(Rom::spriteTile(0x20), 0, [](int, int, int) { return 2; }); // character 2, class 1
    plantSolidCursor(rom);
    rom.field(0, SpriteX) = 100; // x 100-115, lines 101-124
    rom.field(0, SpriteX + 1) = 100;
    rom.field(1, SpriteX) = 90; // x 90-105, lines 105-128
    rom.field(1, SpriteX + 1) = 104;
    rom.field(0, CursorX) = 96;
    rom.field(0, CursorX + 1) = 96;
    const PreviewFrame frame = draw(rom, 0);
    // (102, 106) is under all three: character 1's (palette 1, value 1) wins.
    QCOMPARE(frame.pixel(102, 106), sprite(1, 1));
    QCOMPARE(frame.spriteAt[106 * 256 + 102], std::uint8_t(0));
    // (97, 106) is under character 2 and the cursor: character 2's (palette 0, value 2) wins.
    QCOMPARE(frame.pixel(97, 106), sprite(0, 2));
    QCOMPARE(frame.spriteAt[106 * 256 + 97], std::uint8_t(6));
    // (110, 100) is under the cursor alone.
    QCOMPARE(frame.pixel(110, 100), sprite(3, 3));
}

void tst_PartyScreen::eightSpritesPerLine()
{
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    plantSolidCursor(rom);
    for (int c = 0; c < 4; ++c) {
        rom.field(c, SpriteX) = std::uint8_t(20 + 40 * c);
        rom.field(c, SpriteX + 1) = 100; // lines 101-124
    }
    rom.field(0, CursorX) = 200;
    rom.field(0, CursorX + 1) = 110; // lines 111-126
    const PreviewFrame frame = draw(rom, 0);
    for (int y = 111; y <= 118; ++y) // the cursor's upper left tile
        QCOMPARE(frame.pixel(203, y), y <= 124 ? bg3(0) : sprite(3, 3));
    for (int y = 119; y <= 126; ++y) // its lower left tile
        QCOMPARE(frame.pixel(203, y), y <= 124 ? bg3(0) : sprite(3, 3));
    QVERIFY2(hasWarning(frame, "more than 8 sprites on lines 111\u2013124: the cursor is not drawn there"),
             qPrintable(warningsText(frame)));
    // Where the hardware drops the cursor, a press finds what shows instead.
    QCOMPARE(frame.objectAt(203, 115), std::nullopt);
    QCOMPARE(frame.objectAt(203, 125), std::optional<int>(ScreenObject::of(ObjectGroup::Cursor, 0).index()));
}

void tst_PartyScreen::spriteWrapsAtRightEdge()
{
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    rom.plantTile(Rom::spriteTile(0x00), 0, [](int, int, int) { return 1; });
    rom.plantTile(Rom::spriteTile(0x01), 0, [](int, int, int) { return 2; });
    rom.field(0, SpriteX) = 0xFC;
    rom.field(0, SpriteX + 1) = 50;
    const PreviewFrame frame = draw(rom, -1);
    QCOMPARE(frame.pixel(252, 51), sprite(1, 1)); // left column at 252-255
    QCOMPARE(frame.pixel(3, 51), bg3(0));
    QCOMPARE(frame.pixel(4, 51), sprite(1, 2)); // right column at 4-11
    QCOMPARE(frame.pixel(11, 58), sprite(1, 2));
    QVERIFY(hasWarning(frame, "Sprite of character 1 runs past the right edge"));
}

void tst_PartyScreen::boxWrapsIntoNextRow()
{
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    rom.field(0, BoxX) = 27; // columns 27-31, then 0-2 of the next row
    rom.field(0, BoxX + 1) = 3;
    const PreviewFrame frame = draw(rom);
    QVERIFY(cellShows(frame, 27, 3, planted::BoxTiles[0]));
    QVERIFY(cellShows(frame, 31, 3, planted::BoxTiles[1]));
    QVERIFY(cellShows(frame, 0, 4, planted::BoxTiles[1]));
    QVERIFY(cellShows(frame, 2, 4, planted::BoxTiles[2]));
    QVERIFY(cellShows(frame, 2, 11, planted::BoxTiles[8]));
    QVERIFY(hasWarning(frame, "Box of character 1 runs past the right edge"));
}

// Rows 30 and 31 of a box at row 24 land in the colour table: their tiles become palette choices.
void tst_PartyScreen::boxInColourTable()
{
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    rom.field(0, BoxX) = 1;
    rom.field(0, BoxX + 1) = 24; // rows 24-31
    rom.field(1, BoxX) = 4;
    rom.field(1, BoxX + 1) = 0; // x 32-95, y 0-63
    const PreviewFrame frame = draw(rom);
    // Row 30 writes colour bytes 1-8: byte 1 (x 32-63, y 0-31) is the left tile, $E4 = 11 10 01 00:
    // its upper left 16 x 16 pixels take palette 0, its upper right palette 1.
    QCOMPARE(frame.backgroundPalette(40, 8), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x)
            QCOMPARE(frame.pixel(x, y), bg0(patternPixel(frame.backgroundTile(x, y), x & 7, y & 7)));
    // Palette 1 is left over from other screens: pixels of a non-zero value are undefined.
    bool undefined = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 48; x < 64; ++x)
            undefined = undefined || (patternPixel(frame.backgroundTile(x, y), x & 7, y & 7) != 0 &&
                                      frame.pixel(x, y) == PreviewFrame::Undefined);
    QVERIFY(undefined);
    QVERIFY(hasWarning(frame, "Box of character 1 reaches tile rows 30-31"));
    QVERIFY(hasWarning(frame, "leaves undefined"));
}

void tst_PartyScreen::objectBelowRow31Skipped()
{
    Rom rom = makeSyntheticRom();
    rom.field(3, BoxX + 1) = 40;
    rom.field(2, TitleX + 1) = 32;
    const PreviewFrame frame = draw(rom);
    QVERIFY(
        hasWarning(frame, "Box of character 4 is at tile row 40: the game would write outside the screen"));
    QVERIFY(hasWarning(frame, "Class title of character 3 is at tile row 32"));
    const auto box = ScreenObject::of(ObjectGroup::Box, 3).index();
    const auto title = ScreenObject::of(ObjectGroup::ClassTitle, 2).index();
    for (std::int8_t owner : frame.nametableOwner)
        QVERIFY(owner != box && owner != title);
}

void tst_PartyScreen::classesBeyondSix_data()
{
    QTest::addColumn<int>("characterClass");
    QTest::addColumn<int>("attributeAt"); // the byte of the class palette table read
    QTest::newRow("class 7") << 7 << int(at::ClassPalettes + 7);
    QTest::newRow("class 12 reads the cursor table") << 12 << int(at::CursorTable);
}

void tst_PartyScreen::classesBeyondSix()
{
    QFETCH(int, characterClass);
    QFETCH(int, attributeAt);
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    rom.field(0, 0) = std::uint8_t(characterClass);
    rom.field(0, SpriteX) = 100;
    rom.field(0, SpriteX + 1) = 100;
    rom.field(0, TitleX) = 20;
    rom.field(0, TitleX + 1) = 20;
    rom[std::size_t(attributeAt)] = 0x02;
    rom.plantItem((characterClass + planted::ItemBase) & 0xFF, 0x2BF00, {0xB7, 0x00});
    const PreviewFrame frame = draw(rom, -1);
    const int base = (characterClass << 5) & 0xFF;
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px) {
            const int v = patternPixel(base + 3, px, py);
            QCOMPARE(frame.pixel(108 + px, 109 + py), v ? sprite(2, v) : bg3(0));
        }
    QVERIFY(cellShows(frame, 20, 20, 0xB7));
    QVERIFY(hasWarning(frame, "class byte " + std::to_string(characterClass)));
}

// The game steps a text's address in its low byte only: past column 31 the text goes on one row lower
// inside its 256-byte page of 8 rows, and at the page's first row past its last; a pair code's second tile
// goes through the PPU's own step and reaches the next row, and the text after it goes on at the page's
// first row, one column in.
void tst_PartyScreen::textPastColumn31_data()
{
    QTest::addColumn<bool>("title");      // character 1's class title, or its name
    QTest::addColumn<QPoint>("place");    // in tiles
    QTest::addColumn<QByteArray>("name"); // the name's four bytes
    QTest::addColumn<QList<QPoint>>("cells");
    QTest::addColumn<QList<int>>("tiles");
    QTest::addColumn<QList<QPoint>>("blank"); // where a plain step of the address would have drawn
    QTest::addColumn<QString>("warning");
    // Class 0's title is the tiles $90 and $A0.
    QTest::newRow("title past column 31 of row 3")
        << true << QPoint(31, 3) << QByteArray() << QList<QPoint>{{31, 3}, {0, 4}} << QList<int>{0x90, 0xA0}
        << QList<QPoint>{{0, 3}}
        << QStringLiteral(
               "Class title of character 1 runs past the right edge: the game draws the rest at the left "
               "edge, one row lower.");
    QTest::newRow("title past column 31 of row 7")
        << true << QPoint(31, 7) << QByteArray() << QList<QPoint>{{31, 7}, {0, 0}} << QList<int>{0x90, 0xA0}
        << QList<QPoint>{{0, 8}}
        << QStringLiteral(
               "Class title of character 1 runs past the right edge of tile row 7: the text goes on at "
               "the top left of the screen.");
    QTest::newRow("name past column 31 of row 15")
        << false << QPoint(30, 15) << QByteArray("\x91\x92\x93\x94", 4)
        << QList<QPoint>{{30, 15}, {31, 15}, {0, 8}, {1, 8}} << QList<int>{0x91, 0x92, 0x93, 0x94}
        << QList<QPoint>{{0, 16}, {1, 16}}
        << QStringLiteral(
               "Name field of character 1 runs past the right edge of tile row 15: the text goes on at "
               "the left edge of tile row 8.");
    // Pair $1D is planted as $B1 and $C2.
    QTest::newRow("pair code at column 31 of row 7")
        << false << QPoint(31, 7) << QByteArray("\x1D\x95\x00\x00", 4)
        << QList<QPoint>{{31, 7}, {0, 8}, {1, 0}} << QList<int>{0xB1, 0xC2, 0x95} << QList<QPoint>{{1, 8}}
        << QStringLiteral(
               "Name field of character 1 ends tile row 7 in the middle of a pair code: the game draws "
               "the pair's second tile at the start of the next row, and the text after it goes on at "
               "the top left of the screen, one column in.");
}

void tst_PartyScreen::textPastColumn31()
{
    QFETCH(bool, title);
    QFETCH(QPoint, place);
    QFETCH(QByteArray, name);
    QFETCH(QList<QPoint>, cells);
    QFETCH(QList<int>, tiles);
    QFETCH(QList<QPoint>, blank);
    QFETCH(QString, warning);
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    rom[at::PairFirst + 3] = 0xB1;
    rom[at::PairSecond + 3] = 0xC2;
    for (int c = 0; c < 4; ++c) // the titles side by side in row 29, where they run past no edge
        rom.field(c, TitleX) = std::uint8_t(8 + 4 * c);
    const int field = title ? TitleX : NameX;
    rom.field(0, field) = std::uint8_t(place.x());
    rom.field(0, field + 1) = std::uint8_t(place.y());
    for (qsizetype k = 0; k < name.size(); ++k)
        rom.field(0, 2 + int(k)) = std::uint8_t(name[k]);
    const PreviewFrame frame = draw(rom, -1);
    for (qsizetype i = 0; i < cells.size(); ++i)
        QVERIFY2(cellShows(frame, cells[i].x(), cells[i].y(), tiles[i]), qPrintable(QString::number(i)));
    for (const QPoint& cell : blank)
        QVERIFY2(cellBlank(frame, cell.x(), cell.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(cell.x()).arg(cell.y())));
    QVERIFY2(hasWarning(frame, warning.toStdString()), qPrintable(warningsText(frame)));
}

// Item names of 8000 pair codes past the game's tables, drawn by every title and, twice, by every name: the
// drawing meets the same things tens of thousands of times, and says each once, with its places.
void tst_PartyScreen::floodOfWarningsMerged()
{
    Rom rom = makeSyntheticRom();
    plantPairCodeFlood(rom);
    const PreviewFrame frame = draw(rom);
    // The titles start at even columns (2 and 18), so their pairs never straddle a row's end; the names
    // start at odd ones (3 and 19), so theirs do. Titles and names of characters 1 and 2 lie in rows
    // 0-7 and 8-15, those of characters 3 and 4 in rows 16-23.
    const std::vector<std::string> expected = {
        "Class titles of characters 1, 2, 3 and 4 hold the pair code $6A, past the end of the game's pair "
        "tables: the game draws two tiles of the bytes that follow them.",
        "Class titles of characters 1, 2, 3 and 4 run on for more than 4096 bytes without an end: the "
        "preview "
        "stops them there.",
        "Class titles of characters 1, 2, 3 and 4 run past the right edge: the game draws the rest at the "
        "left "
        "edge, one row lower.",
        "Class titles of characters 1 and 2 run past the right edge of tile row 7: the text goes on at the "
        "top "
        "left of the screen.",
        "Name fields of characters 1, 2, 3 and 4 hold the pair code $6A, past the end of the game's pair "
        "tables: the game draws two tiles of the bytes that follow them.",
        "Name fields of characters 1, 2, 3 and 4 run on for more than 4096 bytes without an end: the preview "
        "stops them there.",
        "Name fields of characters 1, 2, 3 and 4 run past the right edge: the game draws the rest at the "
        "left "
        "edge, one row lower.",
        "Name fields of characters 1 and 2 end tile row 15 in the middle of a pair code: the game draws the "
        "pair's second tile at the start of the next row, and the text after it goes on at the left edge of "
        "tile row 8, one column in.",
        "Class titles of characters 3 and 4 run past the right edge of tile row 23: the text goes on at the "
        "left edge of tile row 16.",
        "Name fields of characters 3 and 4 end tile row 23 in the middle of a pair code: the game draws the "
        "pair's second tile at the start of the next row, and the text after it goes on at the left edge of "
        "tile row 16, one column in.",
    };
    QVERIFY2(frame.warnings == expected, qPrintable(warningsText(frame).left(4000)));
}

// Which object a press on the picture would take: the one whose pixel the game shows there.
void tst_PartyScreen::objectAtPixel_data()
{
    QTest::addColumn<int>("attribute"); // of class 0's sprite
    QTest::addColumn<int>("pairTile");  // the first tile of pair $1D, drawn by character 1's name
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("object");       // -1 for none
    QTest::addColumn<bool>("boxOfTile00"); // every piece of the boxes tile $00, planted in the test's pattern
    const int sprite = ScreenObject::of(ObjectGroup::Sprite, 0).index();
    const int cursor = ScreenObject::of(ObjectGroup::Cursor, 0).index();
    const int box = ScreenObject::of(ObjectGroup::Box, 0).index();
    const int title = ScreenObject::of(ObjectGroup::ClassTitle, 0).index();
    // Character 1 (the synthetic table): box at tiles 1-8 x 2-9, title at (2, 3), name at (3, 8), sprite
    // at (40, 40) and cursor at (24, 40), both one line lower on the screen. Sprite tile 0 has pixel value
    // ((x + 3y) >> 1) & 3; the box's fill, tile $E5, ((1603 + x + 3y) >> 1) & 3.
    QTest::newRow("sprite's opaque pixel over the box") << 0x01 << 0 << QPoint(44, 41) << sprite << false;
    QTest::newRow("sprite's transparent pixel: the box's fill under it")
        << 0x01 << 0 << QPoint(40, 41) << box << false;
    QTest::newRow("sprite behind the box's fill where the fill has colour")
        << 0x21 << 0 << QPoint(44, 41) << box << false;
    QTest::newRow("sprite behind the box's fill where the fill is colour 0")
        << 0x21 << 0 << QPoint(42, 41) << sprite << false;
    // Cursor tile $E0: (1568 + x + 3y) >> 1.
    QTest::newRow("cursor") << 0x01 << 0 << QPoint(26, 41) << cursor << false;
    QTest::newRow("cursor's transparent pixel: the box's fill under it")
        << 0x01 << 0 << QPoint(24, 41) << box << false;
    // Tile $90 at (2, 3): (1008 + x + 3y) >> 1.
    QTest::newRow("title over its box") << 0x01 << 0 << QPoint(18, 24) << title << false;
    QTest::newRow("title's colour 0: the backdrop shows") << 0x01 << 0 << QPoint(16, 24) << -1 << false;
    // Tile $E1 at (1, 2): (1575 + x + 3y) >> 1.
    QTest::newRow("box's corner") << 0x01 << 0 << QPoint(8, 16) << box << false;
    QTest::newRow("box's margin, colour 0") << 0x01 << 0 << QPoint(9, 16) << -1 << false;
    QTest::newRow("backdrop") << 0x01 << 0 << QPoint(125, 120) << -1 << false;
    QTest::newRow("a tile the game cannot know, hatched") << 0x01 << 0x20 << QPoint(25, 65) << -1 << false;
    QTest::newRow("outside the screen") << 0x01 << 0 << QPoint(256, 10) << -1 << false;
    // Tile $00 at (1, 2): (x + 3y) >> 1.
    QTest::newRow("box of tile $00, where it has colour") << 0x01 << 0 << QPoint(10, 16) << box << true;
    QTest::newRow("box of tile $00, its colour 0") << 0x01 << 0 << QPoint(8, 16) << -1 << true;
}

void tst_PartyScreen::objectAtPixel()
{
    QFETCH(int, attribute);
    QFETCH(int, pairTile);
    QFETCH(QPoint, pixel);
    QFETCH(int, object);
    QFETCH(bool, boxOfTile00);
    Rom rom = makeSyntheticRom();
    rom[at::ClassPalettes] = std::uint8_t(attribute);
    if (boxOfTile00) {
        rom.plantTile(Rom::bgTile(0x00), 0x00);
        for (std::size_t piece : at::BoxTiles)
            rom[piece] = 0x00;
    }
    if (pairTile != 0) {
        rom[at::PairFirst + 3] = std::uint8_t(pairTile);
        rom.field(0, 2) = 0x1D;
    }
    const PreviewFrame frame = draw(rom, 0);
    const std::optional<int> found = frame.objectAt(pixel.x(), pixel.y());
    QCOMPARE(found.value_or(-1), object);
}

// The warnings of the synthetic table's objects moved to the first and last place of an edge. Each row
// edits character 1's record (pairs of field offset and value) and shows character 1's cursor or none.
void tst_PartyScreen::edgeWarnings_data()
{
    QTest::addColumn<QList<int>>("edits");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("given");
    const QString right = QStringLiteral("Sprite of character 1 runs past the right edge");
    const QString below = QStringLiteral("Sprite of character 1 lies partly or wholly below line 239");
    // The right column of a sprite at x 247 starts at 255; at 248 its 8-bit place is 0.
    QTest::newRow("sprite at x 247") << QList<int>{SpriteX, 247} << -1 << right << false;
    QTest::newRow("sprite at x 248") << QList<int>{SpriteX, 248} << -1 << right << true;
    // Three rows of 8 lines, each one line below its stored Y: at $D7 the last is lines 232-239.
    QTest::newRow("sprite ending on line 239") << QList<int>{SpriteX + 1, 0xD7} << -1 << below << false;
    QTest::newRow("sprite reaching line 240") << QList<int>{SpriteX + 1, 0xD8} << -1 << below << true;
    QTest::newRow("sprite at Y $EF") << QList<int>{SpriteX + 1, 0xEF} << -1 << below << true;
    // Its last row's stored Y is Y + 16 in 8 bits.
    QTest::newRow("sprite at Y $EF, its last row at $FF")
        << QList<int>{SpriteX + 1, 0xEF} << -1 << QStringLiteral("Sprite of character 1 runs past line 255")
        << false;
    QTest::newRow("sprite at Y $F0, its last row at $00")
        << QList<int>{SpriteX + 1, 0xF0} << -1 << QStringLiteral("Sprite of character 1 runs past line 255")
        << true;
    const QString cursorRight = QStringLiteral("Cursor of character 1 runs past the right edge");
    QTest::newRow("cursor at x 247") << QList<int>{CursorX, 247} << 0 << cursorRight << false;
    QTest::newRow("cursor at x 248") << QList<int>{CursorX, 248} << 0 << cursorRight << true;
    QTest::newRow("cursor at x 248, not shown") << QList<int>{CursorX, 248} << -1 << cursorRight << false;
    const QString cursorBelow = QStringLiteral("Cursor of character 1 lies partly or wholly below line 239");
    QTest::newRow("cursor ending on line 239") << QList<int>{CursorX + 1, 0xDF} << 0 << cursorBelow << false;
    QTest::newRow("cursor reaching line 240") << QList<int>{CursorX + 1, 0xE0} << 0 << cursorBelow << true;
    QTest::newRow("cursor at Y $F8") << QList<int>{CursorX + 1, 0xF8} << 0
                                     << QStringLiteral("Cursor of character 1 runs past line 255") << true;
    const QString classByte = QStringLiteral("Character 1 has class byte");
    QTest::newRow("class byte 5") << QList<int>{0, 5} << -1 << classByte << false;
    QTest::newRow("class byte 6") << QList<int>{0, 6} << -1 << classByte + QStringLiteral(" 6,") << true;
    // A name of one tile: cell $3BF at (31, 29), $3C0 at (0, 30).
    const QString colourTable = QStringLiteral("Name field of character 1 reaches tile rows 30-31");
    QTest::newRow("name at cell $3BF")
        << QList<int>{NameX, 31, NameX + 1, 29, 2, 0x91, 3, 0x00} << -1 << colourTable << false;
    QTest::newRow("name at cell $3C0")
        << QList<int>{NameX, 0, NameX + 1, 30, 2, 0x91, 3, 0x00} << -1 << colourTable << true;
}

void tst_PartyScreen::edgeWarnings()
{
    QFETCH(QList<int>, edits);
    QFETCH(int, cursor);
    QFETCH(QString, warning);
    QFETCH(bool, given);
    Rom rom = makeSyntheticRom();
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2)
        rom.field(0, edits[i]) = std::uint8_t(edits[i + 1]);
    const PreviewFrame frame = draw(rom, cursor);
    QVERIFY2(hasWarning(frame, warning.toStdString()) == given, qPrintable(warningsText(frame)));
}

// Palette 1 reached by one 16 x 16 area only, the first of the screen: a name at (0, 30) writes colour
// byte 0 as $FD (palette 1 for the top left quarter, 3 for the others) over character 1's box at (0, 0).
void tst_PartyScreen::undefinedColoursInOneArea()
{
    Rom rom = makeSyntheticRom();
    rom.field(0, BoxX) = 0;
    rom.field(0, BoxX + 1) = 0;
    rom.field(0, NameX) = 0;
    rom.field(0, NameX + 1) = 30;
    rom.field(0, 2) = 0xFD;
    rom.field(0, 3) = 0x00;
    const PreviewFrame frame = draw(rom, -1);
    QCOMPARE(frame.backgroundPalette(0, 0), 1);
    QCOMPARE(frame.backgroundPalette(16, 0), 3);
    // The box's top left tile $E1 at (0, 0): pixel (x, y) has value ((1575 + x + 3y) >> 1) & 3.
    QCOMPARE(frame.pixel(0, 0), PreviewFrame::Undefined);    // value 3
    QCOMPARE(frame.pixel(1, 0), planted::SpritePalettes[0]); // value 0: the backdrop
    QCOMPARE(frame.pixel(16, 0), bg3(patternPixel(planted::BoxTiles[1], 0, 0)));
    QVERIFY2(hasWarning(frame, "uses background colours the game leaves undefined"),
             qPrintable(warningsText(frame)));
}

void tst_PartyScreen::boxesTooNarrow_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("size 2") << 2;
    QTest::newRow("size 1") << 1;
    QTest::newRow("size 0") << 0;
}

void tst_PartyScreen::boxesTooNarrow()
{
    QFETCH(int, size);
    Rom rom = makeSyntheticRom();
    rom[at::BoxSize] = std::uint8_t(size);
    const PreviewFrame frame = draw(rom, -1);
    for (int c = 0; c < 4; ++c) {
        const int box = ScreenObject::of(ObjectGroup::Box, c).index();
        QVERIFY(std::find(frame.nametableOwner.begin(), frame.nametableOwner.end(), box) ==
                frame.nametableOwner.end());
    }
    QVERIFY(cellBlank(frame, 1, 2)); // where character 1's box would start
    const std::vector<std::string> expected = {
        "The boxes are " + std::to_string(size) +
        " tiles wide, fewer than their two edges: the game's drawing of them is not shown."};
    QVERIFY2(frame.warnings == expected, qPrintable(warningsText(frame)));
}

// Character 1's sprite (class 0, palette 1) at (100, 100) over a name of pair $1D, whose first tile $20 the
// game cannot know: in front its colours show, behind it the hatch, since the tile's colour 0 is unknown.
void tst_PartyScreen::spriteOverUnknownTile_data()
{
    QTest::addColumn<int>("attribute");
    QTest::newRow("in front") << 0x01;
    QTest::newRow("behind the background") << 0x21;
}

void tst_PartyScreen::spriteOverUnknownTile()
{
    QFETCH(int, attribute);
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    rom[at::ClassPalettes] = std::uint8_t(attribute);
    rom[at::PairFirst + 3] = 0x20;
    rom[at::PairSecond + 3] = 0x20;
    rom.field(0, SpriteX) = 100;
    rom.field(0, SpriteX + 1) = 100;
    rom.field(0, NameX) = 12; // tiles $20 in columns 12-17 of row 13: x 96-143, y 104-111
    rom.field(0, NameX + 1) = 13;
    for (int k = 0; k < 3; ++k)
        rom.field(0, 2 + k) = 0x1D;
    rom.field(0, 5) = 0x00;
    const PreviewFrame frame = draw(rom, -1);
    const int sprite = ScreenObject::of(ObjectGroup::Sprite, 0).index();
    // Lines 104-108 are rows 3-7 of tiles 0 and 1, lines 109-111 rows 0-2 of tiles 2 and 3.
    for (int y = 104; y <= 111; ++y)
        for (int x = 100; x < 116; ++x) {
            const int k = (y <= 108 ? 0 : 2) + (x - 100) / 8;
            const int v = patternPixel(k, (x - 100) % 8, (y - 101) % 8);
            const bool shows = v != 0 && !(attribute & 0x20);
            QVERIFY2(frame.pixel(x, y) == (shows ? ::sprite(1, v) : PreviewFrame::Undefined),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            QCOMPARE(frame.objectAt(x, y), shows ? std::optional<int>(sprite) : std::nullopt);
        }
}

// The screen's fill tile (5) comes from the battle backdrop that the map tile's byte chooses (its low four
// bits); the warning tells when the sixteen backdrops' first tiles differ.
void tst_PartyScreen::backdropChoice_data()
{
    QTest::addColumn<int>("choice");        // the byte at 0x03310
    QTest::addColumn<int>("backdropTiles"); // where the chosen backdrop's tiles lie
    QTest::addColumn<int>("differing");     // a first tile's byte made different, or -1
    QTest::newRow("backdrop 0") << 0x00 << 0x1C010 << -1;
    QTest::newRow("backdrop 3") << 0x13 << 0x1C010 + 3 * 0x800 << -1;
    QTest::newRow("backdrop 9, in the next bank") << 0x09 << 0x20010 + 0x800 << -1;
    QTest::newRow("backdrop 15, in the next bank") << 0xFF << 0x20010 + 7 * 0x800 << -1;
    QTest::newRow("backdrop 15's first tile differs") << 0x00 << 0x1C010 << 0x20010 + 7 * 0x800 + 15;
    QTest::newRow("backdrop 1's first tile differs") << 0x00 << 0x1C010 << 0x1C010 + 0x800;
}

void tst_PartyScreen::backdropChoice()
{
    QFETCH(int, choice);
    QFETCH(int, backdropTiles);
    QFETCH(int, differing);
    Rom rom = makeSyntheticRom();
    rom[at::BackdropChoice] = std::uint8_t(choice);
    rom.plantTile(std::size_t(backdropTiles) + 16 * planted::FillTile, planted::FillTile);
    if (differing >= 0)
        rom[std::size_t(differing)] = 0x01;
    const PreviewFrame frame = draw(rom);
    QVERIFY(cellShows(frame, 12, 20, planted::FillTile));
    QCOMPARE(hasWarning(frame, "The battle backdrops of this ROM begin with different tiles"),
             differing >= 0);
}

// A name whose item is line breaks and then one tile: each single break adds a row of 32 cells to the
// address, past the nametables and round through $FFFF. The tile lands in the hidden nametable up to $3EFF,
// outside the nametables from $3F00 and below $2000.
void tst_PartyScreen::videoMemoryEdges_data()
{
    QTest::addColumn<int>("column"); // of the name, in row 0
    QTest::addColumn<int>("breaks");
    QTest::addColumn<QString>("warning");
    const QString hidden = QStringLiteral(
        "Name field of character 1 reaches below tile row 31: the game writes that part into the hidden "
        "nametable, where it does not show.");
    const QString outside = QStringLiteral(
        "Name field of character 1 runs past the nametables: the game writes that part over the graphics or "
        "palettes in video memory, which the preview leaves out.");
    QTest::newRow("$3EFF") << 31 << 0xF7 << hidden; // $201F + $20 * $F7
    QTest::newRow("$3F00") << 0 << 0xF8 << outside;
    QTest::newRow("$1FFF") << 31 << 0x7FF << outside; // $201F + $FFE0, less $10000
    QTest::newRow("$2000 again") << 0 << 0x800 << QString();
}

void tst_PartyScreen::videoMemoryEdges()
{
    QFETCH(int, column);
    QFETCH(int, breaks);
    QFETCH(QString, warning);
    Rom rom = makeSyntheticRom();
    clearStage(rom);
    std::fill_n(rom.bytes.begin() + 0x28010, breaks, std::uint8_t(0x05));
    rom[0x28010 + std::size_t(breaks)] = 0x91;
    rom[0x28010 + std::size_t(breaks) + 1] = 0x00;
    rom.plantItem(0x10, 0x28010, {});
    rom.field(0, NameX) = std::uint8_t(column);
    rom.field(0, NameX + 1) = 0;
    rom.field(0, 2) = 0x02;
    rom.field(0, 3) = 0x10;
    const PreviewFrame frame = draw(rom, -1);
    const bool again = warning.isEmpty();
    QCOMPARE(frame.backgroundTile(8 * column, 0), again ? 0x91 : int(planted::FillTile));
    for (const std::string& line : frame.warnings)
        QVERIFY2(line.rfind("Name field", 0) != 0 || line == warning.toStdString(), line.c_str());
    if (!again)
        QVERIFY2(hasWarning(frame, warning.toStdString()), qPrintable(warningsText(frame)));
}

// The outline of each kind of object at the screen's edges: a sprite's squares one line lower than its Y,
// only the rows above line 240 and those whose Y wraps past $FF to the top; the cells a box, a title or a
// name wrote. Each row moves one object of character 1 (pairs of field offset and value), its cursor shown.
void tst_PartyScreen::outlineOfEachObject_data()
{
    QTest::addColumn<QList<int>>("edits");
    QTest::addColumn<int>("group");
    QTest::addColumn<QRect>("area"); // null for none
    const int sprite = int(ObjectGroup::Sprite), cursor = int(ObjectGroup::Cursor);
    const int box = int(ObjectGroup::Box), title = int(ObjectGroup::ClassTitle);
    const int name = int(ObjectGroup::NameField);
    auto area = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    // The synthetic table's character 1: sprite at (40, 40), cursor at (24, 40), box at tiles (1, 2),
    // title at (2, 3), name at (3, 8).
    QTest::newRow("sprite where the table puts it") << QList<int>{} << sprite << area(40, 41, 55, 64);
    QTest::newRow("sprite at the top left")
        << QList<int>{SpriteX, 0, SpriteX + 1, 0} << sprite << area(0, 1, 15, 24);
    QTest::newRow("sprite at the right edge") << QList<int>{SpriteX, 240} << sprite << area(240, 41, 255, 64);
    // Rows at Y $E0 and $E8 (lines 225-240) and $F0, which is off the screen.
    QTest::newRow("sprite at the bottom")
        << QList<int>{SpriteX + 1, 0xE0} << sprite << area(40, 225, 55, 239);
    // Rows at $F0 and $F8, off the screen, and $00, lines 1-8.
    QTest::newRow("sprite whose last row wraps to the top")
        << QList<int>{SpriteX + 1, 0xF0} << sprite << area(40, 1, 55, 8);
    QTest::newRow("sprite off the screen") << QList<int>{SpriteX + 1, 0xEF} << sprite << QRect();
    QTest::newRow("cursor where the table puts it") << QList<int>{} << cursor << area(24, 41, 39, 56);
    QTest::newRow("cursor at the top right")
        << QList<int>{CursorX, 240, CursorX + 1, 0} << cursor << area(240, 1, 255, 16);
    QTest::newRow("cursor at the bottom")
        << QList<int>{CursorX + 1, 0xE8} << cursor << area(24, 233, 39, 239);
    QTest::newRow("box where the table puts it") << QList<int>{} << box << area(8, 16, 71, 79);
    QTest::newRow("box at the top left") << QList<int>{BoxX, 0, BoxX + 1, 0} << box << area(0, 0, 63, 63);
    QTest::newRow("box at the bottom right")
        << QList<int>{BoxX, 24, BoxX + 1, 22} << box << area(192, 176, 255, 239);
    QTest::newRow("title where the table puts it") << QList<int>{} << title << area(16, 24, 31, 31);
    QTest::newRow("title at the top left")
        << QList<int>{TitleX, 0, TitleX + 1, 0} << title << area(0, 0, 15, 7);
    QTest::newRow("title at the bottom right")
        << QList<int>{TitleX, 30, TitleX + 1, 29} << title << area(240, 232, 255, 239);
    QTest::newRow("name in the top row")
        << QList<int>{NameX, 20, NameX + 1, 0} << name << area(160, 0, 191, 7);
}

void tst_PartyScreen::outlineOfEachObject()
{
    QFETCH(QList<int>, edits);
    QFETCH(int, group);
    QFETCH(QRect, area);
    Rom rom = makeSyntheticRom();
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2)
        rom.field(0, edits[i]) = std::uint8_t(edits[i + 1]);
    const PreviewFrame frame = draw(rom, 0);
    const std::optional<PreviewFrame::Area> found =
        frame.objectArea(ScreenObject::of(ObjectGroup(group), 0).index());
    QCOMPARE(found.has_value(), !area.isNull());
    if (found)
        QCOMPARE(QRect(QPoint(found->left, found->top), QPoint(found->right, found->bottom)), area);
}

// The palette of a pixel (what the view names under the pointer) from its byte of the colour table, one a
// 32 x 32 area, two bits a 16 x 16 quarter: upper left in bits 0-1, upper right 2-3, lower left 4-5,
// lower right 6-7. The bytes differ by column and by row.
void tst_PartyScreen::backgroundPaletteOfAPixel_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("palette");
    // $1B: 3, 2, 1, 0 (x 0-31, y 0-31).
    QTest::newRow("first byte, upper left") << QPoint(0, 0) << 3;
    QTest::newRow("first byte, upper left's last pixel") << QPoint(15, 15) << 3;
    QTest::newRow("first byte, upper right") << QPoint(16, 0) << 2;
    QTest::newRow("first byte, lower left") << QPoint(15, 16) << 1;
    QTest::newRow("first byte, lower right") << QPoint(31, 31) << 0;
    // $E4: 0, 1, 2, 3 (x 32-63).
    QTest::newRow("second byte, upper left") << QPoint(32, 0) << 0;
    QTest::newRow("second byte, upper right") << QPoint(48, 15) << 1;
    QTest::newRow("second byte, lower left") << QPoint(47, 16) << 2;
    QTest::newRow("second byte, lower right") << QPoint(63, 31) << 3;
    // $39: 1, 2, 3, 0 (x 224-255).
    QTest::newRow("last byte of the first row, upper left") << QPoint(224, 0) << 1;
    QTest::newRow("last byte of the first row, upper right") << QPoint(255, 0) << 2;
    QTest::newRow("last byte of the first row, lower left") << QPoint(224, 31) << 3;
    // $4E: 2, 3, 0, 1 (y 32-63).
    QTest::newRow("second row's first byte, upper left") << QPoint(0, 32) << 2;
    QTest::newRow("second row's first byte, upper right") << QPoint(16, 32) << 3;
    QTest::newRow("second row's first byte, lower left") << QPoint(0, 48) << 0;
    QTest::newRow("second row's first byte, lower right") << QPoint(31, 63) << 1;
    // $08: its upper right 2 (x 240-255, y 224-239), the rest 0; the screen ends halfway down it.
    QTest::newRow("last byte, upper left") << QPoint(224, 224) << 0;
    QTest::newRow("last byte, upper right: the last pixel") << QPoint(255, 239) << 2;
}

void tst_PartyScreen::backgroundPaletteOfAPixel()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, palette);
    PreviewFrame frame;
    frame.nametable[0x3C0] = 0x1B;
    frame.nametable[0x3C1] = 0xE4;
    frame.nametable[0x3C7] = 0x39;
    frame.nametable[0x3C8] = 0x4E;
    frame.nametable[0x3FF] = 0x08;
    QCOMPARE(frame.backgroundPalette(pixel.x(), pixel.y()), palette);
}

// The warning of undefined colours looks at each cell's own quarter of the colour table: a tile with ink
// in palette 1 or 2 calls for it, one beside or above such a quarter does not. The colour table is $FF
// (palette 3) but for one byte; the only tile with ink is $10, at one cell.
void tst_PartyScreen::undefinedColoursWhereTheColourTableSays_data()
{
    QTest::addColumn<QPoint>("cell"); // of the tile with ink; (-1, -1) for none
    QTest::addColumn<int>("byte");    // of the colour table, 0-63
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("undefined");
    QTest::newRow("ink in palette 3") << QPoint(4, 0) << 1 << 0xFF << false;
    // $FD: palette 1 in the upper left quarter.
    QTest::newRow("ink where its byte says palette 1") << QPoint(4, 0) << 1 << 0xFD << true;
    QTest::newRow("palette 1 in the byte to the left") << QPoint(4, 0) << 0 << 0xFD << false;
    QTest::newRow("palette 1 in the byte to the right") << QPoint(3, 0) << 1 << 0xFD << false;
    // $FB: palette 2 in the upper right quarter (x 48-63 of byte 1).
    QTest::newRow("ink in an upper right quarter of palette 2") << QPoint(6, 0) << 1 << 0xFB << true;
    QTest::newRow("palette 1 in the quarter beside it") << QPoint(6, 0) << 1 << 0xFD << false;
    // $DF: palette 1 in the lower left quarter (y 48-63 of byte 8).
    QTest::newRow("ink in a lower left quarter of palette 1") << QPoint(0, 6) << 8 << 0xDF << true;
    QTest::newRow("palette 1 in the byte above") << QPoint(0, 6) << 0 << 0xDF << false;
    QTest::newRow("palette 1 in the quarter above") << QPoint(0, 2) << 8 << 0xDF << false;
    // $F7: palette 1 in the upper right quarter of the last byte, where the last cell lies.
    QTest::newRow("ink in the last cell") << QPoint(31, 29) << 63 << 0xF7 << true;
    QTest::newRow("ink in palette 0") << QPoint(0, 0) << 0 << 0xFC << false;
    QTest::newRow("no ink, all palette 1") << QPoint(-1, -1) << 0 << 0x55 << false;
}

void tst_PartyScreen::undefinedColoursWhereTheColourTableSays()
{
    QFETCH(QPoint, cell);
    QFETCH(int, byte);
    QFETCH(int, value);
    QFETCH(bool, undefined);
    RomGraphics graphics;
    graphics.bgTileInked[0x10] = true;
    PreviewFrame frame;
    std::fill(frame.nametable.begin() + 0x3C0, frame.nametable.begin() + 0x400, std::uint8_t(0xFF));
    frame.nametable[std::size_t(0x3C0 + byte)] = std::uint8_t(value);
    if (cell.x() >= 0)
        frame.nametable[std::size_t(cell.y() * 32 + cell.x())] = 0x10;
    NametableDrawing::lookAtBackground(graphics, frame);
    QCOMPARE(frame.usesUndefinedColours, undefined);
    PreviewWarnings warnings;
    NametableDrawing::warnOfBackground(graphics, frame, warnings);
    const std::vector<std::string> lines = warnings.lines();
    QCOMPARE(std::any_of(lines.begin(), lines.end(),
                         [](const std::string& line) {
                             return line.find("background colours the game leaves undefined") !=
                                    std::string::npos;
                         }),
             undefined);
}

void tst_PartyScreen::classSprite_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<int>("palette");
    QTest::addRow("a class the screen shows") << 2 << 1;
    QTest::addRow("a class it becomes, past the screen's sprites") << 9 << 3;
}

// A class's standing pose for the colours panel: its six tiles two pages a class from the class sprites
// on, placed as the game places them, in the palette asked for, the backdrop behind.
void tst_PartyScreen::classSprite()
{
    QFETCH(int, cls);
    QFETCH(int, palette);
    Rom rom = makeSyntheticRom();
    const std::size_t pose = 0x25010 + std::size_t(cls) * 0x200;
    for (int k = 0; k < 6; ++k)
        rom.plantTile(pose + std::size_t(16 * k), 0x40 + k);
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    QVERIFY(source.drawable());
    const ClassSprite drawn = ClassSprite::draw(source.graphics(), cls, palette);
    QVERIFY(drawn.inked);
    for (int y = 0; y < ClassSprite::Height; ++y)
        for (int x = 0; x < ClassSprite::Width; ++x) {
            const int value = patternPixel(0x40 + (y / 8) * 2 + x / 8, x % 8, y % 8);
            QCOMPARE(drawn.pixels[std::size_t(y * ClassSprite::Width + x)],
                     value == 0 ? planted::SpritePalettes[0] : sprite(palette, value));
        }
}

QTEST_APPLESS_MAIN(tst_PartyScreen)
#include "tst_partyscreen.moc"
