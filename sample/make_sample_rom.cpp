// Writes the sample ROM image that lets a newcomer try the editor and its game preview without a ROM of
// their own: an iNES header, zeros, the character select table at its place, and, where the game keeps
// the screen's data, the project's own pictures (the editor's four figures and its cursor hand, a font
// and box pieces drawn here), its own palettes, class names and name-input letters, and the few opcodes and
// address operands the preview and the names check. Nothing in it comes from the game.
// Usage: make_sample_rom OUTPUT
#include "CharacterSelectTable.h"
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

std::int64_t menuTile(int t)
{
    return PrgAddress::fileOffset(0x09, 0x8800 + (t - 0x80) * 16);
}

std::int64_t spriteTile(int t)
{
    return t < 0xC0 ? PrgAddress::fileOffset(0x09, 0x9000 + t * 16)
                    : PrgAddress::fileOffset(0x09, 0xAC00 + (t - 0xC0) * 16);
}

// A picture of the editor cut into tiles: palette entry e of the picture is value e + 1, its
// transparent entry value 0.
void putPicture(Rom& rom, const QImage& picture, int firstTile, int columns, int rows, bool mirrored)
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
            putTile(rom, spriteTile(tile), pixels);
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
constexpr std::int64_t NamesAt = 0x2BE10; // bank 0x0A, $BE00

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
        const std::int64_t pointer = PrgAddress::fileOffset(0x0A, 0xB800 + 2 * (id - 0x80));
        const int cpu = int(at - PrgAddress::fileOffset(0x0A, 0x8000)) + 0x8000;
        put(rom, pointer, {static_cast<unsigned char>(cpu & 0xFF), static_cast<unsigned char>(cpu >> 8)});
        for (char ch : names[c])
            rom[std::size_t(at++)] = static_cast<unsigned char>(letterTile(ch));
        rom[std::size_t(at++)] = 0x00;
    }
}

// The opcodes of the screen's code at their places, with the operands that say where its data is, and
// the sample's own immediates.
void putCode(Rom& rom)
{
    constexpr unsigned char Lda = 0xA9, Ldx = 0xA2, Ldy = 0xA0, Adc = 0x69, LdaX = 0xBD;
    auto b0E = [](int cpu) { return PrgAddress::fileOffset(0x0E, cpu); };
    auto fixed = [](int cpu) { return PrgAddress::fixed(cpu); };
    put(rom, b0E(0x9C74), {LdaX, 0xAE, 0xA0}); // the table copy, from $A0AE
    put(rom, b0E(0x9C0F), {Ldy, 0x00});        // the screen's fill tile
    put(rom, b0E(0x9C25), {Lda, 0xFF});        // every area in background palette 3
    put(rom, b0E(0x9C6D), {Lda, 0x27});
    put(rom, b0E(0x9EAF), {Lda, 10}); // 10 x 10 tiles, as the editor's box picture
    put(rom, b0E(0x9EDA), {Adc, ItemBase});
    put(rom, b0E(0x9EDE), {Lda, 0x02}); // "draw the name of an item"
    put(rom, b0E(0x9F6D), {LdaX, 0xA4, 0xEC});
    put(rom, b0E(0xB78E), {Lda, 0x08});
    put(rom, b0E(0xB795), {Lda, 0x1E});
    put(rom, fixed(0xDE62), {0xC9, 0x7A});
    put(rom, fixed(0xDE6A), {LdaX, 0xA0, 0xF0});
    put(rom, fixed(0xDE70), {LdaX, 0x50, 0xF0});
    put(rom, fixed(0xDFFC), {Lda, 0x0A});
    put(rom, fixed(0xE013), {LdaX, 0x00, 0xB8});
    const std::array<int, 9> boxOperands = {0xE10E, 0xE113, 0xE11B, 0xE0B7, 0xE0BC,
                                            0xE0C4, 0xE0E9, 0xE0EE, 0xE0F6};
    const std::array<int, 9> boxTiles = {BoxFirst,     BoxFirst + 1, BoxFirst + 2, BoxFirst + 3, Blank,
                                         BoxFirst + 4, BoxFirst + 5, BoxFirst + 6, BoxFirst + 7};
    for (std::size_t i = 0; i < boxOperands.size(); ++i)
        put(rom, fixed(boxOperands[i]), {Lda, static_cast<unsigned char>(boxTiles[i])});
    put(rom, fixed(0xE98E), {Lda, 0x09});
    put(rom, fixed(0xE993), {Lda, 0x88});
    put(rom, fixed(0xEAB9), {Lda, 0x09});
    put(rom, fixed(0xEACB), {Lda, 0x90});
    put(rom, fixed(0xEAD3), {Ldx, 0x0C});
    put(rom, fixed(0xEAD8), {Lda, 0xAC});
    put(rom, fixed(0xEADC), {Ldx, 0x04});
    put(rom, fixed(0xEB29), {Lda, 0x02}); // box fill: blue
    put(rom, fixed(0xEB37), {Lda, 0x2D}); // grey
    put(rom, fixed(0xEB3C), {Lda, 0x20}); // white
    put(rom, fixed(0xEB9B), {LdaX, 0xA5, 0xEB});
    put(rom, fixed(0xEC95), {Lda, 0xB0});
    put(rom, fixed(0xEC99), {Lda, 0xEC});
    put(rom, fixed(0xEC9D), {Lda, CursorTile});
}

