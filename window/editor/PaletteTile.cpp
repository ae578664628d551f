/*
 * Paints a picture over a background colour that changes as the tile gains and loses focus, and
 * turns a left click into a signal carrying its index. Selection is kept apart from focus: a
 * change is announced to assistive technology and repaints nothing.
 */
#include "PaletteTile.h"

#include "ScreenObjectName.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace corvane {

namespace {
constexpr int BorderWidth = 2;
}

PaletteTile::PaletteTile(int index, const QImage& picture, QWidget* parent)
    : QWidget(parent), m_index(index), m_picture(QPixmap::fromImage(picture))
{
    setObjectName(QStringLiteral("Picture2_%1").arg(index));
    setAccessibleName(screenObjectName(index));
    // The border counts on both sides: a 32 x 32 picture makes a 36 x 36 tile.
    setFixedSize(picture.size() + QSize(2 * BorderWidth, 2 * BorderWidth));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaletteTile::setBackColor(QColor color)
{
    m_backColor = color;
    update();
}

void PaletteTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (QAccessible::isActive()) {
        // This state marks which flags changed, not their new values, so selected is true for
        // deselecting as well.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void PaletteTile::click()
{
    setFocus(Qt::OtherFocusReason);
    Q_EMIT clicked(m_index);
}

void PaletteTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    painter.fillRect(inside, m_backColor);
    painter.drawPixmap(inside.topLeft(), m_picture);
    // Covers the two-pixel rim left out above, which Qt does not clear for an opaque widget.
    qDrawWinPanel(&painter, rect(), palette(), true);
}

void PaletteTile::focusInEvent(QFocusEvent* event)
{
    setBackColor(Black);
    QWidget::focusInEvent(event);
}

void PaletteTile::focusOutEvent(QFocusEvent* event)
{
    setBackColor(Blue);
    QWidget::focusOutEvent(event);
}

void PaletteTile::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears the flag, so the left release then
    // makes no click.
    m_leftPressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A click is a left press and release on the tile, as a button's is.
void PaletteTile::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_leftPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked(m_index);
}

} // namespace corvane
