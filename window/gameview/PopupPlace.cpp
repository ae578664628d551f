/*
 * Computes a popup's top-left corner in global coordinates from its current size, so size the
 * popup first.
 */
#include "PopupPlace.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace corvane {

QPoint PopupPlace::under(const QWidget& button, const QWidget& popup)
{
    QRect place(button.mapToGlobal(QPoint(0, button.height())), popup.size());
    if (const QScreen* screen = button.screen()) {
        const QRect room = screen->availableGeometry();
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.bottom() > room.bottom())
            place.moveBottom(button.mapToGlobal(QPoint(0, 0)).y() - 1);
        // Left and top are clamped last, so a popup larger than the room overflows right or down,
        // keeping its top-left corner visible.
        place.moveLeft(std::max(place.left(), room.left()));
        place.moveTop(std::max(place.top(), room.top()));
    }
    return place.topLeft();
}

} // namespace corvane
