#include "ChangeClassCommand.h"

#include "LayoutDocument.h"

namespace corvane {

ChangeClassCommand::ChangeClassCommand(LayoutDocument& document, int character,
                                       std::optional<CharacterClass> chosen, const QString& text)
    : m_document(document), m_character(character),
      m_from{document.characterClass(character), document.classText(character)}, m_to{chosen, text}
{
}

void ChangeClassCommand::undo()
{
    m_document.applyClass(m_character, m_from.chosen, m_from.text);
}

void ChangeClassCommand::redo()
{
    m_document.applyClass(m_character, m_to.chosen, m_to.text);
}

bool ChangeClassCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const ChangeClassCommand*>(other); // same id, so same class
    // Only text typed on into a slot this step emptied; a class chosen is always a step of its own.
    if (!takesTextOf(next->m_character) || next->m_from.chosen || next->m_to.chosen)
        return false;
    m_to.text = next->m_to.text;
    return true;
}

} // namespace corvane
