#pragma once

#include <QWidget>

namespace corvane {

// A grey bar over the top or bottom overscan rows in the NTSC view. It takes pointer presses itself and
// does nothing with them, so a press on it never places an object.
class OverscanBar : public QWidget
{
    Q_OBJECT

public:
    explicit OverscanBar(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace corvane
