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
    using Table = std::array<std::uint8_t, CharacterSelectTable::Size>;
    static constexpr int NoCursor = -1;

    static PreviewFrame render(const RomGraphics& graphics, const Table& table, int cursorCharacter);
};

} // namespace corvane
