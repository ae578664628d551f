#include "ScreenCanvas.h"

#include "ArrowStep.h"
#include "CanvasGeometry.h"
#include "LayoutDocument.h"
#include "OverscanBar.h"
#include "PictureSet.h"
#include "ScreenCanvasAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <map>

namespace corvane {

namespace {

constexpr QRect DrawingArea(CanvasGeometry::Border, CanvasGeometry::Border, CanvasGeometry::AreaWidth,
                            CanvasGeometry::AreaHeight);

// The buttons that place; back, forward and the other extra buttons do not.
constexpr Qt::MouseButtons PlacingButtons = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

// Whether a pointer position (widget coordinates, possibly fractional) lies on a pixel of the drawing
// area rather than on the border around it.
bool onDrawingArea(QPointF at)
{
    return at.x() >= DrawingArea.left() && at.x() < DrawingArea.left() + DrawingArea.width() &&
           at.y() >= DrawingArea.top() && at.y() < DrawingArea.top() + DrawingArea.height();
}

// Objects of one group share a picture; convert each only once.
QPixmap pixmapFor(const QImage& image)
{
    static std::map<const QImage*, QPixmap> converted;
    auto it = converted.find(&image);
    if (it == converted.end())
        it = converted.emplace(&image, QPixmap::fromImage(image)).first;
    return it->second;
}

} // namespace

ScreenCanvas::ScreenCanvas(const LayoutDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document),
      m_backgroundRect(DrawingArea.topLeft(), PictureSet::CanvasBackground().size()),
      // The background is one colour throughout, its first: painted as a fill, it is the same pixels
      // without a converted copy of the picture (a quarter of a megabyte), and quicker to paint.
      m_backgroundFill(QColor::fromRgb(PictureSet::CanvasBackground().color(0))),
      m_topBar(new OverscanBar(this)), m_bottomBar(new OverscanBar(this))
{
    setObjectName(QStringLiteral("Picture1"));
    setAccessibleName(QStringLiteral("Screen"));
    setFixedSize(CanvasGeometry::OuterWidth, CanvasGeometry::OuterHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, BackColor);
    setPalette(colours);
    for (int i = 0; i < ScreenObject::Count; ++i)
        m_pictures[i] = pixmapFor(PictureSet::canvasPicture(i));

    m_topBar->setObjectName(QStringLiteral("Picture3"));
    m_topBar->setAccessibleName(QStringLiteral("Top overscan bar"));
    m_topBar->setAccessibleDescription(
        QStringLiteral("Covers the top six rows of the screen in the NTSC view"));
    m_topBar->setGeometry(DrawingArea.left(), DrawingArea.top(), CanvasGeometry::AreaWidth,
                          CanvasGeometry::BarHeight);
    m_bottomBar->setObjectName(QStringLiteral("Picture4"));
    m_bottomBar->setAccessibleName(QStringLiteral("Bottom overscan bar"));
    m_bottomBar->setAccessibleDescription(
        QStringLiteral("Covers the bottom six rows of the screen in the NTSC view"));
    m_bottomBar->setGeometry(DrawingArea.left(), DrawingArea.top() + CanvasGeometry::BottomBarTop,
                             CanvasGeometry::AreaWidth, CanvasGeometry::BarHeight);
    showLayout();
    connect(&m_document, &LayoutDocument::positionChanged, this, &ScreenCanvas::objectMoved);
    connect(&m_document, &LayoutDocument::layoutReplaced, this, &ScreenCanvas::showLayout);
    connect(&m_document, &LayoutDocument::selectedObjectChanged, this, &ScreenCanvas::selectionChanged);
}

QRect ScreenCanvas::placedRect(int index) const
{
    const CanvasPosition p = m_document.position(index);
    const QPoint topLeft(DrawingArea.left() + CanvasGeometry::areaColumn(p.x),
                         DrawingArea.top() + CanvasGeometry::areaRow(p.y));
    return QRect(topLeft, m_pictures[index].deviceIndependentSize().toSize());
}

CanvasPosition ScreenCanvas::objectPosition(int index) const
{
    return m_document.position(index);
}

QRect ScreenCanvas::objectRect(int index) const
{
    return m_drawn[index];
}

void ScreenCanvas::showLayout()
{
    for (int i = 0; i < ScreenObject::Count; ++i)
        m_drawn[i] = placedRect(i);
    update();
    ScreenCanvasAccessible::descriptionChanged(this);
}

int ScreenCanvas::selectedObject() const
{
    return m_document.selectedObject();
}

void ScreenCanvas::selectionChanged()
{
    ScreenCanvasAccessible::descriptionChanged(this);
}

void ScreenCanvas::objectMoved(int index)
{
    if (index == m_document.selectedObject())
        ScreenCanvasAccessible::descriptionChanged(this);
    const QRect before = m_drawn[index];
    m_drawn[index] = placedRect(index);
    if (m_drawn[index] == before)
        return;
    // Only what the object left and what it now covers; the bars repaint themselves above it. A drag
    // step's two rectangles overlap: asked as one, the paint gets a plain rectangle to clip to, where two
    // make a region that Qt's painter clips to line by line over the whole window's height.
    const QRect left = before.intersected(DrawingArea), entered = m_drawn[index].intersected(DrawingArea);
    const QRect both = left.united(entered);
    auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    if (area(both) <= area(left) + area(entered)) {
        update(both);
        return;
    }
    update(left);
    update(entered);
}

void ScreenCanvas::setOverscanShown(bool shown)
{
    // Bottom first, then top, as the view switch always did.
    m_bottomBar->setVisible(shown);
    m_topBar->setVisible(shown);
}

QList<QWidget*> ScreenCanvas::barsFocusChain() const
{
    return {m_topBar, m_bottomBar};
}

void ScreenCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (!DrawingArea.contains(dirty)) {
        // The flat 1-pixel border, as four filled edges: a stroked rectangle costs more than the canvas.
        const QColor border(Qt::black);
        painter.fillRect(0, 0, width(), 1, border);
        painter.fillRect(0, height() - 1, width(), 1, border);
        painter.fillRect(0, 1, 1, height() - 2, border);
        painter.fillRect(width() - 1, 1, 1, height() - 2, border);
    }
    painter.setClipRect(dirty.intersected(DrawingArea));
    // The background is larger than the drawing area and opaque, so the back colour never shows and
    // need not be painted first.
    painter.fillRect(m_backgroundRect, m_backgroundFill);
    for (int i : CanvasGeometry::PaintOrder)
        if (m_drawn[i].intersects(dirty))
            painter.drawPixmap(m_drawn[i].topLeft(), m_pictures[i]);
}

// The canvas takes every press, so that the moves that follow stay with it; only a placing button on the
// drawing area places, and only such a press starts the moves that drag.
void ScreenCanvas::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!PlacingButtons.testFlag(event->button()) || !onDrawingArea(event->position()))
        return;
    m_placing = true;
    const QPointF at = event->position() - QPointF(DrawingArea.topLeft());
    Q_EMIT pointerPressed(CanvasGeometry::canvasX(at.x()), CanvasGeometry::canvasY(at.y()));
}

void ScreenCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_placing)
        return;
    const QPointF at = event->position() - QPointF(DrawingArea.topLeft());
    Q_EMIT pointerMoved(CanvasGeometry::canvasX(at.x()), CanvasGeometry::canvasY(at.y()),
                        event->buttons() & PlacingButtons);
}

void ScreenCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!(event->buttons() & PlacingButtons))
        m_placing = false;
}

// The arrow keys belong to placement while the canvas holds the focus; they never move the focus on.
void ScreenCanvas::keyPressEvent(QKeyEvent* event)
{
    const std::optional<QPoint> step = arrowStep(*event);
    if (!step) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT arrowPressed(step->x(), step->y(), event->isAutoRepeat());
}

} // namespace corvane
