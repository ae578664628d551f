#pragma once

#include "CharacterClass.h"

#include <QString>
#include <QUndoCommand>

#include <optional>

namespace corvane {

class LayoutDocument;

// One character's class slot changed: a class chosen, or the slot emptied by a hand edit of the
// selector's text. Both ends keep the text the selector showed, so that undo and redo bring back the
// item or the text typed by hand. Typing on in the same edit only updates the text of the step.
class ChangeClassCommand : public QUndoCommand
{
public:
    static constexpr int Id = 2;

    ChangeClassCommand(LayoutDocument& document, int character, std::optional<CharacterClass> chosen,
                       const QString& text);

    // Whether further typing into selector `character` belongs to this step: it emptied that slot.
    bool takesTextOf(int character) const { return character == m_character && !m_to.chosen; }

    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    struct Slot
    {
        std::optional<CharacterClass> chosen;
        QString text;
    };

    LayoutDocument& m_document;
    int m_character;
    Slot m_from;
    Slot m_to;
};

} // namespace corvane
