#include "PreviewPicture.h"

#include "ArrowStep.h"
#include "NesPalette.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvane {

namespace {

// About what one more copy costs in pixels: gathering pieces into a rectangle with more than that
// between them paints more than it saves.
constexpr qint64 Spare = 1024;

qint64 pixelCount(const QRect& r)
{
    return qint64(r.width()) * r.height();
}

// QRect's intersection and union, inline: Qt's are calls into its library, and a drag step asks for a
// dozen of each.
QRect meet(const QRect& a, const QRect& b)
{
    const QRect r(QPoint(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
                  QPoint(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
    return a.isEmpty() || b.isEmpty() || r.isEmpty() ? QRect() : r;
}

QRect join(const QRect& a, const QRect& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return QRect(QPoint(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                 QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

} // namespace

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

void PreviewPicture::setPicture(const std::uint8_t* values, const QRect& changed)
{
    setPicture(values, changed, m_outline);
}

// The picture is kept at the zoom with the outline drawn into it, so that painting is a plain copy. What
// a change reaches is made again from the values, the outline drawn in where it passes: the part of the
// picture that changed, and where the outline was and where it goes. A drag step's pieces lie close
// together and are made as one rectangle, which also puts back what the old outline covered.
void PreviewPicture::setPicture(const std::uint8_t* values, const QRect& changed, const QRect& outline)
{
    const QRect screen(0, 0, NesScreen::Width, NesScreen::Height);
    const QSize size(NesScreen::Width * m_zoom, NesScreen::Height * m_zoom);
    const bool whole = m_scaled.size() != size;
    if (whole)
        m_scaled = QImage(size, QImage::Format_RGB32);
    std::array<QRect, 9> parts; // game pixels
    int count = 0;
    const qint64 spare = Spare / (m_zoom * m_zoom);
    auto gather = [&](const QRect& piece) {
        const QRect part = meet(piece, screen);
        if (part.isEmpty())
            return;
        for (int i = 0; i < count; ++i) {
            const QRect both = join(parts[std::size_t(i)], part);
            if (pixelCount(both) <= pixelCount(parts[std::size_t(i)]) + pixelCount(part) + spare) {
                parts[std::size_t(i)] = both;
                return;
            }
        }
        parts[std::size_t(count++)] = part;
    };
    // The game pixels an outline's screen pixels lie in: one around the area. Whole where it is small (a
    // sprite's); else its four sides, so that the picture inside is not made again.
    auto gatherOutline = [&](const QRect& area) {
        if (area.isNull())
            return;
        const QRect ring = area.adjusted(-1, -1, 1, 1);
        if (pixelCount(ring) <= 2 * (ring.width() + ring.height()) + spare) {
            gather(ring);
            return;
        }
        gather(QRect(ring.left(), ring.top(), ring.width(), 1));
        gather(QRect(ring.left(), ring.bottom(), ring.width(), 1));
        gather(QRect(ring.left(), ring.top(), 1, ring.height()));
        gather(QRect(ring.right(), ring.top(), 1, ring.height()));
    };
    if (whole) {
        gather(screen);
    } else {
        gather(changed);
        if (outline != m_outline) {
            gatherOutline(m_outline);
            gatherOutline(outline);
        }
    }
    m_outline = outline;
    const int z = m_zoom;
    auto* picture = reinterpret_cast<std::uint32_t*>(m_scaled.bits());
    const qsizetype stride = m_scaled.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int i = 0; i < count; ++i) {
        const QRect& part = parts[std::size_t(i)];
        NesPalette::showArea(values, NesScreen::Width, picture, stride, part.left(), part.top(), part.right(),
                             part.bottom(), z);
        const QRect onScreen(part.topLeft() * z, part.size() * z);
        drawOutline(onScreen);
        repaintArea(onScreen);
    }
    requestRepaint();
}

void PreviewPicture::clearImage()
{
    m_scaled = QImage();
    m_outline = QRect();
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

// One screen pixel outside the area's pixels, so that the frame covers none of them.
QRect PreviewPicture::outlineOnScreen() const
{
    if (m_outline.isNull())
        return QRect();
    return QRect(m_outline.topLeft() * m_zoom, m_outline.size() * m_zoom).adjusted(-1, -1, 1, 1);
}

// A thin frame over the picture, white dashes on black, seen on any colour of the game's, drawn into the
// picture where it passes through `part` (screen pixels). Its pixels depend on its size alone: QPainter
// draws it once into an image of that size, and a drag step only copies them, with no pen set up and no
// dashes stroked.
void PreviewPicture::drawOutline(const QRect& part)
{
    const QRect r = outlineOnScreen();
    if (r.isNull())
        return;
    if (m_frame.size() != r.size()) {
        m_frame = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        m_frame.fill(Qt::transparent);
        QPainter frame(&m_frame);
        frame.setPen(QPen(Qt::black, 0));
        frame.drawRect(m_frame.rect().adjusted(0, 0, -1, -1));
        frame.setPen(QPen(Qt::white, 0, Qt::DashLine));
        frame.drawRect(m_frame.rect().adjusted(0, 0, -1, -1));
    }
    auto* picture = reinterpret_cast<QRgb*>(m_scaled.bits());
    const qsizetype stride = m_scaled.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto* frame = reinterpret_cast<const QRgb*>(m_frame.constBits());
    const qsizetype frameStride = m_frame.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRect within = meet(part, m_scaled.rect());
    // Drawn without smoothing, black under the white dashes, every pixel of the frame's edges is opaque
    // and covers the picture's: they are plain copies.
    const std::array<QRect, 4> edges = {
        QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
        QRect(r.left(), r.top() + 1, 1, r.height() - 2), QRect(r.right(), r.top() + 1, 1, r.height() - 2)};
    for (const QRect& side : edges) {
        const QRect edge = meet(side, within);
        if (edge.isEmpty())
            continue;
        QRgb* to = picture + edge.top() * stride + edge.left();
        const QRgb* from = frame + (edge.top() - r.top()) * frameStride + (edge.left() - r.left());
        if (edge.height() == 1) {
            std::copy_n(from, edge.width(), to);
            continue;
        }
        // A side: one pixel a line, with no call to copy it.
        for (int y = edge.top(); y <= edge.bottom(); ++y, to += stride, from += frameStride)
            *to = *from;
    }
}

// A drag step asks for the sprite's old and new place and the outline's old and new edges, all close
// together: gathered into one rectangle, that is one copy and one request to Qt instead of one for each
// piece. Pieces far apart (a jump across the screen) stay apart, so that nothing between them is painted.
void PreviewPicture::repaintArea(const QRect& area)
{
    const QRect part = meet(area, rect());
    if (part.isEmpty())
        return;
    if (!m_pending.isEmpty()) {
        const QRect both = join(m_pending, part);
        if (pixelCount(both) <= pixelCount(m_pending) + pixelCount(part) + Spare) {
            m_pending = both;
            return;
        }
        update(m_pending);
    }
    m_pending = part;
}

// The gathered rectangle grows until it is painted; each request hands Qt the whole of it, which holds
// what was asked before.
void PreviewPicture::requestRepaint()
{
    if (!m_pending.isEmpty())
        update(m_pending);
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
    m_pending = QRect();
    if (m_scaled.isNull()) {
        painter.fillRect(asked, palette().window());
        return;
    }
    // In bands of a few lines, each its own clip: a copy of more than about a hundred lines or spans (a
    // whole picture, or pieces of a region far apart) Qt's raster engine splits among its thread pool,
    // whose wake-ups cost more than the copy itself. A single rectangle (a drag step's) is copied as it is.
    constexpr int Band = 64;
    const QRegion& region = event->region();
    const bool clip = region.rectCount() > 1;
    for (const QRect& part : region) {
        for (int top = part.top(); top <= part.bottom(); top += Band) {
            const QRect band(part.left(), top, part.width(), std::min(Band, part.bottom() + 1 - top));
            if (clip)
                painter.setClipRect(band);
            painter.drawImage(band.topLeft(), m_scaled, band);
        }
    }
    painter.setClipping(false);
    if (!m_overscanShown)
        return;
    const QColor bar(0x40, 0x40, 0x40, 0xC0);
    // Only where the bars are asked for: most steps of a drag paint neither. The outline stays over
    // them.
    const QRect frame = outlineOnScreen();
    for (const QRect& place : {QRect(0, 0, width(), NesScreen::OverscanLines * m_zoom),
                               QRect(0, (NesScreen::Height - NesScreen::OverscanLines) * m_zoom, width(),
                                     NesScreen::OverscanLines * m_zoom)}) {
        const QRect part = place.intersected(asked);
        if (part.isEmpty())
            continue;
        painter.fillRect(part, bar);
        if (!frame.isNull() && part.intersects(frame)) {
            painter.setClipRect(part);
            painter.drawImage(frame.topLeft(), m_frame);
            painter.setClipping(false);
        }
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
