#pragma once

#include "PrgAddress.h"

#include <cstdint>
#include <string_view>

namespace corvane {

// One instruction of the game's program that the screen's drawing depends on: its name here, where its
// opcode lies (bank and CPU address, as the game's code names it), the opcode, and, for an operand the
// preview does not read but relies on, the value the operand must have.
struct CodeSite
{
    // The 6502 opcodes of the sites; the operand follows each.
    static constexpr std::uint8_t LdaImmediate = 0xA9, LdxImmediate = 0xA2, LdyImmediate = 0xA0,
                                  AdcImmediate = 0x69, CmpImmediate = 0xC9, LdaAbsoluteX = 0xBD;
    static constexpr int AnyOperand = -1;

    std::string_view name;
    int bank;
    int cpu;
    std::uint8_t opcode;
    int operand; // the byte the first operand byte must be, or AnyOperand
    // What the operand gives the screen, for a sentence: "the boxes' size".
    std::string_view what;

    constexpr std::int64_t offset() const { return PrgAddress::fileOffset(bank, cpu); }
    constexpr std::int64_t operandOffset() const { return offset() + 1; }
    // The bytes recognition compares: the opcode, and the operand where it is fixed.
    constexpr int checkedLength() const { return operand == AnyOperand ? 1 : 2; }
};

} // namespace corvane
