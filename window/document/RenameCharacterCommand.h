#pragma once

#include "NameBytes.h"

#include <QUndoCommand>

#include <optional>

namespace corvane {

class LayoutDocument;

// A character's name given: from what it was (the file's, or a name given before) to four new bytes. The
// steps of one edit of the same name merge, so that one undo takes the whole edit back; an edit that ends
// where it began leaves no step.
class RenameCharacterCommand : public QUndoCommand
{
public:
    static constexpr int Id = 3;

    RenameCharacterCommand(LayoutDocument& document, int character, const NameBytes& to, int gesture);

    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LayoutDocument& m_document;
    int m_character;
    // Empty: the name the file has, none given.
    std::optional<NameBytes> m_from;
    NameBytes m_to;
    int m_gesture;
};

} // namespace corvane
