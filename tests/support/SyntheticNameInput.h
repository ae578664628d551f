#pragma once

// The name-input screen of a synthetic ROM: the opcodes of the code that reads its letters (facts about
// the game's program), and an alphabet and a title line of the test's own, at an address of their own.
// The alphabet mixes letters the US game's keys stand for, in an order of its own, with codes no key
// stands for, and leaves out some of the keys' letters, so that a hard-coded alphabet fails.

#include "SyntheticRom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace synthetic {

constexpr int AlphabetCpu = 0xB000; // bank 0x0E, file 0x3B010
constexpr int RowStartsCpu = 0xB100;

inline constexpr std::size_t bank0E(int cpu)
{
    return std::size_t(0x10 + 0x0E * 0x4000 + (cpu - 0x8000));
}

// Row by row: Z..Q, the digits, ten codes no key stands for, a..j, punctuation and four more codes of no
// key, A..J, and six codes of the orb's tiles with four of no key. Not in it: K..P, k..z, ' and ?.
inline std::array<std::uint8_t, 70> ownAlphabet()
{
    std::array<std::uint8_t, 70> letters{};
    for (int c = 0; c < 10; ++c) {
        letters[std::size_t(c)] = std::uint8_t(0xA3 - c);
        letters[std::size_t(10 + c)] = std::uint8_t(0x80 + c);
        letters[std::size_t(20 + c)] = std::uint8_t(0xE0 + c);
        letters[std::size_t(30 + c)] = std::uint8_t(0xA4 + c);
        letters[std::size_t(50 + c)] = std::uint8_t(0x8A + c);
    }
    const std::array<std::uint8_t, 10> marks = {0xC0, 0xC3, 0xC2, 0xC4, 0xFF, 0xBF, 0xF0, 0xF1, 0xF2, 0xF3};
    const std::array<std::uint8_t, 10> last = {0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0xFA, 0xFB, 0xFC, 0xFD};
    for (std::size_t c = 0; c < 10; ++c) {
        letters[40 + c] = marks[c];
        letters[60 + c] = last[c];
    }
    return letters;
}

inline std::vector<std::uint8_t> ownTitleLine()
{
    return {0xE5, 0xFF, 0xE6, 0xE7};
}

// The code that reads the letters, pointing at `alphabetCpu`, and the letters laid out there.
inline void plantNameInput(Rom& rom, int alphabetCpu = AlphabetCpu)
{
    const auto lo = [](int cpu) { return std::uint8_t(cpu & 0xFF); };
    const auto hi = [](int cpu) { return std::uint8_t(cpu >> 8); };
    rom.put(bank0E(0x9DF6), {0xBD, lo(RowStartsCpu), hi(RowStartsCpu)}); // LDA row starts,X
    rom.put(bank0E(0x9DF9), {0x18, 0x65, 0x64, 0x0A, 0xAA});             // CLC, ADC column, ASL, TAX
    rom.put(bank0E(0x9E06), {0xBD, lo(alphabetCpu), hi(alphabetCpu)});   // LDA letters,X
    rom.put(bank0E(0x9FF1), {0xA9, lo(alphabetCpu), 0x85, 0x3E, 0xA9, hi(alphabetCpu), 0x85, 0x3F});
    for (int r = 0; r < 7; ++r)
        rom[bank0E(RowStartsCpu) + std::size_t(r)] = std::uint8_t(10 * r);
    const std::array<std::uint8_t, 70> letters = ownAlphabet();
    std::size_t at = bank0E(alphabetCpu);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        rom[at++] = letters[i];
        rom[at++] = i % 10 == 9 ? 0x01 : 0xFF;
    }
    rom[at++] = 0x01;
    for (std::uint8_t code : ownTitleLine())
        rom[at++] = code;
    rom[at] = 0x00;
}

inline Rom makeSyntheticRomWithNameInput()
{
    Rom rom = makeSyntheticRom();
    plantNameInput(rom);
    // Tiles $7A-$7F, the last of the orb's graphics, which the alphabet's last row uses.
    for (int t = 0x7A; t < 0x80; ++t)
        rom.plantTile(0x37610 + std::size_t(t - 0x60) * 16, t);
    return rom;
}

} // namespace synthetic
