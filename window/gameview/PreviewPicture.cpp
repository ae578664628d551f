#include "PreviewPicture.h"

#include "ArrowStep.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvane {

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewPicture"));
    setAccessibleName(QStringLiteral("Game screen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Tab reaches it, and a press gives it the focus for the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void PreviewPicture::setImage(const QImage& image, const QRect& changed)
{
    QRect rect = changed.intersected(image.rect());
    const QSize size(NesScreen::Width * m_zoom, NesScreen::Height * m_zoom);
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
        QRgb* to = target + y * z * targetStride + left * z;
        if (z == 2) {
            for (int x = 0; x < width; ++x)
                to[2 * x] = to[2 * x + 1] = from[x];
        } else {
            for (int x = 0; x < width; ++x)
                std::fill_n(to + x * z, z, from[x]);
        }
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

void PreviewPicture::setOutline(const QRect& area)
{
    if (area == m_outline)
        return;
    updateOutline();
    m_outline = area;
    updateOutline();
}

// One screen pixel outside the area's pixels, so that the frame covers none of them.
QRect PreviewPicture::outlineOnScreen() const
{
    if (m_outline.isNull())
        return QRect();
    return QRect(m_outline.topLeft() * m_zoom, m_outline.size() * m_zoom).adjusted(-1, -1, 1, 1);
}

// Only the frame's four edges, so that a drag step paints no more of the picture than it changed.
void PreviewPicture::updateOutline()
{
    const QRect r = outlineOnScreen();
    if (r.isNull())
        return;
    update(r.left(), r.top(), r.width(), 1);
    update(r.left(), r.bottom(), r.width(), 1);
    update(r.left(), r.top(), 1, r.height());
    update(r.right(), r.top(), 1, r.height());
}

void PreviewPicture::descriptionChanged()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void PreviewPicture::setOverscanShown(bool shown)
{
    if (shown == m_overscanShown)
        return;
    m_overscanShown = shown;
    update(0, 0, width(), NesScreen::OverscanLines * m_zoom);
    update(0, (NesScreen::Height - NesScreen::OverscanLines) * m_zoom, width(),
           NesScreen::OverscanLines * m_zoom);
}

void PreviewPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect asked = event->rect();
    if (m_scaled.isNull()) {
        painter.fillRect(asked, palette().window());
        return;
    }
    // In bands of a few lines, each its own clip: a copy of more than about a hundred lines or spans (a
    // whole picture, or a moved sprite through the clip of its outline's edges) Qt's raster engine splits
    // among its thread pool, whose wake-ups cost more than the copy itself.
    constexpr int Band = 64;
    for (const QRect& part : event->region()) {
        for (int top = part.top(); top <= part.bottom(); top += Band) {
            const QRect band(part.left(), top, part.width(), std::min(Band, part.bottom() + 1 - top));
            painter.setClipRect(band);
            painter.drawImage(band.topLeft(), m_scaled, band);
        }
    }
    painter.setClipping(false);
    if (m_overscanShown) {
        const QColor bar(0x40, 0x40, 0x40, 0xC0);
        // Only where the bars are asked for: most steps of a drag paint neither.
        for (const QRect& place : {QRect(0, 0, width(), NesScreen::OverscanLines * m_zoom),
                                   QRect(0, (NesScreen::Height - NesScreen::OverscanLines) * m_zoom, width(),
                                         NesScreen::OverscanLines * m_zoom)}) {
            const QRect part = place.intersected(asked);
            if (!part.isEmpty())
                painter.fillRect(part, bar);
        }
    }
    // A thin frame over the picture, white dashes on black, seen on any colour of the game's.
    if (const QRect r = outlineOnScreen(); !r.isNull() && r.intersects(asked)) {
        QPen pen(Qt::white, 0, Qt::DashLine);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(pen);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

QPoint PreviewPicture::gamePixel(QPointF at) const
{
    return QPoint(int(std::floor(at.x() / m_zoom)), int(std::floor(at.y() / m_zoom)));
}

// Only a left press on the picture's pixels is a press on the game's screen; the widget takes every
// press, so that nothing under it acts on one.
void PreviewPicture::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_pressed || m_scaled.isNull())
        return;
    const QPoint at = gamePixel(event->position());
    if (at.x() < 0 || at.y() < 0 || at.x() >= NesScreen::Width || at.y() >= NesScreen::Height)
        return;
    m_pressed = true;
    Q_EMIT pressed(at.x(), at.y());
}

void PreviewPicture::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        m_pressed = false;
}

void PreviewPicture::keyPressEvent(QKeyEvent* event)
{
    const std::optional<QPoint> step = arrowStep(*event);
    if (!step) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT arrowPressed(step->x(), step->y(), event->isAutoRepeat());
}

void PreviewPicture::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && event->buttons() == Qt::LeftButton) {
        const QPoint pixel = gamePixel(event->position());
        Q_EMIT dragged(pixel.x(), pixel.y());
    }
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
