#pragma once

#include "LayoutResult.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// Everything the character select screen reads from the ROM, taken out once, graphics or not: the pattern
// tables as the game loads them, the palette RAM, the immediates of the drawing code, the text pair
// tables, the bank of item names and the sprite tables. Where the code names a table by its address, the
// address is followed, so that a ROM whose tables moved is drawn as the game draws it.
struct RomGraphics
{
    // Pattern memory: background tiles at 0x0000, sprite tiles at 0x1000, 16 bytes a tile.
    std::array<std::uint8_t, 0x2000> chr{};
    // Background tiles whose pixels the screen cannot know (the enemy graphics of the last battle).
    std::array<bool, 256> bgTileUnknown{};
    // Background tiles with any pixel not of colour 0.
    std::array<bool, 256> bgTileInked{};
    // Palette RAM as the screen shows it, masked to 6 bits; some entries are left over from earlier
    // screens and unknown.
    std::array<std::uint8_t, 32> palette{};
    std::array<bool, 32> paletteUnknown{};

    std::uint8_t fillTile = 0;
    std::uint8_t attributeFill = 0;
    std::uint8_t boxSize = 0;
    // Top left, top, top right, left, fill, right, bottom left, bottom, bottom right.
    std::array<std::uint8_t, 9> boxTiles{};
    std::uint8_t titleControlCode = 0;
    std::uint8_t titleItemBase = 0;

    std::uint8_t cursorBase = 0;
    // Tile offset and attribute of the cursor's four sprites, in the order they are written.
    std::array<std::uint8_t, 8> cursorTable{};
    // The sprite attribute of each class byte; the game reads past the classes for the larger bytes.
    std::array<std::uint8_t, 256> classAttribute{};
    // The standing pose of each of the 12 classes (6 tiles), as a battle loads it: two pages a class from
    // the class sprites on. This screen shows the first six; the colours panel shows them all. A class
    // whose pose lies past the bank is left blank.
    static constexpr int PoseClasses = 12;
    static constexpr int PoseBytes = 6 * 16;
    std::array<std::uint8_t, PoseClasses * PoseBytes> classPoses{};

    // The two tiles of the text pair codes $1A-$79 (the last 16 read past the game's tables).
    std::array<std::uint8_t, 96> pairFirst{};
    std::array<std::uint8_t, 96> pairSecond{};
    // The bank the item names are drawn from, and where in it their pointer tables lie.
    std::vector<std::uint8_t> itemBank;
    int itemPointersLow = 0;  // CPU address of the pointers of items $00-$7F
    int itemPointersHigh = 0; // and of items $80-$FF

    // The battle backdrops begin with different tiles, and the screen fills itself with the first tile of
    // a backdrop the game does not choose on this path.
    bool backdropsDiffer = false;

    // The graphics of a ROM that recognition accepted, into `graphics`; refused in one sentence, with
    // `graphics` untouched, when a table address cannot be followed.
    static LayoutResult extract(std::span<const std::uint8_t> rom, RomGraphics& graphics);
};

} // namespace corvane
