/*
 * Shifts a rectangle into another without resizing it.
 */
#include "ScreenRoom.h"

#include <algorithm>

namespace corvane {

QRect placedWithin(QRect place, const QRect& room)
{
    if (place.right() > room.right())
        place.moveRight(room.right());
    if (place.bottom() > room.bottom())
        place.moveBottom(room.bottom());
    // In a room 0 to 99, a width of 150 now has left -50; this brings it to 0.
    place.moveLeft(std::max(place.left(), room.left()));
    place.moveTop(std::max(place.top(), room.top()));
    return place;
}

} // namespace corvane
