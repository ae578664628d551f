#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace corvane {

// Where a popup opened from a button goes: under the button, kept on the button's screen (above the
// button where there is no room below). In global coordinates.
class PopupPlace
{
public:
    static QPoint under(const QRect& button, const QSize& popup, const QScreen* screen);
};

} // namespace corvane
