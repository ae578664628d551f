#pragma once

#include "RomColours.h"
#include "RomPlace.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace corvane {

// The colours as the user is setting them: where the ROM keeps each slot and what it holds there, and
// the bytes the user gave, by file offset, so that two slots the ROM keeps in one byte change together.
// A byte stays given once picked, its file's value too; and a byte once given stays a place to write
// after an undo took it back (with its byte as loaded), so that a Save puts back what an earlier Save
// wrote there. The bytes never picked are never written.
class ScreenColours
{
public:
    ScreenColours() = default;
    explicit ScreenColours(const RomColours& rom) : m_rom(rom) {}

    // Whether the ROM's colours could be found; without, nothing can be set.
    bool editable() const { return m_rom.ok(); }
    const RomColours& rom() const { return m_rom; }
    std::uint8_t value(ColourSlot slot) const;
    std::uint8_t fileValue(ColourSlot slot) const { return m_rom.value(slot); }
    // The sprite palette a class wears (the low two bits of its byte; the game uses the whole byte as
    // the sprites' attributes).
    int palette(ColourSlot slot) const { return value(slot) & 3; }

    // The bytes given, by file offset.
    using Given = std::map<std::int64_t, std::uint8_t>;
    const Given& given() const { return m_given; }
    void setGiven(const Given& given)
    {
        m_given = given;
        for (const auto& [offset, value] : given)
            m_touched.insert(offset);
    }
    // `given` with `slot` set to `value`, as a pick would leave it.
    Given with(const Given& given, ColourSlot slot, std::uint8_t value) const;
    // The byte a class's slot holds once palette `palette` is chosen for it: the other bits are kept.
    std::uint8_t withPalette(ColourSlot slot, int palette) const
    {
        return std::uint8_t((value(slot) & ~3) | (palette & 3));
    }

    // Each byte given since the Load as a place of the file, in the order of their offsets: its byte as
    // loaded and the one to write (the loaded one again where an undo took the pick back).
    std::vector<RomPlace> places() const;

    // `program` (the header and the program banks, as Load read them) with the given bytes put in.
    void applyTo(std::span<std::uint8_t> program) const;

private:
    RomColours m_rom;
    Given m_given;
    std::set<std::int64_t> m_touched;
};

} // namespace corvane
