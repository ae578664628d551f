#pragma once

#include "CharacterSelectTable.h"
#include "LayoutResult.h"
#include "RomPlace.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace corvane {

// Everything Save, Play and Export Patch write, as places of the file in the order of their offsets; the
// character select table is one of them. Places never overlap, so that each byte has one value to write.
class RomEdits
{
public:
    static constexpr const char* TableName = "the character select table";

    // The table as a place: its 64 bytes as loaded and as they are to be written.
    static RomPlace tablePlace(const TableBytes& loaded, const TableBytes& toWrite);

    // Adds `place`, or replaces the one at the same offset and of the same length. Refused, with the set
    // unchanged, when it overlaps another place or its two byte strings differ in length.
    LayoutResult put(RomPlace place);

    const std::vector<RomPlace>& places() const { return m_places; }
    bool empty() const { return m_places.empty(); }
    // The place starting at `offset`, or null.
    const RomPlace* at(std::int64_t offset) const;
    const RomPlace* table() const { return at(CharacterSelectTable::Offset); }
    // The places whose bytes to write differ from `current`, what the file holds at each (same order and
    // lengths as places()): the ones a write has to reach.
    std::vector<const RomPlace*> differingFrom(const std::vector<std::vector<std::uint8_t>>& current) const;
    // Whether any place's bytes to write differ from its bytes as loaded.
    bool anyChanged() const;
    // One past the last byte of the last place; 0 without places. A file must be this long to hold them.
    std::int64_t end() const;

    // Every place's bytes to write, or its bytes as loaded, put into the whole file's `bytes`, which holds
    // all of them (end() <= its size).
    void writeInto(std::span<std::uint8_t> bytes) const;
    void putLoadedInto(std::span<std::uint8_t> bytes) const;

    friend bool operator==(const RomEdits&, const RomEdits&) = default;

private:
    std::vector<RomPlace> m_places;
};

// The edits as they apply to a file whose table holds `tableNow`: the bytes of the table the editing
// leaves alone stay as that file has them.
using EditsAgainst = std::function<RomEdits(const TableBytes& tableNow)>;

} // namespace corvane
