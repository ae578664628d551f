#pragma once

#include "ScreenLayout.h"

#include <QObject>
#include <Qt>

namespace corvane {

class LayoutDocument;
class ReadoutBox;

// Moves the selected object, through the document. With the mouse: a press of any placing button puts
// its top-left corner at the pointer; a move with the left button alone drags it, tile objects snapped to
// the 8-pixel grid, and shows the position in the X and Y readouts. No grab offset, no threshold. With the
// arrow keys: one canvas pixel (pixel objects) or one tile (tile objects, onto the grid) per press, eight
// with Shift, never out of the range the table can store. A press and its drag are one undo step; so is
// each key press, with its auto-repeat.
class ObjectPlacement : public QObject
{
    Q_OBJECT

public:
    ObjectPlacement(LayoutDocument& document, const qint16& selectedObject, ReadoutBox& textX,
                    ReadoutBox& textY, QObject* parent);

    void press(float x, float y);
    void move(float x, float y, Qt::MouseButtons buttons);
    // One arrow key: (dx, dy) in steps of the object's unit.
    void step(int dx, int dy, bool autoRepeat);
    // The readouts as a move writes them: the position rounded.
    void showReadouts(CanvasPosition position);

private:
    LayoutDocument& m_document;
    const qint16& m_selectedObject;
    ReadoutBox& m_textX;
    ReadoutBox& m_textY;
    int m_dragGesture = 0;
    int m_keyGesture = 0;
};

} // namespace corvane
