#include "PositionConversion.h"

#include <cmath>
#include <cstdint>

namespace corvane {

double roundHalfEven(double v)
{
    // From 2^52 on every double is a whole number; NaN and the infinities come back as they are.
    if (!(std::fabs(v) < 0x1p52))
        return v;
    // Below it the conversion to an integer truncates exactly, inline, where floor() is a library call:
    // a drag step converts every object's place.
    const auto truncated = std::int64_t(v);
    const std::int64_t below = double(truncated) > v ? truncated - 1 : truncated;
    const double fraction = v - double(below); // exact for doubles
    if (fraction > 0.5)
        return double(below + 1);
    if (fraction < 0.5)
        return double(below);
    return double((below & 1) == 0 ? below : below + 1);
}

float byteToCanvas(std::uint8_t byte, PositionUnit unit)
{
    return static_cast<float>(byte * static_cast<int>(unit));
}

std::optional<std::uint8_t> canvasToByte(float v, PositionUnit unit)
{
    // Places are mostly whole pixels, and tile objects' whole tiles: those need no rounding.
    static_assert(static_cast<int>(PositionUnit::Tile) == 8);
    if (v >= 0.0f && v <= 2048.0f) {
        const int whole = static_cast<int>(v);
        const bool tile = unit == PositionUnit::Tile;
        if (static_cast<float>(whole) == v && (!tile || (whole & 7) == 0) &&
            (tile ? whole >> 3 : whole) <= 255)
            return static_cast<std::uint8_t>(tile ? whole >> 3 : whole);
    }
    if (!std::isfinite(v))
        return std::nullopt;
    double stored = roundHalfEven(v);
    if (unit == PositionUnit::Tile)
        stored = roundHalfEven(stored / 8.0);
    if (stored < 0.0 || stored > 255.0)
        return std::nullopt;
    return static_cast<std::uint8_t>(stored);
}

float snapToTileGrid(float v)
{
    return 8.0f * static_cast<float>(roundHalfEven(v / 8.0f));
}

} // namespace corvane
