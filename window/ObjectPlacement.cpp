#include "ObjectPlacement.h"

#include "PositionConversion.h"
#include "ScreenCanvas.h"

#include "ReadoutBox.h"

#include <algorithm>

namespace corvane {

namespace {

QString readout(float v)
{
    // Pointer positions are far from the ends of qint64; the clamp only keeps the conversion defined.
    const double rounded = std::clamp(roundHalfEven(v), -1.0e15, 1.0e15);
    return QString::number(static_cast<qint64>(rounded));
}

} // namespace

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
    m_textX.setText(readout(x));
    m_textY.setText(readout(y));
    m_canvas.moveObject(m_selectedObject, {x, y});
}

} // namespace corvane
