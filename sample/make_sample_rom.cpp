// Writes the sample ROM image that lets a newcomer try the editor and its game preview without a ROM of
// their own: an iNES header, zeros, the character select table at its place, and, where the game keeps
// the screen's data, the project's own pictures (the editor's four figures and its cursor hand, a font
// and box pieces drawn here), its own palettes, class names and name-input letters, and the few opcodes and
// address operands the preview and the names check. Nothing in it comes from the game.
// Usage: make_sample_rom OUTPUT
#include "CharacterSelectTable.h"
#include "GameCode.h"
#include "PictureSet.h"
#include "PrgAddress.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace corvane;

namespace {

using Rom = std::vector<unsigned char>;

void put(Rom& rom, std::int64_t offset, std::initializer_list<unsigned char> bytes)
{
    for (unsigned char b : bytes)
        rom[std::size_t(offset++)] = b;
}

// A CPU address as the 6502 keeps it, low byte first.
void putAddress(Rom& rom, std::int64_t offset, int cpu)
{
    put(rom, offset, {static_cast<unsigned char>(cpu & 0xFF), static_cast<unsigned char>(cpu >> 8)});
}

// One 8 x 8 tile from 2-bit pixel values, in the console's two bit planes.
void putTile(Rom& rom, std::int64_t offset, const std::array<std::array<int, 8>, 8>& pixels)
{
    for (int y = 0; y < 8; ++y) {
        unsigned char low = 0, high = 0;
        for (int x = 0; x < 8; ++x) {
            low |= (pixels[y][x] & 1) << (7 - x);
            high |= ((pixels[y][x] >> 1) & 1) << (7 - x);
        }
        rom[std::size_t(offset + y)] = low;
        rom[std::size_t(offset + 8 + y)] = high;
    }
}

// Where the sample keeps what the screen's code reads: the game's places, for the pictures and tables.
constexpr int MenuGraphicsCpu = 0x8800, ClassSpritesCpu = 0x9000, BattleObjectsCpu = 0xAC00; // bank 0x09
constexpr int ItemPointersCpu = 0xB800; // bank 0x0A, the pointers of items $80-$FF
constexpr int SpritePalettesCpu = 0xEBA5, ClassPalettesCpu = 0xECA4, CursorTableCpu = 0xECB0;
constexpr int BattlePalettesCpu = 0xA03C; // bank 0x0C

std::int64_t menuTile(int t)
{
    return PrgAddress::fileOffset(PrgAddress::GraphicsBank, MenuGraphicsCpu + (t - 0x80) * 16);
}

std::int64_t spriteTile(int t)
{
    return t < 0xC0 ? PrgAddress::fileOffset(PrgAddress::GraphicsBank, ClassSpritesCpu + t * 16)
                    : PrgAddress::fileOffset(PrgAddress::GraphicsBank, BattleObjectsCpu + (t - 0xC0) * 16);
}

// Tile t of the class sprites as a battle loads them, two pages a class: past the six this screen shows,
// the classes they become.
std::int64_t classTile(int t)
{
    return PrgAddress::fileOffset(PrgAddress::GraphicsBank, ClassSpritesCpu + t * 16);
}

// A picture of the editor cut into tiles: palette entry e of the picture is value e + 1, its
// transparent entry value 0.
void putPicture(Rom& rom, const QImage& picture, int firstTile, int columns, int rows, bool mirrored,
                std::int64_t (*place)(int) = spriteTile)
{
    int tile = firstTile;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column, ++tile) {
            std::array<std::array<int, 8>, 8> pixels{};
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    int px = column * 8 + x;
                    const int py = row * 8 + y;
                    if (mirrored)
                        px = columns * 8 - 1 - px;
                    if (px >= picture.width() || py >= picture.height())
                        continue;
                    const int entry = picture.pixelIndex(px, py);
                    pixels[y][x] = qAlpha(picture.color(entry)) == 0 ? 0 : entry + 1;
                }
            putTile(rom, place(tile), pixels);
        }
}

