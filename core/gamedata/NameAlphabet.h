#pragma once

#include "LayoutResult.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// The letters of the game's name-input screen, as the loaded ROM has them: 7 rows of 10 text codes. The
// screen draws them as one string (each letter followed by a blank, each row ended by a double line break,
// one more break and a title line after the last row), and a press of A takes the letter under the cursor
// from the same bytes. They are found the way the game finds them, through the code that reads them
// (GameCode::nameInputSites()), and a ROM whose code or letters are not laid out as the US game's is
// refused in one sentence.
class NameAlphabet
{
public:
    static constexpr int Rows = 7;
    static constexpr int Columns = 10;
    static constexpr int LetterCount = Rows * Columns;

    // The letters of `rom` (the header and the program banks) into `alphabet`; on failure, why the names
    // cannot be edited in the ROM's letters, and `alphabet` holds none.
    static LayoutResult read(std::span<const std::uint8_t> rom, NameAlphabet& alphabet);

    // Whether it holds the letters of a ROM (which never lie at $0000); an alphabet not read holds none.
    bool ok() const { return m_address != 0; }
    // Where the letters are, as the code names them (a CPU address seen while bank 0x0E is switched in).
    int address() const { return m_address; }
    std::uint8_t letter(int row, int column) const { return m_letters[std::size_t(row * Columns + column)]; }
    const std::array<std::uint8_t, LetterCount>& letters() const { return m_letters; }
    bool holds(std::uint8_t code) const;
    // The line the screen draws under the letters, without the code that ends it.
    const std::vector<std::uint8_t>& titleLine() const { return m_titleLine; }

private:
    std::array<std::uint8_t, LetterCount> m_letters{};
    std::vector<std::uint8_t> m_titleLine;
    int m_address = 0;
};

} // namespace corvane
