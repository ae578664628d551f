#pragma once

#include "PrgAddress.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

// One instruction of the game's program that the screen's drawing depends on: its name here, where its
// opcode lies (bank and CPU address, as the game's code names it), the opcode, and, for an operand the
// preview does not read but relies on, the value the operand must have.
struct CodeSite
{
    // The 6502 opcodes of the sites; the operand follows each.
    static constexpr std::uint8_t LdaImmediate = 0xA9, LdxImmediate = 0xA2, LdyImmediate = 0xA0,
                                  AdcImmediate = 0x69, CmpImmediate = 0xC9, LdaAbsoluteX = 0xBD,
                                  LdaAbsoluteY = 0xB9, StaZeroPage = 0x85, Clc = 0x18;
    static constexpr int AnyOperand = -1;
    static constexpr int NextMax = 4;

    std::string_view name;
    int bank;
    int cpu;
    std::uint8_t opcode;
    int operand; // the byte the first operand byte must be, or AnyOperand
    // What the operand gives the screen, for a sentence: "the boxes' size".
    std::string_view what;
    // After an opcode that takes no operand (operand AnyOperand): the instructions right after it that the
    // reading relies on too, byte for byte.
    std::array<std::uint8_t, NextMax> next{};
    int nextLength = 0;

    constexpr std::int64_t offset() const { return PrgAddress::fileOffset(bank, cpu); }
    constexpr std::int64_t operandOffset() const { return offset() + 1; }
    // The bytes a check compares, from offset() on: the opcode, the operand where it is fixed, and the
    // instructions that must follow.
    constexpr int checkedLength() const { return (operand == AnyOperand ? 1 : 2) + nextLength; }
    constexpr std::array<std::uint8_t, 2 + NextMax> checkedBytes() const
    {
        std::array<std::uint8_t, 2 + NextMax> bytes{};
        int n = 0;
        bytes[std::size_t(n++)] = opcode;
        if (operand != AnyOperand)
            bytes[std::size_t(n++)] = std::uint8_t(operand);
        for (int i = 0; i < nextLength; ++i)
            bytes[std::size_t(n++)] = next[std::size_t(i)];
        return bytes;
    }
    // Where `rom` (the header and the 16 program banks at least) differs from the checked bytes, the start
    // of a sentence: "The code at 0x3A1C3 (the boxes' size) holds A9 07 where the US game has A9 08"; empty
    // where it holds them.
    std::string mismatchIn(std::span<const std::uint8_t> rom) const;
};

} // namespace corvane
