#pragma once

#include <QColor>
#include <QLine>
#include <QWidget>

namespace corvane {

// A straight line of a given width and colour between two points of its parent, drawn as its own
// widget so that it can be stacked; it never takes pointer input.
class LineControl : public QWidget
{
    Q_OBJECT

public:
    LineControl(QLine line, int width, QColor color, QWidget* parent);

    QLine line() const { return m_line; }
    int lineWidth() const { return m_width; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLine m_line;
    int m_width;
    QColor m_color;
};

} // namespace corvane
