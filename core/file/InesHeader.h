#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace corvane {

// The 16-byte header that an iNES image begins with, and what it says about the cartridge. The table
// offsets count it: a bare dump of the game's program ROM, without the header, has every byte 16 bytes
// earlier (the table at 0x3A0AE).
class InesHeader
{
public:
    // "NES" and the MS-DOS end-of-file character.
    static constexpr std::array<std::uint8_t, 4> Signature = {0x4E, 0x45, 0x53, 0x1A};
    static constexpr int Size = 16;
    // A trainer sits between the header and the program, and moves every offset by its size.
    static constexpr int TrainerSize = 512;

    // The header at the start of `file`; a file shorter than the header has none.
    explicit InesHeader(std::span<const std::uint8_t> file)
    {
        m_present =
            file.size() >= std::size_t(Size) && std::equal(Signature.begin(), Signature.end(), file.begin());
        if (m_present)
            std::copy_n(file.begin(), Size, m_bytes.begin());
    }

    // Whether the file begins with the signature and holds a whole header.
    bool present() const { return m_present; }
    // Program ROM in banks of 16 KiB, character ROM in banks of 8 KiB.
    int programBanks() const { return m_bytes[4]; }
    int characterBanks() const { return m_bytes[5]; }
    // The mapper number. An old header may carry junk in bytes 7-15 ("DiskDude!"), and the high nibble
    // of the mapper in byte 7 is junk then: it counts only where bytes 12-15 are zero.
    int mapper() const
    {
        const bool cleanTail = m_bytes[12] == 0 && m_bytes[13] == 0 && m_bytes[14] == 0 && m_bytes[15] == 0;
        return (m_bytes[6] >> 4) | (cleanTail ? (m_bytes[7] & 0xF0) : 0);
    }
    bool hasTrainer() const { return m_bytes[6] & 0x04; }

private:
    std::array<std::uint8_t, Size> m_bytes{};
    bool m_present = false;
};

} // namespace corvane
