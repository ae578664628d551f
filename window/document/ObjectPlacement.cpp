#include "ObjectPlacement.h"

#include "LayoutDocument.h"
#include "PositionConversion.h"

#include <algorithm>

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

// Where a drag by `delta` pixels takes the coordinate `from`: tile objects onto the grid, and within what
// the table holds (0-255 pixels or tiles). An axis the pointer has not moved along stays as it is.
float draggedBy(float from, int delta, PositionUnit unit)
{
    if (delta == 0)
        return from;
    float to = from + float(delta);
    if (unit == PositionUnit::Tile)
        to = snapToTileGrid(to);
    return std::clamp(to, 0.0f, 255.0f * float(static_cast<int>(unit)));
}

} // namespace

ObjectPlacement::ObjectPlacement(LayoutDocument& document, QObject* parent)
    : QObject(parent), m_document(document)
{
}

void ObjectPlacement::press(float x, float y)
{
    // Every press starts a gesture of its own; the moves that follow it join its step.
    m_grabbed = -1;
    m_dragGesture = m_document.startGesture();
    m_document.setPosition(m_document.selectedObject(), {x, y}, m_dragGesture,
                           LayoutDocument::PositionChange::Press);
}

void ObjectPlacement::move(float x, float y, Qt::MouseButtons buttons)
{
    if (buttons != Qt::LeftButton)
        return;
    const int object = m_document.selectedObject();
    if (ScreenObject(object).unit() == PositionUnit::Tile) {
        x = snapToTileGrid(x);
        y = snapToTileGrid(y);
    }
    m_document.setPosition(object, {x, y}, m_dragGesture, LayoutDocument::PositionChange::Drag);
}

void ObjectPlacement::step(int dx, int dy, bool autoRepeat)
{
    if (!autoRepeat || m_keyGesture == 0)
        m_keyGesture = m_document.startGesture();
    const int object = m_document.selectedObject();
    const PositionUnit unit = ScreenObject(object).unit();
    const CanvasPosition from = m_document.position(object);
    const CanvasPosition to{keyStep(from.x, dx, unit), keyStep(from.y, dy, unit)};
    m_document.setPosition(object, to, m_keyGesture, LayoutDocument::PositionChange::Key);
}

void ObjectPlacement::grab(int object)
{
    m_document.setSelectedObject(object);
    m_grabbed = object;
    m_grabbedFrom = m_document.position(object);
    m_dragGesture = m_document.startGesture();
}

void ObjectPlacement::dragGrabbed(int dx, int dy)
{
    if (m_grabbed < 0)
        return;
    const PositionUnit unit = ScreenObject(m_grabbed).unit();
    m_document.setPosition(m_grabbed,
                           {draggedBy(m_grabbedFrom.x, dx, unit), draggedBy(m_grabbedFrom.y, dy, unit)},
                           m_dragGesture, LayoutDocument::PositionChange::Drag);
}

} // namespace corvane
