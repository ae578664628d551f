#include "PreviewPicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvane {

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewPicture"));
    setAccessibleName(QStringLiteral("Game screen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFixedSize(sizeHint());
}

void PreviewPicture::setImage(const QImage& image, const QRect& changed)
{
    const bool whole = m_image.isNull();
    m_image = image;
    if (whole)
        update();
    else if (!changed.isEmpty())
        update(QRect(changed.topLeft() * m_zoom, changed.size() * m_zoom));
}

void PreviewPicture::setZoom(int zoom)
{
    zoom = std::clamp(zoom, 1, 4);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    setFixedSize(sizeHint());
    update();
}

void PreviewPicture::setOverscanShown(bool shown)
{
    if (shown == m_overscanShown)
        return;
    m_overscanShown = shown;
    update(0, 0, width(), OverscanLines * m_zoom);
    update(0, (Height - OverscanLines) * m_zoom, width(), OverscanLines * m_zoom);
}

void PreviewPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    // The game pixels the asked rectangle touches, drawn whole at the zoom: every game pixel is a square
    // of zoom x zoom screen pixels, never blended.
    const QRect asked = event->rect();
    const QRect source = QRect(QPoint(asked.left() / m_zoom, asked.top() / m_zoom),
                               QPoint(asked.right() / m_zoom, asked.bottom() / m_zoom))
                             .intersected(m_image.rect());
    painter.drawImage(QRect(source.topLeft() * m_zoom, source.size() * m_zoom), m_image, source);
    if (m_overscanShown) {
        const QColor bar(0x40, 0x40, 0x40, 0xC0);
        painter.fillRect(QRect(0, 0, width(), OverscanLines * m_zoom).intersected(asked), bar);
        painter.fillRect(
            QRect(0, (Height - OverscanLines) * m_zoom, width(), OverscanLines * m_zoom).intersected(asked),
            bar);
    }
}

void PreviewPicture::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (rect().contains(at))
        Q_EMIT hovered(at.x() / m_zoom, at.y() / m_zoom);
    else
        Q_EMIT hovered(-1, -1);
}

void PreviewPicture::leaveEvent(QEvent* event)
{
    Q_EMIT hovered(-1, -1);
    QWidget::leaveEvent(event);
}

} // namespace corvane
