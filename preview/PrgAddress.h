#pragma once

#include <cstdint>

namespace corvane {

// Where a CPU address of the game's program lies in the iNES file. The game has 16 program banks of
// 16 KiB behind the 16-byte header; banks 0x00 to 0x0E are switched in at $8000-$BFFF, bank 0x0F stays
// at $C000-$FFFF. Offsets in the preview are written as (bank, CPU address), the way the game's code
// names them, and converted here.
struct PrgAddress
{
    static constexpr int BankCount = 16;
    static constexpr std::int64_t BankSize = 0x4000;
    static constexpr int FixedBank = 0x0F;
    static constexpr std::int64_t HeaderSize = 16;
    // The header and the 16 banks: all that the preview ever reads.
    static constexpr std::int64_t ImageSize = HeaderSize + BankCount * BankSize;

    static constexpr std::int64_t fileOffset(int bank, int cpu)
    {
        const int window = bank == FixedBank ? 0xC000 : 0x8000;
        return HeaderSize + bank * BankSize + (cpu - window);
    }
    // Whether `cpu` lies in the window bank `bank` is seen through.
    static constexpr bool inWindow(int bank, int cpu)
    {
        const int window = bank == FixedBank ? 0xC000 : 0x8000;
        return bank >= 0 && bank < BankCount && cpu >= window && cpu < window + BankSize;
    }
    // An address of the fixed bank, as its absolute operands name it.
    static constexpr std::int64_t fixed(int cpu) { return fileOffset(FixedBank, cpu); }
};

static_assert(PrgAddress::ImageSize == 262160);

} // namespace corvane
