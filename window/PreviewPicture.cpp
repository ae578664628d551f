#include "PreviewPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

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
    QRect rect = changed.intersected(image.rect());
    const QSize size(Width * m_zoom, Height * m_zoom);
    if (m_scaled.size() != size) {
        m_scaled = QImage(size, QImage::Format_RGB32);
        rect = image.rect();
    }
    if (rect.isEmpty())
        return;
    const int z = m_zoom;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(m_scaled.scanLine(y * z));
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int dx = 0; dx < z; ++dx)
                to[x * z + dx] = from[x];
        for (int dy = 1; dy < z; ++dy)
            std::copy_n(to + rect.left() * z, rect.width() * z,
                        reinterpret_cast<QRgb*>(m_scaled.scanLine(y * z + dy)) + rect.left() * z);
    }
    update(QRect(rect.topLeft() * z, rect.size() * z));
}

void PreviewPicture::clearImage()
{
    m_scaled = QImage();
    update();
}

void PreviewPicture::setZoom(int zoom)
{
    zoom = std::clamp(zoom, 1, 4);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    // The owner hands the picture over again for the new size.
    m_scaled = QImage();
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
    const QRect asked = event->rect();
    if (m_scaled.isNull()) {
        painter.fillRect(asked, palette().window());
        return;
    }
    painter.drawImage(asked.topLeft(), m_scaled, asked);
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
