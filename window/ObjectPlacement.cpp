#include "ObjectPlacement.h"

#include "LayoutDocument.h"
#include "PositionConversion.h"
#include "ReadoutBox.h"

namespace corvane {

namespace {

// Where one arrow step along one axis takes the coordinate `v` of an object of `unit` (0 steps: the other
// axis, which a tile object snaps too). Pixel objects keep their fraction; tile objects land on the grid
// as a drag puts them. The table holds 0..255 pixels or tiles: a step that would leave that range stops
// at its edge (0, 255 or 2040), an object at or past the edge stays, and one outside the range may only
// come back towards it.
float keyStep(float v, int steps, PositionUnit unit)
{
    const float factor = float(static_cast<int>(unit));
    const float first = 0.0f, last = 255.0f * factor;
    float to = v + float(steps) * factor;
    if (unit == PositionUnit::Tile)
        to = snapToTileGrid(to);
    if (canvasToByte(to, unit))
        return to;
    if (to > last)
        return v > last ? std::min(v, to) : last;
    if (to < first)
        return v < first ? std::max(v, to) : first;
    return v;
}

} // namespace

ObjectPlacement::ObjectPlacement(LayoutDocument& document, const qint16& selectedObject, ReadoutBox& textX,
                                 ReadoutBox& textY, QObject* parent)
    : QObject(parent), m_document(document), m_selectedObject(selectedObject), m_textX(textX), m_textY(textY)
{
}

void ObjectPlacement::press(float x, float y)
{
    // Every press starts a gesture of its own; the moves that follow it join its step.
    m_dragGesture = m_document.startGesture();
    m_document.setPosition(m_selectedObject, {x, y}, m_dragGesture);
}

void ObjectPlacement::move(float x, float y, Qt::MouseButtons buttons)
{
    if (buttons != Qt::LeftButton)
        return;
    if (ScreenObject(m_selectedObject).unit() == PositionUnit::Tile) {
        x = snapToTileGrid(x);
        y = snapToTileGrid(y);
    }
    showReadouts({x, y});
    m_document.setPosition(m_selectedObject, {x, y}, m_dragGesture);
}

void ObjectPlacement::step(int dx, int dy, bool autoRepeat)
{
    if (!autoRepeat || m_keyGesture == 0)
        m_keyGesture = m_document.startGesture();
    const PositionUnit unit = ScreenObject(m_selectedObject).unit();
    const CanvasPosition from = m_document.position(m_selectedObject);
    const CanvasPosition to{keyStep(from.x, dx, unit), keyStep(from.y, dy, unit)};
    showReadouts(to);
    m_document.setPosition(m_selectedObject, to, m_keyGesture);
}

void ObjectPlacement::showReadouts(CanvasPosition position)
{
    m_textX.setText(ReadoutBox::positionText(position.x));
    m_textY.setText(ReadoutBox::positionText(position.y));
}

} // namespace corvane
