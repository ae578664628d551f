#include "PopupPlace.h"

#include <QScreen>

#include <algorithm>

namespace corvane {

QPoint PopupPlace::under(const QRect& button, const QSize& popup, const QScreen* screen)
{
    QRect place(button.bottomLeft() + QPoint(0, 1), popup);
    if (screen) {
        const QRect room = screen->availableGeometry();
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.bottom() > room.bottom())
            place.moveBottom(button.top() - 1);
        place.moveLeft(std::max(place.left(), room.left()));
        place.moveTop(std::max(place.top(), room.top()));
    }
    return place.topLeft();
}

} // namespace corvane
