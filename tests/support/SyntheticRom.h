#pragma once

// A ROM image built in the test: the header of a 16-bank MMC1 game, the opcodes and address operands the
// screen's code has at its documented places, the character select table, and values planted where the
// screen reads them. None of the planted values is the game's, so that a renderer that knows the game's
// values instead of reading them fails.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace synthetic {

constexpr std::size_t RomSize = 262160;
constexpr std::size_t TableOffset = 0x3A0BE;

// Offsets the test plants at, as the disassembly's annotations give them.
namespace at {
constexpr std::size_t FillTile = 0x39C20;
constexpr std::size_t AttributeFill = 0x39C36;
constexpr std::size_t Bg0Colour2 = 0x39C7E;
constexpr std::size_t BoxSize = 0x39EC0;
constexpr std::size_t ItemBase = 0x39EEB;
constexpr std::size_t TitleCode = 0x39EEF;
constexpr std::size_t CursorBase = 0x3ECAE;
constexpr std::size_t CursorTable = 0x3ECC0;
constexpr std::size_t ClassPalettes = 0x3ECB4;
constexpr std::size_t SpritePalettes = 0x3EBB5;
constexpr std::size_t BorderFill = 0x3EB3A;  // background palette 3, colour 2
constexpr std::size_t BorderGrey = 0x3EB48;  // colour 1
constexpr std::size_t BorderWhite = 0x3EB4D; // colour 3
constexpr std::size_t Bg3Colour0 = 0x3EB43;
constexpr std::size_t PairFirst = 0x3F0B0;
constexpr std::size_t PairSecond = 0x3F060;
constexpr std::size_t ItemPointers = 0x2B710; // items $00-$7F; $80-$FF follow at 0x2B810
constexpr std::size_t BackdropChoice = 0x03310;
// Top left, top, top right, left, fill, right, bottom left, bottom, bottom right.
constexpr std::array<std::size_t, 9> BoxTiles = {0x3E11F, 0x3E124, 0x3E12C, 0x3E0C8, 0x3E0CD,
                                                 0x3E0D5, 0x3E0FA, 0x3E0FF, 0x3E107};
} // namespace at

// The planted values.
namespace planted {
constexpr std::uint8_t FillTile = 0x05;
constexpr std::uint8_t BoxSize = 8;
constexpr std::uint8_t ItemBase = 0xE8;
constexpr std::uint8_t CursorBase = 0xE0;
constexpr std::array<std::uint8_t, 9> BoxTiles = {0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9};
// Sprite palette table: backdrop $11, then palettes 0-3.
constexpr std::array<std::uint8_t, 16> SpritePalettes = {0x11, 0x12, 0x13, 0x14, 0x15, 0x17, 0x19, 0x1A,
                                                         0x1B, 0x1C, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
constexpr std::uint8_t BorderGrey = 0x31, BorderFill = 0x32, BorderWhite = 0x33, Bg0Colour2 = 0x34;
constexpr std::uint32_t StringsCpu = 0xBE00; // class names in bank 0x0A
} // namespace planted

// Pixel (x, y) of tile `id` in the test's pattern: any tile's 8 x 8 cell tells which tile it is.
constexpr int patternPixel(int id, int x, int y)
{
    return ((id * 7 + x + 3 * y) >> 1) & 3;
}

struct Rom
{
    std::vector<std::uint8_t> bytes;

    void put(std::size_t offset, std::initializer_list<std::uint8_t> values)
    {
        for (std::uint8_t v : values)
            bytes[offset++] = v;
    }
    std::uint8_t& operator[](std::size_t offset) { return bytes[offset]; }

    void plantTile(std::size_t offset, int id, int (*pixel)(int, int, int) = patternPixel)
    {
        for (int y = 0; y < 8; ++y) {
            std::uint8_t p0 = 0, p1 = 0;
            for (int x = 0; x < 8; ++x) {
                const int v = pixel(id, x, y);
                p0 |= std::uint8_t((v & 1) << (7 - x));
                p1 |= std::uint8_t(((v >> 1) & 1) << (7 - x));
            }
            bytes[offset + std::size_t(y)] = p0;
            bytes[offset + 8 + std::size_t(y)] = p1;
        }
    }
    // Background tile t of the menu graphics (t >= $80), of the backdrop (t < $12), or sprite tile t.
    static std::size_t bgTile(int t) { return t >= 0x80 ? 0x24810 + (t - 0x80) * 16 : 0x1C010 + t * 16; }
    static std::size_t spriteTile(int t) { return t < 0xC0 ? 0x25010 + t * 16 : 0x26C10 + (t - 0xC0) * 16; }

