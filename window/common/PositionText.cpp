#include "PositionText.h"

#include "PositionConversion.h"

#include <algorithm>

namespace corvane {

QString positionText(float v)
{
    // Pointer positions are far from the ends of qint64; the clamp only keeps the conversion defined.
    const double rounded = std::clamp(roundHalfEven(v), -1.0e15, 1.0e15);
    return QString::number(static_cast<qint64>(rounded));
}

} // namespace corvane
