#pragma once

#include "CharacterSelectTable.h"
#include "ScreenLayout.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A layout as the table's bytes, converted once: for each of the table's 64 bytes either the layout's
// value or none (byte 1 of every record, the name of a character the user gave none, and the class byte
// of an empty slot stay as the file has them). When some position has no byte, Save, Play and Export
// refuse the layout with the list of those positions; the preview draws the rest of it, given names
// included, and those objects where the file has them.
class EncodedTable
{
public:
    // The one conversion from a layout to bytes: R(v) for pixels, R(R(v) / 8) for tiles, class codes as
    // they are.
    static EncodedTable encode(const ScreenLayout& layout);
    // What a command that writes the layout puts into the file, for an editor that shows the layout over
    // `underLayout` (the table as loaded: what it shows where the layout has no byte) and that showed
    // `lastSaved` at the last Save or Load: the layout's bytes, and each byte the layout leaves to the file
    // wherever what is shown there now differs from what was shown then. So an edit taken back after a
    // Save goes back into the file too, and a byte the editor has not changed since stays as the file has
    // it. Nothing more when !ok(): such a layout is refused.
    static EncodedTable encode(const ScreenLayout& layout, const TableBytes& underLayout,
                               const TableBytes& lastSaved);

    bool ok() const { return m_positionsWithoutByte.empty(); }
    // One line per offending axis, e.g. "box of character 2: X = 2100 (tile objects fit ...)".
    const std::vector<std::string>& positionsWithoutByte() const { return m_positionsWithoutByte; }
    // What Save says when !ok(), naming `path` and every offending axis; every command that writes a layout
    // anywhere refuses with these words.
    std::string refusal(const std::filesystem::path& path) const;
    // `current`, the 64 bytes as the file holds them, with the layout's bytes put in (none when !ok()).
    TableBytes appliedTo(const TableBytes& current) const;
    // `current` with every byte the layout has put in, when !ok() too: an object whose position has no
    // byte keeps both of current's bytes. The table the preview draws.
    TableBytes placedInto(const TableBytes& current) const;
    // The objects (0..19, in that order) whose position has no byte on one axis or both.
    std::vector<int> objectsWithoutByte() const;

private:
    std::array<std::optional<std::uint8_t>, CharacterSelectTable::Size> m_bytes{};
    std::array<bool, ScreenObject::Count> m_withoutByte{};
    std::vector<std::string> m_positionsWithoutByte;
};

} // namespace corvane
