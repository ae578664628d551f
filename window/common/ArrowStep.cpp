/*
 * Turns an arrow key press into a placement step, or into nothing when the key or its modifiers
 * don't fit.
 */
#include "ArrowStep.h"

#include <QKeyEvent>

namespace corvane {

std::optional<QPoint> arrowStep(const QKeyEvent& event)
{
    QPoint step;
    switch (event.key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    default:
        return std::nullopt;
    }
    // Arrows on the number pad carry KeypadModifier, which would otherwise make them fail the test
    // below.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return std::nullopt;
    // Shift+Left gives (-8, 0).
    return modifiers == Qt::ShiftModifier ? step * 8 : step;
}

} // namespace corvane