// The name-input screen's code, at its places, and the sample's own letters laid out as the screen draws
// them: its 26 letters and four marks in three rows, blanks in the other four, and a title line of its own.
void putNameInput(Rom& rom)
{
    constexpr unsigned char LdaX = 0xBD, Lda = 0xA9, StaZp = 0x85;
    constexpr int Letters = 0xA011, RowStarts = 0xA00A;
    auto b0E = [](int cpu) { return PrgAddress::fileOffset(0x0E, cpu); };
    const auto lo = [](int cpu) { return static_cast<unsigned char>(cpu & 0xFF); };
    const auto hi = [](int cpu) { return static_cast<unsigned char>(cpu >> 8); };
    put(rom, b0E(0x9DF6), {LdaX, lo(RowStarts), hi(RowStarts)});
    put(rom, b0E(0x9DF9), {0x18, 0x65, 0x64, 0x0A, 0xAA});
    put(rom, b0E(0x9E06), {LdaX, lo(Letters), hi(Letters)});
    put(rom, b0E(0x9FF1), {Lda, lo(Letters), StaZp, 0x3E, Lda, hi(Letters), StaZp, 0x3F});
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
    put(rom, PrgAddress::fixed(0xEBA5),
        {0x1D, 0x36, 0x20, 0x16, 0x1D, 0x18, 0x28, 0x21, 0x1D, 0x28, 0x21, 0x18, 0x1D, 0x3D, 0x20, 0x00});
    // Class to sprite palette: the figures' own, and the mirrored ones for classes 4 and 5.
    put(rom, PrgAddress::fixed(0xECA4), {0, 1, 2, 0, 1, 2});
    // The hand's four tiles in the order written: upper left, lower left, upper right, lower right.
    put(rom, PrgAddress::fixed(0xECB0), {0x00, 0x03, 0x01, 0x03, 0x02, 0x03, 0x03, 0x03});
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
    std::copy(CharacterSelectTable::GameTable.begin(), CharacterSelectTable::GameTable.end(),
              rom.begin() + CharacterSelectTable::Offset);
    putCode(rom);
    putPalettes(rom);
    putBox(rom);
    putLetters(rom);
    putClassNames(rom);
    putNameInput(rom);
    for (int k = 0; k < 6; ++k)
        putPicture(rom, PictureSet::SpriteImage(k % 4 == k ? k : k - 3), k * 0x20, 2, 3, k >= 4);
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
