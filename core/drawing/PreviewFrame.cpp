/*
 * Answers two questions about a drawn frame from its owner tables: which object shows at a pixel,
 * and which rectangle bounds an object. Both only read the frame, so it must have been drawn
 * first.
 */
#include "PreviewFrame.h"

#include <algorithm>
#include <cstring>

namespace corvane {

std::optional<int> PreviewFrame::objectAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return std::nullopt;
    const std::size_t at = std::size_t(y * Width + x);
    int owner = NoObject;
    // A sprite pixel settles the answer: if that sprite belongs to no object, the result is none,
    // even over an owned background cell. For the background, x = 10 tests bit 0x20, the tile's
    // third pixel from the left.
    if (spriteAt[at] != NoSprite)
        owner = spriteOwner[spriteAt[at]];
    else if (pixels[at] != Undefined &&
             (backgroundInk[std::size_t(backgroundTile(x, y) * 8 + (y & 7))] & (0x80 >> (x & 7))))
        owner = backgroundOwner(x, y);
    if (owner == NoObject)
        return std::nullopt;
    return owner;
}

std::optional<PreviewFrame::Area> PreviewFrame::objectArea(int object) const
{
    // Starts inside out, so the first rectangle added sets all four edges; if none is, right stays
    // below left and the result is none.
    Area area{Width, Height, -1, -1};
    auto add = [&area](int left, int top, int right, int bottom) {
        left = std::max(left, 0), top = std::max(top, 0);
        right = std::min(right, Width - 1), bottom = std::min(bottom, Height - 1);
        if (right < left || bottom < top)
            return;
        area = {std::min(area.left, left), std::min(area.top, top), std::max(area.right, right),
                std::max(area.bottom, bottom)};
    };
    for (int i = 0; i < SpriteCount; ++i)
        if (spriteOwner[std::size_t(i)] == object) {
            // The console shows a sprite one line below its y; from $EF on it is off the screen.
            const Sprite& s = sprites[std::size_t(i)];
            if (s.y < 0xEF)
                add(s.x, s.y + 1, s.x + 7, s.y + 8);
        }
    constexpr int Rows = Height / 8, Columns = Width / 8;
    // Found with memchr: a drag step asks this of a sprite, which owns none of the cells.
    const auto* owners = reinterpret_cast<const unsigned char*>(nametableOwner.data());
    const auto* const end = owners + Rows * Columns;
    // Converted as the stored owners are, since memchr compares unsigned bytes.
    const int owner = static_cast<unsigned char>(std::int8_t(object));
    for (const auto* at = owners;
         (at = static_cast<const unsigned char*>(std::memchr(at, owner, std::size_t(end - at)))); ++at) {
        // With 32 columns, cell 35 is column 3 of row 1, so its corner is (24, 8).
        const int cell = int(at - owners);
        const int x = (cell % Columns) * 8, y = (cell / Columns) * 8;
        add(x, y, x + 7, y + 7);
    }
    if (area.right < area.left)
        return std::nullopt;
    return area;
}

} // namespace corvane
