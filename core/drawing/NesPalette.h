#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// The 64 colours of the NES picture processor as 0xRRGGBB, computed from the documented model of its
// NTSC signal: each colour is a square wave between two voltage levels, its phase giving the hue, decoded
// the way a television decodes it. The console has no one true palette; this is one model of it.
class NesPalette
{
public:
    static const std::array<std::uint32_t, 64>& colours();

    // A colour the game leaves unset; the pictures hatch it in a light and a dark grey, in diagonal
    // stripes two pixels wide, so that it cannot be taken for one of the console's.
    static constexpr std::uint8_t Undefined = 64;
    // What the pictures show, opaque, as a 32-bit picture's pixels are (0xFFRRGGBB): the 64 colours, then
    // the hatch's two greys.
    static const std::array<std::uint32_t, 66>& shownColours();
    // The entry of shownColours() for `value` (a colour, or Undefined) at pixel (x, y) of a picture.
    static constexpr int shownIndex(std::uint8_t value, int x, int y)
    {
        return value == Undefined ? Undefined + (((x + y) >> 1) & 1) : value & 0x3F;
    }
    // Pixels left..right of lines top..bottom of a picture, from the values at `values` (`valuesStride`
    // bytes a line) to the picture at `shown` (`shownStride` pixels a line) at `zoom` times their size
    // (pixel (x, y) to the square at (zoom * x, zoom * y)), as shownIndex() picks them.
    static void showArea(const std::uint8_t* values, int valuesStride, std::uint32_t* shown, long shownStride,
                         int left, int top, int right, int bottom, int zoom = 1);
};

} // namespace corvane