// clang-format off
// The sample's letters and marks, for its class names and its name-input screen, 5 x 7 in an 8 x 8 tile
// with an empty top row; '#' is ink.
constexpr std::string_view letterNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.-!?";
constexpr std::array<std::array<std::string_view, 7>, 30> letters = {{
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."},
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"},
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},
    {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."},
    {".....", ".....", ".....", "#####", ".....", ".....", "....."},
    {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."},
}};

// The box's top left corner: a margin, a white line, a grey line inside it, then the fill.
// '.' margin (0), 'g' grey (1), 'f' fill (2), 'w' white (3).
constexpr std::array<std::string_view, 8> corner = {
    "........",
    "........",
    "...wwwww",
    "..wggggg",
    "..wgffff",
    "..wgffff",
    "..wgffff",
    "..wgffff",
};
// clang-format on

constexpr int Blank = 0xFF;      // the names' blank (the table's names are four of it) and the box fill
constexpr int BoxFirst = 0xE0;   // top left, top, top right, left, right, bottom left, bottom, bottom right
constexpr int ItemBase = 0xC8;   // the class names are items $C8-$CD
constexpr int CursorTile = 0xD0; // the hand's four tiles
constexpr std::int64_t NamesAt = PrgAddress::fileOffset(PrgAddress::ItemNamesBank, 0xBE00);

// The letters at the codes the US game's text gives them, so that the keys type them into a name.
int letterTile(char c)
{
    if (c >= 'A' && c <= 'Z')
        return 0x8A + (c - 'A');
    switch (c) {
    case '.':
        return 0xC0;
    case '-':
        return 0xC2;
    case '!':
        return 0xC4;
    case '?':
        return 0xC5;
    default:
        return Blank;
    }
}

int cornerValue(int x, int y)
{
    const char c = corner[std::size_t(y)][std::size_t(x)];
    return c == 'g' ? 1 : c == 'f' ? 2 : c == 'w' ? 3 : 0;
}

// The eight border pieces, each cut from the corner by mirroring and by repeating its last column or row.
void putBox(Rom& rom)
{
    const std::array<std::array<int, 2>, 8> pieces = {
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const int across = pieces[k][0], down = pieces[k][1];
        std::array<std::array<int, 8>, 8> pixels{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int cx = across == 0 ? 7 : across < 0 ? x : 7 - x;
                const int cy = down == 0 ? 7 : down < 0 ? y : 7 - y;
                pixels[std::size_t(y)][std::size_t(x)] = cornerValue(cx, cy);
            }
        putTile(rom, menuTile(BoxFirst + int(k)), pixels);
    }
    std::array<std::array<int, 8>, 8> fill{};
    for (auto& row : fill)
        row.fill(2);
    putTile(rom, menuTile(Blank), fill);
}

void putLetters(Rom& rom)
{
    for (std::size_t i = 0; i < letters.size(); ++i) {
        std::array<std::array<int, 8>, 8> pixels{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels[std::size_t(y)][std::size_t(x)] =
                    y >= 1 && x >= 1 && x <= 5 && letters[i][std::size_t(y - 1)][std::size_t(x - 1)] == '#'
                        ? 3
                        : 2;
        putTile(rom, menuTile(letterTile(letterNames[i])), pixels);
    }
}

void putClassNames(Rom& rom)
{
    constexpr std::array<std::string_view, 6> names = {"WARRIOR",  "ROGUE",    "BRAWLER",
                                                       "RED MAGE", "WHT MAGE", "BLK MAGE"};
    std::int64_t at = NamesAt;
    for (std::size_t c = 0; c < names.size(); ++c) {
        const int id = ItemBase + int(c);
        const std::int64_t pointer =
            PrgAddress::fileOffset(PrgAddress::ItemNamesBank, ItemPointersCpu + 2 * (id - 0x80));
        putAddress(rom, pointer, PrgAddress::cpu(PrgAddress::ItemNamesBank, at));
        for (char ch : names[c])
            rom[std::size_t(at++)] = static_cast<unsigned char>(letterTile(ch));
        rom[std::size_t(at++)] = 0x00;
    }
}

// The bytes a check of the site compares, as the table of sites has them.
void putSite(Rom& rom, const CodeSite& site)
{
    const auto bytes = site.checkedBytes();
    for (int i = 0; i < site.checkedLength(); ++i)
        rom[std::size_t(site.offset() + i)] = bytes[std::size_t(i)];
}

// The screen's code as the preview looks for it: every site's opcode (and fixed operand) as the table of
// them has it, with the sample's own operands.
void putCode(Rom& rom)
{
    for (const CodeSite& site : GameCode::sites())
        putSite(rom, site);
    auto operand = [&rom](const CodeSite& site, std::initializer_list<unsigned char> bytes) {
        put(rom, site.operandOffset(), bytes);
    };
    auto address = [&rom](const CodeSite& site, int cpu) { putAddress(rom, site.operandOffset(), cpu); };
    address(GameCode::site("tableCopy"),
            PrgAddress::cpu(PrgAddress::ScreenBank, CharacterSelectTable::Offset));
    operand(GameCode::site("fillTile"), {0x00});
    operand(GameCode::site("attributeFill"), {0xFF}); // every area in background palette 3
    operand(GameCode::site("palette0Colour2"), {0x27});
    operand(GameCode::site("boxSize"), {10}); // 10 x 10 tiles, as the editor's box picture
    operand(GameCode::site("titleItemBase"), {ItemBase});
    operand(GameCode::site("titleControlCode"), {0x02}); // "draw the name of an item"
    address(GameCode::site("classPalettes"), ClassPalettesCpu);
    address(GameCode::site("pairFirst"), 0xF0A0);
    address(GameCode::site("pairSecond"), 0xF050);
    operand(GameCode::site("itemBank"), {PrgAddress::ItemNamesBank});
    address(GameCode::site("itemPointers"), ItemPointersCpu);
    operand(GameCode::site("boxTopLeft"), {BoxFirst});
    operand(GameCode::site("boxTop"), {BoxFirst + 1});
    operand(GameCode::site("boxTopRight"), {BoxFirst + 2});
    operand(GameCode::site("boxLeft"), {BoxFirst + 3});
    operand(GameCode::site("boxFill"), {Blank});
    operand(GameCode::site("boxRight"), {BoxFirst + 4});
    operand(GameCode::site("boxBottomLeft"), {BoxFirst + 5});
    operand(GameCode::site("boxBottom"), {BoxFirst + 6});
    operand(GameCode::site("boxBottomRight"), {BoxFirst + 7});
    operand(GameCode::site("menuGraphicsBank"), {PrgAddress::GraphicsBank});
    operand(GameCode::site("menuGraphicsPage"), {MenuGraphicsCpu >> 8});
    operand(GameCode::site("spriteGraphicsBank"), {PrgAddress::GraphicsBank});
    operand(GameCode::site("classSpritesPage"), {ClassSpritesCpu >> 8});
    operand(GameCode::site("battleObjectsPage"), {BattleObjectsCpu >> 8});
    operand(GameCode::site("boxFillColour"), {0x02}); // blue
    operand(GameCode::site("boxGrey"), {0x2D});
    operand(GameCode::site("boxWhite"), {0x20});
    address(GameCode::site("spritePalettes"), SpritePalettesCpu);
    operand(GameCode::site("cursorTableLow"), {CursorTableCpu & 0xFF});
    operand(GameCode::site("cursorTableHigh"), {CursorTableCpu >> 8});
    operand(GameCode::site("cursorBase"), {CursorTile});
    // The battle's own table of the classes' palettes, where the game keeps it.
    putSite(rom, GameCode::site("battlePalettes"));
    address(GameCode::site("battlePalettes"), BattlePalettesCpu);
}

// The name-input screen's code, at its places, and the sample's own letters laid out as the screen draws
// them: its 26 letters and four marks in three rows, blanks in the other four, and a title line of its own.
void putNameInput(Rom& rom)
{
    constexpr int Letters = 0xA011, RowStarts = 0xA00A;
    auto b0E = [](int cpu) { return PrgAddress::fileOffset(PrgAddress::ScreenBank, cpu); };
    for (const CodeSite& site : GameCode::nameInputSites())
        putSite(rom, site);
    putAddress(rom, GameCode::site("nameRowStarts").operandOffset(), RowStarts);
    putAddress(rom, GameCode::site("nameLetterTaken").operandOffset(), Letters);
    put(rom, GameCode::site("nameLettersLow").operandOffset(), {static_cast<unsigned char>(Letters & 0xFF)});
    put(rom, GameCode::site("nameLettersHigh").operandOffset(), {static_cast<unsigned char>(Letters >> 8)});
    for (int r = 0; r < 7; ++r)
        rom[std::size_t(b0E(RowStarts) + r)] = static_cast<unsigned char>(10 * r);
    std::int64_t at = b0E(Letters);
    for (int i = 0; i < 70; ++i) {
        rom[std::size_t(at++)] = static_cast<unsigned char>(
            std::size_t(i) < letterNames.size() ? letterTile(letterNames[std::size_t(i)]) : Blank);
        rom[std::size_t(at++)] = i % 10 == 9 ? 0x01 : Blank;
    }
    rom[std::size_t(at++)] = 0x01;
    for (char c : std::string_view("PICK A NAME"))
        rom[std::size_t(at++)] = static_cast<unsigned char>(letterTile(c));
    rom[std::size_t(at)] = 0x00;
}

// The sample's colours, close to the editor's own pictures: sprite palette 0 for the figures in skin,
// white and red, 1 for olive, gold and light blue, 2 for gold, light blue and olive, 3 for the hand.
void putPalettes(Rom& rom)
{
    put(rom, PrgAddress::fixed(SpritePalettesCpu),
        {0x1D, 0x36, 0x20, 0x16, 0x1D, 0x18, 0x28, 0x21, 0x1D, 0x28, 0x21, 0x18, 0x1D, 0x3D, 0x20, 0x00});
    // Class to sprite palette: the figures' own, and the mirrored ones for classes 4 and 5; the classes
    // they become wear the same, and so they do in battle.
    for (const std::int64_t table : {PrgAddress::fixed(ClassPalettesCpu),
                                     PrgAddress::fileOffset(PrgAddress::BattleBank, BattlePalettesCpu)})
        put(rom, table, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2});
    // The hand's four tiles in the order written: upper left, lower left, upper right, lower right.
    put(rom, PrgAddress::fixed(CursorTableCpu), {0x00, 0x03, 0x01, 0x03, 0x02, 0x03, 0x03, 0x03});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    // 16 PRG banks of 16 KiB, no CHR, mapper 1 with battery-backed RAM.
    Rom rom(std::size_t(PrgAddress::ImageSize), 0);
    put(rom, 0, {0x4E, 0x45, 0x53, 0x1A, 0x10, 0x00, 0x12, 0x00});
    std::copy(CharacterSelectTable::SampleTable.begin(), CharacterSelectTable::SampleTable.end(),
              rom.begin() + CharacterSelectTable::Offset);
    putCode(rom);
    putPalettes(rom);
    putBox(rom);
    putLetters(rom);
    putClassNames(rom);
    putNameInput(rom);
    // The classes' figures, and the same again for the classes they become, which battles draw.
    for (int k = 0; k < 12; ++k) {
        const int base = k % 6;
        putPicture(rom, PictureSet::SpriteImage(base < 4 ? base : base - 3), k * 0x20, 2, 3, base >= 4,
                   classTile);
    }
    // The hand's tiles: upper left, lower left, upper right, lower right, as the table above places them.
    const QImage& hand = PictureSet::CursorImage();
    putPicture(rom, hand.copy(0, 0, 8, 16), CursorTile, 1, 2, false);
    putPicture(rom, hand.copy(8, 0, 8, 16), CursorTile + 2, 1, 2, false);

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(rom.data(), 1, rom.size(), out) != rom.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
