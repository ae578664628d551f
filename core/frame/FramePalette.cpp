#include "FramePalette.h"

#include "NesPalette.h"

#include <limits>

namespace corvane {

std::array<std::uint8_t, FramePalette::Count * 3> FramePalette::file()
{
    std::array<std::uint8_t, Count * 3> bytes{};
    for (int i = 0; i < Count; ++i) {
        const std::uint32_t c = colour(i);
        bytes[std::size_t(i * 3)] = std::uint8_t(c >> 16);
        bytes[std::size_t(i * 3 + 1)] = std::uint8_t(c >> 8);
        bytes[std::size_t(i * 3 + 2)] = std::uint8_t(c);
    }
    return bytes;
}

std::uint8_t FramePalette::indexOf(std::uint32_t rgb)
{
    rgb &= 0xFFFFFFu;
    const int index = int((rgb >> 16) - 2) / 4;
    if (index >= 0 && index < Count && colour(index) == rgb)
        return std::uint8_t(index);
    // A core with colours of its own: the nearest of ours. Their duplicates (the blacks) are the same
    // to the eye and to the comparison's user.
    const auto component = [](std::uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < Count; ++i) {
        const std::uint32_t c = NesPalette::colours()[std::size_t(i)];
        int distance = 0;
        for (const int shift : {16, 8, 0}) {
            const int d = component(c, shift) - component(rgb, shift);
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return std::uint8_t(best);
}

} // namespace corvane
