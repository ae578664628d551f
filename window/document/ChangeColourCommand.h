#pragma once

#include "ScreenColours.h"

#include <QString>
#include <QUndoCommand>

#include <array>

namespace corvane {

class LayoutDocument;

// Colours set: the bytes the user gave before and after one pick (a colour, or a class's palette, on one
// table or both), with which classes' palettes were apart, swapped in and out whole.
class ChangeColourCommand : public QUndoCommand
{
public:
    using Apart = std::array<bool, ColourSlot::ClassCount>;

    ChangeColourCommand(LayoutDocument& document, const ScreenColours::Given& to, const Apart& apart,
                        const QString& text);

    void undo() override;
    void redo() override;

private:
    LayoutDocument& m_document;
    ScreenColours::Given m_from;
    ScreenColours::Given m_to;
    Apart m_fromApart;
    Apart m_toApart;
};

} // namespace corvane
