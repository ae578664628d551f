#pragma once

#include "ScreenLayout.h"

#include <QObject>
#include <Qt>

namespace corvane {

class LayoutDocument;

// Moves the document's selected object, through the document. With the mouse: a press of any placing
// button puts its top-left corner at the pointer; a move with the left button alone drags it, tile objects
// snapped to the 8-pixel grid. No grab offset, no threshold. With the
// arrow keys: one canvas pixel (pixel objects) or one tile (tile objects, onto the grid) per press, eight
// with Shift, never out of the range the table can store. A press and its drag are one undo step; so is
// each key press, with its auto-repeat.
class ObjectPlacement : public QObject
{
    Q_OBJECT

public:
    ObjectPlacement(LayoutDocument& document, QObject* parent);

    void press(float x, float y);
    void move(float x, float y, Qt::MouseButtons buttons);
    // One arrow key: (dx, dy) in steps of the object's unit.
    void step(int dx, int dy, bool autoRepeat);

private:
    LayoutDocument& m_document;
    int m_dragGesture = 0;
    int m_keyGesture = 0;
};

} // namespace corvane
