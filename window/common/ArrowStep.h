#pragma once

#include <QPoint>

#include <optional>

class QKeyEvent;

namespace corvane {

// What an arrow key asks of placement on a view that holds the focus: one step (dx, dy) of -1, 0 or 1,
// times 8 with Shift. None for other keys, and for arrows with other modifiers, which are not placement's.
std::optional<QPoint> arrowStep(const QKeyEvent& event);

} // namespace corvane
