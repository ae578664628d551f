#pragma once

#include <QPoint>

class QWidget;

namespace corvane {

// Where a popup opened from a button goes: under the button, kept on the button's screen (above it where
// there is no room below).
class PopupPlace
{
public:
    static QPoint under(const QWidget& button, const QWidget& popup);
};

} // namespace corvane
