#pragma once

// The places of a Save of several places that the tests and the probe share: four stretches in four
// sectors far apart (the table among them), and two sets of bytes for them, A and B, which differ from each
// other at every byte. Standard library only: the probe program uses it too.

#include "RomEdits.h"

#include <cstdint>
#include <vector>

namespace support {

struct FixturePlace
{
    const char* name;
    std::int64_t offset;
    int size;
};

inline constexpr FixturePlace FixturePlaces[] = {
    {"the battle palettes", 0x3204C, 12},
    {"the character select table", corvane::CharacterSelectTable::Offset,
     corvane::CharacterSelectTable::Size},
    {"the sprite palettes", 0x3EBB5, 16},
    {"the class palettes", 0x3ECB4, 12},
};

// The places as loaded from `file` (its bytes as they are) and to be written with set A or B.
inline corvane::RomEdits fixtureEdits(const std::vector<std::uint8_t>& file, bool setB)
{
    corvane::RomEdits edits;
    int n = 0;
    for (const FixturePlace& place : FixturePlaces) {
        corvane::RomPlace p{place.name, place.offset, {}, {}};
        for (int i = 0; i < place.size; ++i, ++n) {
            p.loaded.push_back(file[std::size_t(place.offset + i)]);
            p.toWrite.push_back(std::uint8_t(setB ? 200 - n : n + 1));
        }
        (void)edits.put(std::move(p));
    }
    return edits;
}

} // namespace support
