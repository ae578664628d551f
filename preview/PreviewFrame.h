#pragma once

#include "CharacterSelectTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// The screen as the game shows it: one palette index (0-63) per pixel, or Undefined where the game shows
// colours it leaves unset, with what drew each pixel, and the warnings about what the game will do.
struct PreviewFrame
{
    static constexpr int Width = 256;
    static constexpr int Height = 240;
    static constexpr std::uint8_t Undefined = 64;
    static constexpr std::uint8_t NoSprite = 0xFF;
    static constexpr std::int8_t NoObject = -1;

    struct Sprite
    {
        std::uint8_t y = 0xF8, tile = 0xF8, attribute = 0xF8, x = 0xF8;
    };

    std::array<std::uint8_t, Width * Height> pixels{};
    // For each pixel, the sprite (the index into `sprites`) whose pixel shows there, or NoSprite.
    std::array<std::uint8_t, Width * Height> spriteAt{};
    // The 64 sprites as the game writes them: six for each character's class sprite, then the cursor's
    // four, then the unused ones.
    std::array<Sprite, 64> sprites{};
    // Both nametables (the second is never shown), and for each cell the screen object (0-19, as the
    // editor numbers them) that wrote it last, or NoObject.
    std::array<std::uint8_t, 0x800> nametable{};
    std::array<std::int8_t, 0x800> nametableOwner{};
    std::vector<std::string> warnings;
    // What the nametable was last drawn from (the table with its sprite and cursor places left out), and
    // how many of the warnings that drawing gave, first in `warnings`: a step that moves only sprites
    // keeps both.
    TableBytes drawnFrom{};
    std::size_t nametableWarnings = 0;
    bool nametableDrawn = false;
    // Whether the background shows colours the game leaves unset, or tiles it cannot know.
    bool usesUndefinedColours = false;
    bool usesUnknownTiles = false;

    std::uint8_t pixel(int x, int y) const { return pixels[std::size_t(y * Width + x)]; }
    // The background palette (0-3) of the pixel at (x, y), from the colour table.
    int backgroundPalette(int x, int y) const
    {
        const int attribute = nametable[std::size_t(0x3C0 + (y / 32) * 8 + x / 32)];
        return (attribute >> (((y / 16) & 1) * 4 + ((x / 16) & 1) * 2)) & 3;
    }
    int backgroundTile(int x, int y) const { return nametable[std::size_t((y / 8) * 32 + x / 8)]; }
    int backgroundOwner(int x, int y) const { return nametableOwner[std::size_t((y / 8) * 32 + x / 8)]; }
};

} // namespace corvane
