/*
 * Tries the place one pixel under the button, then the one above it, and without a screen keeps
 * the first.
 */
#include "PopupPlace.h"

#include "ScreenRoom.h"

#include <QScreen>

namespace corvane {

QPoint PopupPlace::under(const QRect& button, const QSize& popup, const QScreen* screen)
{
    QRect place(button.bottomLeft() + QPoint(0, 1), popup);
    if (screen) {
        const QRect room = screen->availableGeometry();
        // bottom() is the last row inside, so equal values still fit.
        if (place.bottom() > room.bottom())
            place.moveBottom(button.top() - 1);
        place = placedWithin(place, room);
    }
    return place.topLeft();
}

} // namespace corvane
