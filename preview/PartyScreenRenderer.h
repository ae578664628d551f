#pragma once

#include "CharacterSelectTable.h"
#include "PreviewFrame.h"
#include "RomGraphics.h"

#include <array>
#include <cstdint>

namespace corvane {

// Draws the character select screen the way the game draws it: the nametable cleared, the four boxes,
// the class titles and names, the class sprites and one character's cursor, with the hardware's rules
// for sprites (one line lower than stored, eight to a line, the lower index in front). The picture
// depends on nothing but its three inputs.
class PartyScreenRenderer
{
public:
    static constexpr int NoCursor = -1;

    // The part of the picture that was composed again, in game pixels (inclusive); empty when
    // right < left.
    struct Changed
    {
        int left = 256, top = 240, right = -1, bottom = -1;
        bool empty() const { return right < left; }
    };

    static PreviewFrame render(const RomGraphics& graphics, const TableBytes& table, int cursorCharacter);
    // The same drawing into `frame`, a picture this function or render() made from the same graphics,
    // composing only the pixels that can have changed: what a drag step costs.
    static Changed update(const RomGraphics& graphics, const TableBytes& table, int cursorCharacter,
                          PreviewFrame& frame);
};

} // namespace corvane
