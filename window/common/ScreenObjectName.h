#pragma once

#include <QString>

namespace corvane {

// How the window names screen object `index` to a person, e.g. "Box of character 2": the palette tiles'
// accessible names and the canvas's description use it.
QString screenObjectName(int index);

} // namespace corvane
