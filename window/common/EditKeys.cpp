/*
 * Defines the undo and redo shortcuts and matches key presses against them.
 */
#include "EditKeys.h"

#include <QKeyEvent>

namespace corvane {

QList<QKeySequence> undoKeys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> redoKeys()
{
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
}

EditKey editKey(const QKeyEvent& event)
{
    // Key and modifiers are compared together, so Ctrl+Alt+Z matches neither list.
    const QKeySequence pressed(event.keyCombination());
    if (undoKeys().contains(pressed))
        return EditKey::Undo;
    if (redoKeys().contains(pressed))
        return EditKey::Redo;
    return EditKey::None;
}

} // namespace corvane
