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
// of an empty slot stay as the file has them). When some position has no byte, the result is the list of
// those positions and nothing else.
class EncodedTable
{
public:
    using Span = std::array<std::uint8_t, CharacterSelectTable::Size>;

    // The one conversion from a layout to bytes: R(v) for pixels, R(R(v) / 8) for tiles, class codes as
    // they are.
    static EncodedTable encode(const ScreenLayout& layout);

    bool ok() const { return m_positionsWithoutByte.empty(); }
    // One line per offending axis, e.g. "box of character 2: X = 2100 (tile objects fit ...)".
    const std::vector<std::string>& positionsWithoutByte() const { return m_positionsWithoutByte; }
    // What Save says when !ok(), naming `path` and every offending axis; every command that writes a layout
    // anywhere refuses with these words.
    std::string refusal(const std::filesystem::path& path) const;
    // `current`, the 64 bytes as the file holds them, with the layout's bytes put in (none when !ok()).
    Span appliedTo(const Span& current) const;

private:
    std::array<std::optional<std::uint8_t>, CharacterSelectTable::Size> m_bytes{};
    std::vector<std::string> m_positionsWithoutByte;
};

} // namespace corvane
