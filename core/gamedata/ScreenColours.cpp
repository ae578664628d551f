/*
 * Lays the bytes the user picked over those the ROM holds, matching the two by the file offset
 * m_rom gives a slot. Single reads prefer the picked byte. places() walks the touched offsets
 * instead, so an offset whose pick is gone still yields a place to write.
 */
#include "ScreenColours.h"

#include <cctype>

namespace corvane {

std::uint8_t ScreenColours::value(ColourSlot slot) const
{
    const auto given = m_given.find(m_rom.offset(slot));
    return given != m_given.end() ? given->second : m_rom.value(slot);
}

ScreenColours::Given ScreenColours::with(const Given& given, ColourSlot slot, std::uint8_t value) const
{
    Given result = given;
    result[m_rom.offset(slot)] = value;
    return result;
}

std::vector<RomPlace> ScreenColours::places() const
{
    std::vector<RomPlace> places;
    for (const std::int64_t offset : m_touched) {
        RomPlace place;
        // The first slot found at this offset names the place, even when others share it; the
        // filled name ends the search.
        for (int i = 0; i < ColourSlot::Count && place.name.empty(); ++i)
            if (const ColourSlot slot = ColourSlot::fromIndex(i); m_rom.offset(slot) == offset) {
                place.name = slot.title();
                place.name[0] = char(std::tolower(static_cast<unsigned char>(place.name[0])));
                place.loaded = {m_rom.value(slot)};
            }
        place.offset = offset;
        const auto given = m_given.find(offset);
        place.toWrite = given != m_given.end() ? std::vector<std::uint8_t>{given->second} : place.loaded;
        places.push_back(std::move(place));
    }
    return places;
}

void ScreenColours::applyTo(std::span<std::uint8_t> program) const
{
    // An offset outside `program` is skipped.
    for (const auto& [offset, value] : m_given)
        if (offset >= 0 && std::size_t(offset) < program.size())
            program[std::size_t(offset)] = value;
}

} // namespace corvane
