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
    static constexpr std::int64_t HeaderSize = 16;
    // The header and the 16 banks: all that the preview ever reads.
    static constexpr std::int64_t ImageSize = HeaderSize + BankCount * BankSize;

    // The banks by what the preview reads in them.
    static constexpr int BattleDataBank = 0x00; // which backdrop each map tile shows
    static constexpr int BackdropsBank = 0x07;  // battle backdrops 0-7; 8-15 fill the bank after it
    static constexpr int GraphicsBank = 0x09;   // the menu font and box pieces, the battle sprites
    static constexpr int ItemNamesBank = 0x0A;  // where the game keeps the item names (class names too)
    static constexpr int BattleBank = 0x0C;     // the battle's code and tables
    static constexpr int OrbsBank = 0x0D;
    static constexpr int ScreenBank = 0x0E; // the screen's own code, and the character select table
    static constexpr int FixedBank = 0x0F;

    static constexpr int windowStart(int bank) { return bank == FixedBank ? 0xC000 : 0x8000; }
    static constexpr std::int64_t fileOffset(int bank, int cpu)
    {
        return HeaderSize + bank * BankSize + (cpu - windowStart(bank));
    }
    // The CPU address at which bank `bank` shows the byte at file offset `offset`.
    static constexpr int cpu(int bank, std::int64_t offset)
    {
        return int(offset - fileOffset(bank, windowStart(bank))) + windowStart(bank);
    }
    // Whether `cpu` lies in the window bank `bank` is seen through.
    static constexpr bool inWindow(int bank, int cpu)
    {
        return bank >= 0 && bank < BankCount && cpu >= windowStart(bank) &&
               cpu < windowStart(bank) + BankSize;
    }
    // An address of the fixed bank, as its absolute operands name it.
    static constexpr std::int64_t fixed(int cpu) { return fileOffset(FixedBank, cpu); }
};

static_assert(PrgAddress::ImageSize == 262160);
static_assert(PrgAddress::cpu(PrgAddress::ScreenBank,
                              PrgAddress::fileOffset(PrgAddress::ScreenBank, 0xA0AE)) == 0xA0AE);

} // namespace corvane
