#include "PositionConversion.h"

#include <cmath>

namespace corvane {

double roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return v;
    const double below = std::floor(v);
    const double fraction = v - below; // exact for doubles
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

float byteToCanvas(std::uint8_t byte, PositionUnit unit)
{
    return static_cast<float>(byte * static_cast<int>(unit));
}

std::optional<std::uint8_t> canvasToByte(float v, PositionUnit unit)
{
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
