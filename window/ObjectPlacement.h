#pragma once

#include <QObject>
#include <Qt>

namespace corvane {

class ReadoutBox;
class ScreenCanvas;

// Moves the selected object with the mouse: a press of any button puts its top-left corner at the
// pointer; a move with the left button alone drags it, tile objects snapped to the 8-pixel grid, and
// shows the position in the X and Y readouts. No grab offset, no threshold.
class ObjectPlacement : public QObject
{
    Q_OBJECT

public:
    ObjectPlacement(ScreenCanvas& canvas, const qint16& selectedObject, ReadoutBox& textX, ReadoutBox& textY,
                    QObject* parent);

    void press(float x, float y);
    void move(float x, float y, Qt::MouseButtons buttons);

private:
    ScreenCanvas& m_canvas;
    const qint16& m_selectedObject;
    ReadoutBox& m_textX;
    ReadoutBox& m_textY;
};

} // namespace corvane
