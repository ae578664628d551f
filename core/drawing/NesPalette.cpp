#include "NesPalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace corvane {

namespace {

std::array<std::uint32_t, 64> generate()
{
    // The picture processor's output voltages for the four luma levels, low and high half of the wave,
    // and the black and white levels that a television maps to 0 and 1.
    constexpr double low[4] = {0.350, 0.518, 0.962, 1.550};
    constexpr double high[4] = {1.094, 1.506, 1.962, 1.962};
    constexpr double black = 0.518;
    constexpr double white = 1.962;
    std::array<std::uint32_t, 64> colours{};
    for (int index = 0; index < 64; ++index) {
        const int hue = index & 0x0F;
        const int luma = index >> 4;
        double y = 0, i = 0, q = 0;
        // Twelve samples a colour cycle; the wave is high for the six phases that the hue selects.
        for (int phase = 0; phase < 12; ++phase) {
            double v;
            if (hue == 0x00)
                v = high[luma];
            else if (hue == 0x0D)
                v = low[luma];
            else if (hue >= 0x0E)
                v = black;
            else
                v = (hue + phase) % 12 < 6 ? high[luma] : low[luma];
            v = (v - black) / (white - black);
            const double angle = std::numbers::pi * (phase + 0.5) / 6.0;
            y += v / 12.0;
            i += v * std::cos(angle) / 6.0;
            q += v * std::sin(angle) / 6.0;
        }
        // The angle between the wave's phase 0 and the television's I axis (a quarter turn and 18 degrees):
        // with it hue 2 decodes blue, 6 red and 10 green, as the console's colours are documented. Then the
        // standard YIQ to RGB matrix.
        const double turn = std::numbers::pi * (18.0 / 180.0) + std::numbers::pi / 2.0;
        const double ii = i * std::cos(turn) - q * std::sin(turn);
        const double qq = i * std::sin(turn) + q * std::cos(turn);
        auto channel = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        const std::uint32_t r = channel(y + 0.956 * ii + 0.621 * qq);
        const std::uint32_t g = channel(y - 0.272 * ii - 0.647 * qq);
        const std::uint32_t b = channel(y - 1.106 * ii + 1.703 * qq);
        colours[std::size_t(index)] = r << 16 | g << 8 | b;
    }
    return colours;
}

} // namespace

const std::array<std::uint32_t, 64>& NesPalette::colours()
{
    static const std::array<std::uint32_t, 64> table = generate();
    return table;
}

const std::array<std::uint32_t, 66>& NesPalette::shownColours()
{
    static const std::array<std::uint32_t, 66> table = [] {
        std::array<std::uint32_t, 66> shown{};
        for (std::size_t i = 0; i < colours().size(); ++i)
            shown[i] = 0xFF000000u | colours()[i];
        shown[Undefined] = 0xFFC8C8C8u;
        shown[Undefined + 1] = 0xFF787878u;
        return shown;
    }();
    return table;
}

void NesPalette::showArea(const std::uint8_t* values, int valuesStride, std::uint32_t* shown,
                          long shownStride, int left, int top, int right, int bottom, int zoom)
{
    // Every byte value's colour, so that the loop below has no test: an undefined colour's hatch depends
    // on the place, and is put in afterwards where the line has one (most have none).
    static const std::array<std::uint32_t, 256> plain = [] {
        std::array<std::uint32_t, 256> table{};
        for (int v = 0; v < 256; ++v)
            table[std::size_t(v)] = shownColours()[std::size_t(shownIndex(std::uint8_t(v), 0, 0))];
        return table;
    }();
    const std::size_t width = std::size_t(right - left + 1);
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* __restrict in = values + std::ptrdiff_t(y) * valuesStride;
        std::uint32_t* __restrict out = shown + std::ptrdiff_t(y) * zoom * shownStride;
        auto put = [&](int x, std::uint32_t colour) {
            for (int dy = 0; dy < zoom; ++dy)
                std::fill_n(out + dy * shownStride + x * zoom, zoom, colour);
        };
        if (zoom == 2) {
            // The view's usual zoom: two pixels at a time, both lines at once, in 16-byte stores.
            std::uint32_t* __restrict to = out + 2 * left;
            std::uint32_t* __restrict below = to + shownStride;
            const std::uint8_t* from = in + left;
            const std::uint8_t* const end = in + right + 1;
            for (; from + 2 <= end; from += 2, to += 4, below += 4) {
                const std::uint32_t first = plain[from[0]], second = plain[from[1]];
                const std::uint32_t four[4] = {first, first, second, second};
                std::memcpy(to, four, sizeof four);
                std::memcpy(below, four, sizeof four);
            }
            if (from < end)
                to[0] = to[1] = below[0] = below[1] = plain[*from];
        } else {
            for (int x = left; x <= right; ++x)
                put(x, plain[in[x]]);
        }
        for (auto* at = static_cast<const std::uint8_t*>(std::memchr(in + left, Undefined, width)); at;
             at = static_cast<const std::uint8_t*>(
                 std::memchr(at + 1, Undefined, std::size_t(in + right - at)))) {
            const int x = int(at - in);
            put(x, shownColours()[std::size_t(shownIndex(Undefined, x, y))]);
        }
    }
}

} // namespace corvane
