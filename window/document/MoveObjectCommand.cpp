#include "MoveObjectCommand.h"

#include "LayoutDocument.h"

namespace corvane {

MoveObjectCommand::MoveObjectCommand(LayoutDocument& document, int object, CanvasPosition to, int gesture,
                                     LayoutDocument::PositionChange why)
    : m_document(document), m_object(object), m_from(document.position(object)), m_to(to), m_gesture(gesture),
      m_firstWhy(why)
{
}

void MoveObjectCommand::undo()
{
    m_document.applyPosition(m_object, m_from, LayoutDocument::PositionChange::Undo);
}

// The stack does the move itself through the first redo, as the command is pushed.
void MoveObjectCommand::redo()
{
    m_document.applyPosition(m_object, m_to, m_done ? LayoutDocument::PositionChange::Redo : m_firstWhy);
    m_done = true;
}

bool MoveObjectCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const MoveObjectCommand*>(other); // same id, so same class
    if (m_gesture == LayoutDocument::NoGesture || next->m_gesture != m_gesture || next->m_object != m_object)
        return false;
    m_to = next->m_to;
    setObsolete(m_to == m_from);
    return true;
}

} // namespace corvane
