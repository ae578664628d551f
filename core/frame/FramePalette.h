#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace corvane {

// The colours the core is given to draw with: each of the 64 colour indices as a colour of its own, from
// which the index is read back out of the core's picture. A core that keeps its own colours is read by
// the nearest of the preview's colours instead.
class FramePalette
{
public:
    static constexpr int Count = 64;

    // Index i as 0xRRGGBB: red and green carry the index, blue marks it as ours.
    static constexpr std::uint32_t colour(int index)
    {
        const auto level = std::uint32_t(index * 4 + 2);
        return level << 16 | (0xFFu - level) << 8 | Mark;
    }
    // The palette file the core reads: 64 entries of red, green and blue.
    static std::array<std::uint8_t, Count * 3> file();
    // The colour index (0-63) a pixel of the core's picture shows; 0xRRGGBB, the top byte ignored.
    static std::uint8_t indexOf(std::uint32_t rgb);

private:
    static constexpr std::uint32_t Mark = 0x5A;
};

} // namespace corvane
