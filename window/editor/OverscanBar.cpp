/*
 * Paints a flat bar and accepts the mouse events it gets, so that Qt does not pass them on to the
 * parent.
 */
#include "OverscanBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvane {

OverscanBar::OverscanBar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt clears no background under this attribute, so paintEvent must fill the whole exposed
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OverscanBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x40, 0x40, 0x40));
}

void OverscanBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void OverscanBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void OverscanBar::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void OverscanBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace corvane