    // Item `id`'s name, written at file offset `offset` of bank 0x0A, with its pointer.
    void plantItem(int id, std::size_t offset, std::initializer_list<std::uint8_t> text)
    {
        const std::size_t pointer = at::ItemPointers + (id < 0x80 ? 2 * id : 0x100 + 2 * (id - 0x80));
        const std::uint32_t cpu = std::uint32_t(offset - 0x28010 + 0x8000);
        bytes[pointer] = std::uint8_t(cpu & 0xFF);
        bytes[pointer + 1] = std::uint8_t(cpu >> 8);
        put(offset, text);
    }

    // Character c's record field.
    std::uint8_t& field(int c, int offset) { return bytes[TableOffset + std::size_t(16 * c + offset)]; }
};

// The opcodes (and the address operands) of the screen's code, as facts about the game's program.
inline void plantAnchors(Rom& rom)
{
    rom.put(0x39C84, {0xBD, 0xAE, 0xA0}); // the table copy reads $A0AE
    rom.put(0x39C1F, {0xA0});
    rom.put(0x39C35, {0xA9});
    rom.put(0x39C7D, {0xA9});
    rom.put(0x39EBF, {0xA9});
    rom.put(0x39EEA, {0x69});
    rom.put(0x39EEE, {0xA9});
    rom.put(0x39F7D, {0xBD, 0xA4, 0xEC});
    rom.put(0x3B79E, {0xA9, 0x08});
    rom.put(0x3B7A5, {0xA9, 0x1E});
    rom.put(0x3DE72, {0xC9, 0x7A});
    rom.put(0x3DE7A, {0xBD, 0xA0, 0xF0});
    rom.put(0x3DE80, {0xBD, 0x50, 0xF0});
    rom.put(0x3E00C, {0xA9, 0x0A});
    rom.put(0x3E023, {0xBD, 0x00, 0xB8});
    for (std::size_t operand : at::BoxTiles)
        rom[operand - 1] = 0xA9;
    rom.put(0x3E99E, {0xA9, 0x09});
    rom.put(0x3E9A3, {0xA9, 0x88});
    rom.put(0x3EAC9, {0xA9, 0x09});
    rom.put(0x3EADB, {0xA9, 0x90});
    rom.put(0x3EAE3, {0xA2, 0x0C});
    rom.put(0x3EAE8, {0xA9, 0xAC});
    rom.put(0x3EAEC, {0xA2, 0x04});
    rom.put(0x3EB39, {0xA9});
    rom.put(0x3EB47, {0xA9});
    rom.put(0x3EB4C, {0xA9});
    rom.put(0x3EBAB, {0xBD, 0xA5, 0xEB});
    rom.put(0x3ECA5, {0xA9, 0xB0});
    rom.put(0x3ECA9, {0xA9, 0xEC});
    rom.put(0x3ECAD, {0xA9});
}

// A table of the test's own: four characters, boxes apart, text inside them, nothing sharing a line
// with more than eight sprites.
inline void plantTable(Rom& rom)
{
    const std::array<std::array<std::uint8_t, 16>, 4> records = {{
        {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 8, 2, 3, 40, 40, 1, 2, 24, 40},
        {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 19, 8, 18, 3, 170, 40, 17, 2, 150, 40},
        {2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 21, 2, 16, 40, 140, 1, 15, 24, 140},
        {3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 19, 21, 18, 16, 170, 140, 17, 15, 150, 140},
    }};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 16; ++k)
            rom.field(c, k) = records[std::size_t(c)][std::size_t(k)];
}

