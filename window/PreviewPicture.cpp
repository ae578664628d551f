/*
 * Enlarges the game's picture when it is handed over and keeps the result, so that painting needs
 * no scaling. setZoom() and clearImage() drop the enlarged copy, and the widget shows its window
 * colour until setImage() is called again. The overscan bars are painted over the picture, not
 * into the copy, and pointer positions are divided by the zoom before they are sent out.
 */
#include "PreviewPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace corvane {

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewPicture"));
    setAccessibleName(QStringLiteral("Game screen"));
    // paintEvent() covers all it is asked for, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this, moves would arrive only while a button is held.
    setMouseTracking(true);
    setFixedSize(sizeHint());
}

void PreviewPicture::setImage(const QImage& image, const QRect& changed)
{
    QRect rect = changed.intersected(image.rect());
    const QSize size(Width * m_zoom, Height * m_zoom);
    // After a zoom change or a clear there is no copy of the right size, so all of it is filled,
    // whatever part was said to have changed.
    if (m_scaled.size() != size) {
        m_scaled = QImage(size, QImage::Format_RGB32);
        rect = image.rect();
    }
    if (rect.isEmpty())
        return;
    const int z = m_zoom;
    const int left = rect.left(), width = rect.width();
    // Row pointers from the base, so that nothing is detached or checked for each line.
    const auto* source = reinterpret_cast<const QRgb*>(image.constBits());
    const qsizetype sourceStride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto* target = reinterpret_cast<QRgb*>(m_scaled.bits());
    const qsizetype targetStride = m_scaled.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb* from = source + y * sourceStride + left;
        // At zoom 3, game pixel (10, 5) starts at column 30 of row 15.
        QRgb* to = target + y * z * targetStride + left * z;
        if (z == 2) {
            for (int x = 0; x < width; ++x)
                to[2 * x] = to[2 * x + 1] = from[x];
        } else {
            for (int x = 0; x < width; ++x)
                std::fill_n(to + x * z, z, from[x]);
        }
        // The first enlarged row is complete, so the z - 1 rows below are copies of it.
        for (int dy = 1; dy < z; ++dy)
            std::copy_n(to, width * z, to + dy * targetStride);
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
        // Only where the bars are asked for: most steps of a drag paint neither.
        for (const QRect& place :
             {QRect(0, 0, width(), OverscanLines * m_zoom),
              QRect(0, (Height - OverscanLines) * m_zoom, width(), OverscanLines * m_zoom)}) {
            const QRect part = place.intersected(asked);
            if (!part.isEmpty())
                painter.fillRect(part, bar);
        }
    }
}

void PreviewPicture::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // While a button is held the widget keeps the mouse, so moves from outside the picture arrive
    // too.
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
