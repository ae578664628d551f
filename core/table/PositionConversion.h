#pragma once

#include "ScreenObject.h"

#include <cstdint>
#include <optional>

namespace corvane {

// The one rounding of the editor: to the nearest integer, halves to the even neighbour.
double roundHalfEven(double v);

// Stored byte to canvas pixels: exact, b for pixels and 8 x b for tiles.
float byteToCanvas(std::uint8_t byte, PositionUnit unit);

// Canvas pixels to the stored byte: R(v) for pixels, R(R(v) / 8) for tiles. Empty when the result does not
// fit a byte (or v is not a finite number): -0.5 <= v < 255.5 for pixels, -4.5 <= v < 2043.5 for tiles.
std::optional<std::uint8_t> canvasToByte(float v, PositionUnit unit);

// Dragging keeps tile objects on the 8-pixel grid: 8 x R(v / 8), in the pointer's single precision.
float snapToTileGrid(float v);

} // namespace corvane
