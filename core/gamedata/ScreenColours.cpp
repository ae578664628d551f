#include "ScreenColours.h"

namespace corvane {

std::uint8_t ScreenColours::value(ColourSlot slot) const
{
    const auto given = m_given.find(m_rom.offset(slot));
    return given != m_given.end() ? given->second : m_rom.value(slot);
}

ScreenColours::Given ScreenColours::with(const Given& given, ColourSlot slot, std::uint8_t value) const
{
    Given result = given;
    if (value == m_rom.value(slot))
        result.erase(m_rom.offset(slot));
    else
        result[m_rom.offset(slot)] = value;
    return result;
}

void ScreenColours::applyTo(std::span<std::uint8_t> program) const
{
    for (const auto& [offset, value] : m_given)
        if (offset >= 0 && std::size_t(offset) < program.size())
            program[std::size_t(offset)] = value;
}

} // namespace corvane
