/*
 * Finds which screen object drew a pixel, trying the visible sprite before the background tile's
 * ink.
 */
#include "PreviewFrame.h"

namespace corvane {

std::optional<int> PreviewFrame::objectAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return std::nullopt;
    const std::size_t at = std::size_t(y * Width + x);
    int owner = NoObject;
    // A sprite pixel hides the background even when its owner is NoObject; the tile behind is not
    // tried.
    if (spriteAt[at] != NoSprite)
        owner = spriteOwner[spriteAt[at]];
    else if (pixels[at] != Undefined &&
             (backgroundInk[std::size_t(backgroundTile(x, y) * 8 + (y & 7))] & (0x80 >> (x & 7))))
        owner = backgroundOwner(x, y);
    if (owner == NoObject)
        return std::nullopt;
    return owner;
}

} // namespace corvane
