#pragma once

#include "ColourSlot.h"
#include "LayoutResult.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// Where one ROM keeps each colour slot, found the way the game finds it: the classes' two tables at the
// addresses their reads name (the screen's `classPalettes`, the battle's `battlePalettes`), the sprite
// palettes at the address `spritePalettes` names, the boxes' colours in the operands of the code that
// loads them. A ROM whose code at one of those sites is not what the game has, or whose tables cannot be
// followed, is refused in one sentence naming the site; the rest of its editing is not concerned.
class RomColours
{
public:
    // The places and bytes of `rom` (the header and the program banks) into `colours`; on failure `colours`
    // holds none, and the sentence.
    static LayoutResult read(std::span<const std::uint8_t> rom, RomColours& colours);

    bool ok() const { return m_ok; }
    // Why the colours cannot be edited, after a read that failed.
    const std::string& refusal() const { return m_refusal; }
    std::int64_t offset(ColourSlot slot) const { return m_offsets[std::size_t(slot.index())]; }
    std::uint8_t value(ColourSlot slot) const { return m_values[std::size_t(slot.index())]; }
    // Whether a class's two palettes are one byte of the file (a ROM whose battle reads the menus'
    // table): they cannot be set apart.
    bool sharesPlace(int cls) const
    {
        return offset(ColourSlot::classPalette(cls)) == offset(ColourSlot::battlePalette(cls));
    }

private:
    std::array<std::int64_t, ColourSlot::Count> m_offsets{};
    std::array<std::uint8_t, ColourSlot::Count> m_values{};
    bool m_ok = false;
    std::string m_refusal;
};

} // namespace corvane
