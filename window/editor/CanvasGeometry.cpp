#include "CanvasGeometry.h"

#include "PositionConversion.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Far enough outside the canvas to be out of sight, and well inside int.
constexpr double Far = 1.0e6;

int toWholePixel(double v)
{
    if (std::isnan(v))
        return static_cast<int>(Far);
    return static_cast<int>(roundHalfEven(std::clamp(v, -Far, Far)));
}

} // namespace

int CanvasGeometry::areaColumn(float x)
{
    return toWholePixel(double(x) * AreaWidth / UnitsAcross);
}

int CanvasGeometry::areaRow(float y)
{
    return toWholePixel(double(y) * AreaHeight / UnitsDown);
}

} // namespace corvane
