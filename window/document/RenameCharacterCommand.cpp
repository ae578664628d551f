#include "RenameCharacterCommand.h"

#include "LayoutDocument.h"

namespace corvane {

RenameCharacterCommand::RenameCharacterCommand(LayoutDocument& document, int character, const NameBytes& to,
                                               int gesture)
    : m_document(document), m_character(character), m_from(document.layout().names[character]), m_to(to),
      m_gesture(gesture)
{
    setText(QStringLiteral("Rename character %1").arg(character + 1));
}

void RenameCharacterCommand::undo()
{
    m_document.applyName(m_character, m_from);
}

void RenameCharacterCommand::redo()
{
    m_document.applyName(m_character, m_to);
}

bool RenameCharacterCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const RenameCharacterCommand*>(other); // same id, so same class
    if (next->m_gesture != m_gesture || next->m_character != m_character)
        return false;
    m_to = next->m_to;
    // Back where it began: no step, and the name is what it was, the file's one again if it was that.
    if (m_to == m_from.value_or(m_document.fileName(m_character))) {
        setObsolete(true);
        m_document.applyName(m_character, m_from);
    }
    return true;
}

} // namespace corvane
