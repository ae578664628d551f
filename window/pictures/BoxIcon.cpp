#include "PictureDrawings.h"
#include "PixelMap.h"

#include <array>

namespace corvane {

// The window box in small for its palette tile: a 22 x 23 box with rounded corners and a 3-pixel frame,
// in a transparent margin of one pixel.
// Legend: 'w' near-white #FCFCFC (entry 0), 'b' dark blue #24188C (1), 'g' grey #747474 (2),
// '.' transparent (3).

namespace {

// clang-format off
constexpr std::array<std::string_view, 25> rows = {
    "........................",
    "...gggggggggggggggggg...",
    "..gwwwwwwwwwwwwwwwwwwg..",
    ".gwggggggggggggggggggwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwgbbbbbbbbbbbbbbbbgwg.",
    ".gwggggggggggggggggggwg.",
    "..gwwwwwwwwwwwwwwwwwwg..",
    "...gggggggggggggggggg...",
    "........................",
};
// clang-format on

constexpr PixelMap icon(rows, "wbg.");
static_assert(icon.isValid(24, 25));

} // namespace

QImage drawBoxIcon()
{
    return icon.toImage(
        {qRgb(0xFC, 0xFC, 0xFC), qRgb(0x24, 0x18, 0x8C), qRgb(0x74, 0x74, 0x74), PixelMap::Transparent});
}

} // namespace corvane
