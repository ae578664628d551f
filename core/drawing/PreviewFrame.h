#pragma once

#include "NesPalette.h"
#include "NesScreen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The screen as the game shows it: one palette index (0-63) per pixel, or Undefined where the game shows
// colours it leaves unset, with what drew each pixel, and the warnings about what the game will do.
struct PreviewFrame
{
    static constexpr int Width = NesScreen::Width;
    static constexpr int Height = NesScreen::Height;
    static constexpr std::uint8_t Undefined = NesPalette::Undefined;
    static constexpr std::uint8_t NoSprite = 0xFF;
    static constexpr std::int8_t NoObject = -1;
    // The console's sprite memory holds 64 sprites.
    static constexpr int SpriteCount = 64;

    struct Sprite
    {
        std::uint8_t y = 0xF8, tile = 0xF8, attribute = 0xF8, x = 0xF8;
        friend bool operator==(const Sprite&, const Sprite&) = default;
    };

    std::array<std::uint8_t, Width * Height> pixels{};
    // For each pixel, the sprite (the index into `sprites`) whose pixel shows there, or NoSprite.
    std::array<std::uint8_t, Width * Height> spriteAt{};
    // The 64 sprites as the game writes them: six for each character's class sprite, then the cursor's
    // four, then the unused ones; and the screen object each belongs to, or NoObject.
    std::array<Sprite, SpriteCount> sprites{};
    std::array<std::int8_t, SpriteCount> spriteOwner{};
    // Both nametables (the second is never shown), and for each cell the screen object (0-19, as the
    // editor numbers them) that wrote it last, or NoObject.
    std::array<std::uint8_t, 0x800> nametable{};
    std::array<std::int8_t, 0x800> nametableOwner{};
    // For each background tile, its pixels of each row that are not colour 0 (bit 7 the leftmost): where
    // a tile's object shows and where the backdrop shows through it.
    std::array<std::uint8_t, 256 * 8> backgroundInk{};
    std::vector<std::string> warnings;
    // Whether the background shows colours the game leaves unset, or tiles it cannot know.
    bool usesUndefinedColours = false;
    bool usesUnknownTiles = false;

    // A rectangle of the screen in pixels, both corners inside.
    struct Area
    {
        int left = 0, top = 0, right = -1, bottom = -1;
        friend bool operator==(const Area&, const Area&) = default;
    };

    std::uint8_t pixel(int x, int y) const { return pixels[std::size_t(y * Width + x)]; }
    // The screen object whose pixel the game shows at (x, y), by the console's own priority: an opaque
    // pixel of a sprite or the cursor that the hardware shows there (of the first eight on the line, the
    // first opaque one, and one behind the background only over its colour 0); else the object whose tile
    // the game wrote into that cell last (so a title over its box), where that tile's pixel is not colour
    // 0. None where only the backdrop shows, where the colours are hatched as unknown, and outside the
    // screen.
    std::optional<int> objectAt(int x, int y) const;
    // The part of the screen the game draws object `object` on: its sprites' 8 x 8 squares on the screen,
    // or the cells of the shown nametable it wrote last. None where it draws nothing that is shown.
    std::optional<Area> objectArea(int object) const;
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
