#include "ObjectPlacement.h"

#include "PositionConversion.h"
#include "ScreenCanvas.h"

#include "ReadoutBox.h"

namespace corvane {

ObjectPlacement::ObjectPlacement(ScreenCanvas& canvas, const qint16& selectedObject, ReadoutBox& textX,
                                 ReadoutBox& textY, QObject* parent)
    : QObject(parent), m_canvas(canvas), m_selectedObject(selectedObject), m_textX(textX), m_textY(textY)
{
}

void ObjectPlacement::press(float x, float y)
{
    m_canvas.moveObject(m_selectedObject, {x, y});
}

void ObjectPlacement::move(float x, float y, Qt::MouseButtons buttons)
{
    if (buttons != Qt::LeftButton)
        return;
    if (ScreenObject(m_selectedObject).unit() == PositionUnit::Tile) {
        x = snapToTileGrid(x);
        y = snapToTileGrid(y);
    }
    m_textX.setText(ReadoutBox::positionText(x));
    m_textY.setText(ReadoutBox::positionText(y));
    m_canvas.moveObject(m_selectedObject, {x, y});
}

} // namespace corvane
