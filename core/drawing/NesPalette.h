#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// The 64 colours of the NES picture processor as 0xRRGGBB, computed from the documented model of its
// NTSC signal: each colour is a square wave between two voltage levels, its phase giving the hue, decoded
// the way a television decodes it. The console has no one true palette; this is one model of it.
class NesPalette
{
public:
    static const std::array<std::uint32_t, 64>& colours();
};

} // namespace corvane
