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
// with Shift, never out of the range the table can store. On the game's picture an object is grabbed where
// it is drawn and dragged by the pointer's displacement, tile objects in whole tiles, kept within the range
// the table can store. A press and its drag are one undo step; so is each key press, with its auto-repeat.
class ObjectPlacement : public QObject
{
    Q_OBJECT

public:
    ObjectPlacement(LayoutDocument& document, QObject* parent);

    void press(float x, float y);
    void move(float x, float y, Qt::MouseButtons buttons);
    // One arrow key: (dx, dy) in steps of the object's unit.
    void step(int dx, int dy, bool autoRepeat);
    // A press on the object drawn there: it becomes the selected one, and nothing moves yet.
    void grab(int object);
    // The pointer (dx, dy) game pixels from where it grabbed the object.
    void dragGrabbed(int dx, int dy);

private:
    LayoutDocument& m_document;
    int m_dragGesture = 0;
    int m_keyGesture = 0;
    int m_grabbed = -1;
    CanvasPosition m_grabbedFrom{};
};

} // namespace corvane
