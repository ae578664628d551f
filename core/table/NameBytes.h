#pragma once

#include "CharacterSelectTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace corvane {

// A character's name as its record holds it: four bytes of the game's text codes, $FF the blank. Four
// blanks are the name the game starts with; the name-input screen fills a name with them before the first
// letter.
using NameBytes = std::array<std::uint8_t, CharacterRecord::NameLength>;

inline constexpr std::uint8_t NameBlank = 0xFF;
inline constexpr NameBytes BlankName = {NameBlank, NameBlank, NameBlank, NameBlank};

// Character `character`'s name in the 64 bytes of a table.
inline NameBytes nameInTable(const TableBytes& table, int character)
{
    NameBytes name{};
    const auto start = std::size_t(character * CharacterSelectTable::RecordSize + CharacterRecord::Name);
    std::copy_n(table.begin() + std::ptrdiff_t(start), name.size(), name.begin());
    return name;
}

// The same name put into the 64 bytes.
inline void putNameInTable(TableBytes& table, int character, const NameBytes& name)
{
    const auto start = std::size_t(character * CharacterSelectTable::RecordSize + CharacterRecord::Name);
    std::copy(name.begin(), name.end(), table.begin() + std::ptrdiff_t(start));
}

} // namespace corvane