// The whole synthetic ROM: header, anchors, table, planted values, tiles, and a short class name for
// each class 0-5 ("class c" is the tiles $90+c, $A0+c).
inline Rom makeSyntheticRom(std::vector<std::uint8_t> body = {})
{
    Rom rom;
    rom.bytes = body.empty() ? std::vector<std::uint8_t>(RomSize, 0) : std::move(body);
    rom.put(0, {0x4E, 0x45, 0x53, 0x1A, 0x10, 0x00, 0x12, 0x00, 0, 0, 0, 0, 0, 0, 0, 0});
    plantAnchors(rom);
    plantTable(rom);
    rom[at::FillTile] = planted::FillTile;
    rom[at::AttributeFill] = 0xFF;
    rom[at::BoxSize] = planted::BoxSize;
    rom[at::ItemBase] = planted::ItemBase;
    rom[at::TitleCode] = 0x02;
    rom[at::CursorBase] = planted::CursorBase;
    rom.put(at::CursorTable, {0x00, 0x03, 0x02, 0x03, 0x01, 0x03, 0x03, 0x03});
    rom.put(at::ClassPalettes, {1, 0, 2, 3, 1, 0});
    for (std::size_t i = 0; i < 16; ++i)
        rom[at::SpritePalettes + i] = planted::SpritePalettes[i];
    rom[at::BorderGrey] = planted::BorderGrey;
    rom[at::BorderFill] = planted::BorderFill;
    rom[at::BorderWhite] = planted::BorderWhite;
    rom[at::Bg0Colour2] = planted::Bg0Colour2;
    for (std::size_t i = 0; i < 9; ++i)
        rom[at::BoxTiles[i]] = planted::BoxTiles[i];
    rom[at::BackdropChoice] = 0;
    for (int t = 0; t < 0x12; ++t) // the fill tile shows as its pattern
        rom.plantTile(Rom::bgTile(t), t, [](int, int, int) { return 0; });
    for (int t = 0x80; t < 0x100; ++t)
        rom.plantTile(Rom::bgTile(t), t);
    for (int t = 0; t < 0x100; ++t)
        rom.plantTile(Rom::spriteTile(t), t);
    for (int c = 0; c < 6; ++c)
        rom.plantItem(planted::ItemBase + c, 0x2BE10 + std::size_t(8 * c),
                      {std::uint8_t(0x90 + c), std::uint8_t(0xA0 + c), 0x00});
    return rom;
}

// A hostile ROM's text: every class name an item name of 8000 pair codes past the game's pair tables
// ($6A), drawn by every title and, twice, by every name.
inline void plantPairCodeFlood(Rom& rom)
{
    const std::size_t text = 0x28010; // bank 0x0A, $8000
    std::fill_n(rom.bytes.begin() + std::ptrdiff_t(text), 8000, std::uint8_t(0x6A));
    for (int c = 0; c < 6; ++c)
        rom.plantItem(planted::ItemBase + c, text, {});
    for (int c = 0; c < 4; ++c) {
        rom.field(c, 2) = 0x02;
        rom.field(c, 3) = planted::ItemBase;
        rom.field(c, 4) = 0x02;
        rom.field(c, 5) = planted::ItemBase;
    }
}

// The colours' tables moved away from the US game's places, each where its own code now points, with
// values of the test's own: so that an editor reading or writing at the US offsets fails. The battle's
// read of its class table is planted too (the plain synthetic ROM has none, so its colours are refused).
namespace moved {
constexpr std::size_t ClassPalettes = 0x3ED10;  // $ED00, fixed bank
constexpr std::size_t BattlePalettes = 0x33133; // $B123, bank 0x0C
constexpr std::size_t SpritePalettes = 0x3EE10; // $EE00, fixed bank
constexpr std::size_t BattleRead = 0x32D1A;     // LDA $B123,Y at $AD0A of bank 0x0C
constexpr std::array<std::uint8_t, 12> ClassValues = {0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1};
constexpr std::array<std::uint8_t, 12> BattleValues = {0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1}; // class 1 apart
constexpr std::array<std::uint8_t, 16> SpriteValues = {0x1C, 0x27, 0x17, 0x07, 0x4C, 0x2A, 0x1A, 0x0A,
                                                       0x8C, 0x24, 0x14, 0x04, 0xCC, 0x30, 0x10, 0x00};
} // namespace moved

inline void plantMovedColours(Rom& rom)
{
    rom.put(0x39F7D, {0xBD, 0x00, 0xED});
    rom.put(moved::BattleRead, {0xB9, 0x23, 0xB1});
    rom.put(0x3EBAB, {0xBD, 0x00, 0xEE});
    for (std::size_t i = 0; i < 12; ++i) {
        rom[moved::ClassPalettes + i] = moved::ClassValues[i];
        rom[moved::BattlePalettes + i] = moved::BattleValues[i];
    }
    for (std::size_t i = 0; i < 16; ++i)
        rom[moved::SpritePalettes + i] = moved::SpriteValues[i];
}

} // namespace synthetic
