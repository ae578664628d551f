#pragma once

#include "ScreenLayout.h"

#include <QString>

namespace corvane {

// The selection in words for assistive technology, the same in every view of the layout, in the numbers
// the readouts show: "Selected: Box of character 2 at X 104, Y 64".
QString selectionDescription(int object, CanvasPosition at);

} // namespace corvane
