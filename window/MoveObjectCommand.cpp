/*
 * Undoes and redoes the move of one object through LayoutDocument::applyPosition(), with the moves
 * of one gesture merged into a single step.
 */
#include "MoveObjectCommand.h"

#include "LayoutDocument.h"

namespace corvane {

MoveObjectCommand::MoveObjectCommand(LayoutDocument& document, int object, CanvasPosition to, int gesture)
    : m_document(document), m_object(object), m_from(document.position(object)), m_to(to), m_gesture(gesture)
{
}

void MoveObjectCommand::undo()
{
    m_document.applyPosition(m_object, m_from);
}

void MoveObjectCommand::redo()
{
    m_document.applyPosition(m_object, m_to);
}

bool MoveObjectCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const MoveObjectCommand*>(other); // same id, so same class
    if (m_gesture == LayoutDocument::NoGesture || next->m_gesture != m_gesture || next->m_object != m_object)
        return false;
    m_to = next->m_to;
    // A gesture that ends where it began leaves nothing to undo: QUndoStack drops an obsolete
    // command.
    setObsolete(m_to == m_from);
    return true;
}

} // namespace corvane
