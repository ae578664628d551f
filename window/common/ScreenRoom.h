#pragma once

#include <QRect>

namespace corvane {

// `place` moved as little as it takes into `room` (a screen's available geometry): back from the right and
// the bottom edge, then onto the left and the top one, so that a place larger than the room keeps its
// top-left corner, and with it the title bar, on the screen.
QRect placedWithin(QRect place, const QRect& room);

} // namespace corvane
