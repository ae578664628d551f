#pragma once

#include <QString>

namespace corvane {

// How the window writes a position in canvas pixels, in the readouts and in every description of the
// selection: rounded, halves to even, in plain decimal digits with a minus sign when negative.
QString positionText(float v);

} // namespace corvane
