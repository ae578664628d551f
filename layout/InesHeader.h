#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// The 16-byte header that an iNES image begins with. The table offsets count it: a bare dump of the
// game's program ROM, without the header, has every byte 16 bytes earlier (the table at 0x3A0AE).
struct InesHeader
{
    // "NES" and the MS-DOS end-of-file character.
    static constexpr std::array<std::uint8_t, 4> Signature = {0x4E, 0x45, 0x53, 0x1A};
    static constexpr int Size = 16;
};

} // namespace corvane
