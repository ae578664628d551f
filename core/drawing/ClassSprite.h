#pragma once

#include "RomGraphics.h"

#include <array>
#include <cstdint>

namespace corvane {

// A class's standing sprite, 16 x 24 pixels, in one of the four sprite palettes as the screen's palette
// RAM holds them: colour numbers (0-63), the transparent pixels in the backdrop's colour.
struct ClassSprite
{
    static constexpr int Width = 16, Height = 24;
    std::array<std::uint8_t, Width * Height> pixels{};
    // Whether any pixel is not transparent.
    bool inked = false;

    static ClassSprite draw(const RomGraphics& graphics, int cls, int palette);
};

} // namespace corvane
