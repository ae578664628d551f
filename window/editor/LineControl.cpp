#include "LineControl.h"

#include <QPainter>

namespace corvane {

LineControl::LineControl(QLine line, int width, QColor color, QWidget* parent)
    : QWidget(parent), m_line(line), m_width(width), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The pixels of a line of width w centred on the points, end points included.
    const int before = (width - 1) / 2;
    const int after = width - 1 - before;
    const QRect bounds = QRect(line.p1(), line.p2()).normalized().adjusted(-before, -before, after, after);
    setGeometry(bounds);
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPoint origin = geometry().topLeft();
    const QRect pixels = QRect(m_line.p1() - origin, m_line.p2() - origin).normalized();
    const int before = (m_width - 1) / 2;
    const int after = m_width - 1 - before;
    if (pixels.width() == 1 || pixels.height() == 1) {
        // Horizontal or vertical: the exact band of pixels.
        painter.fillRect(pixels.adjusted(-before, -before, after, after), m_color);
        return;
    }
    painter.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(m_line.translated(-origin));
}

} // namespace corvane
