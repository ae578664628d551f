#pragma once

#include "LayoutDocument.h"
#include "ScreenLayout.h"

#include <QUndoCommand>

namespace corvane {

// One object moved from one place to another. The moves of one gesture (a press and the drag that follows
// it, or one held arrow key) merge into the step at the top of the history, so that one undo takes the
// whole gesture back; a gesture that ends where it began leaves no step.
class MoveObjectCommand : public QUndoCommand
{
public:
    static constexpr int Id = 1;

    // `why` is the reason of the first move, made as the command is pushed; later it is undone and redone.
    MoveObjectCommand(LayoutDocument& document, int object, CanvasPosition to, int gesture,
                      LayoutDocument::PositionChange why);

    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LayoutDocument& m_document;
    int m_object;
    CanvasPosition m_from;
    CanvasPosition m_to;
    int m_gesture;
    LayoutDocument::PositionChange m_firstWhy;
    bool m_done = false;
};

} // namespace corvane
