#pragma once

#include "ScreenLayout.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class OverscanBar;

// The picture of the game's screen: the background and the twenty objects of the layout, painted by the
// canvas itself so that the objects never take pointer input, and the two overscan bars above them.
// Pointer presses and moves are reported in canvas pixels.
class ScreenCanvas : public QWidget
{
    Q_OBJECT

public:
    // The canvas's own back colour, hidden everywhere by the background picture.
    static constexpr QColor BackColor = QColor(0x00, 0x00, 0xC0);

    ScreenCanvas(ScreenLayout& layout, QWidget* parent);

    // Shows every object at its place in the layout, after a load replaced it.
    void showLayout();
    // Puts object `index` at (x, y), exactly, and shows it there.
    void moveObject(int index, CanvasPosition position);
    // Where object `index` is drawn, in the canvas widget's own coordinates.
    QRect objectRect(int index) const;

    OverscanBar* topBar() const { return m_topBar; }
    OverscanBar* bottomBar() const { return m_bottomBar; }

Q_SIGNALS:
    void pointerPressed(float x, float y);
    void pointerMoved(float x, float y, Qt::MouseButtons buttons);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect placedRect(int index) const;

    ScreenLayout& m_layout;
    std::array<QRect, 20> m_drawn;
    std::array<QPixmap, 20> m_pictures;
    QRect m_backgroundRect;
    QPixmap m_background; // null when the background is one colour, m_backgroundFill
    QColor m_backgroundFill;
    OverscanBar* m_topBar;
    OverscanBar* m_bottomBar;
};
