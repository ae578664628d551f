#pragma once

#include <QKeySequence>
#include <QList>

class QKeyEvent;

namespace corvane {

// The keys that take back and redo a step, the same on every desktop: Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y.
// Qt's standard keys differ by platform (under X11 without a desktop theme Redo is Ctrl+Shift+Z alone),
// so the editor names them itself, for the window and for the selectors' text alike.
QList<QKeySequence> undoKeys();
QList<QKeySequence> redoKeys();

enum class EditKey
{
    None,
    Undo,
    Redo,
};
// Which of the two a key press is.
EditKey editKey(const QKeyEvent& event);

} // namespace corvane
