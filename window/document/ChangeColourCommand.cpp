/*
 * Swaps the document between two whole colour states; the stack's push runs the first redo, which
 * makes the change.
 */
#include "ChangeColourCommand.h"

#include "LayoutDocument.h"

namespace corvane {

// The earlier state is read from the document here, so construct this before changing any colour.
ChangeColourCommand::ChangeColourCommand(LayoutDocument& document, const ScreenColours::Given& to,
                                         const Apart& apart, const QString& text)
    : m_document(document), m_from(document.colours().given()), m_to(to),
      m_fromApart(document.m_palettesApart), m_toApart(apart)
{
    setText(text);
}

void ChangeColourCommand::undo()
{
    m_document.applyColours(m_from, m_fromApart);
}

void ChangeColourCommand::redo()
{
    m_document.applyColours(m_to, m_toApart);
}

} // namespace corvane
