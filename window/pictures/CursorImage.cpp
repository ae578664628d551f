#include "PictureDrawings.h"
#include "PixelMap.h"

#include <array>

namespace corvane {

// A white hand pointing right, its cuff the dark band along the bottom.
// Legend: 'l' light grey #BCBCBC (entry 0), 'w' white #FFFFFF (1), 'd' dark grey #757575 (2),
// '.' transparent (3).

namespace {

// clang-format off
constexpr std::array<std::string_view, 16> rows = {
    "................",
    "....dddd........",
    "...dwwwwd.......",
    "..dwwwwwwdddddd.",
    ".dwwwwwwwwwwwwwd",
    ".dwwwwwwwlllllld",
    ".dwwwllwwdddddd.",
    ".dwwwwwlwwwd....",
    ".dwwwwwwdddd....",
    ".dwwwwwwwwwd....",
    ".dlwwwwwdddd....",
    ".dllwwwwwwd.....",
    "..dddddddd......",
    "..dddddddd......",
    "..dddddddd......",
    "..dddddddd......",
};
// clang-format on

constexpr PixelMap hand(rows, "lwd.");
static_assert(hand.isValid(16, 16));

} // namespace

QImage drawCursorImage()
{
    return hand.toImage(
        {qRgb(0xBC, 0xBC, 0xBC), qRgb(0xFF, 0xFF, 0xFF), qRgb(0x75, 0x75, 0x75), PixelMap::Transparent});
}

} // namespace corvane
