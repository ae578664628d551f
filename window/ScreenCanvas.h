#pragma once

#include "ScreenLayout.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace corvane {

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
    CanvasPosition objectPosition(int index) const { return m_layout.positions[index]; }

    // The object the palette selected, which the canvas's accessible description tells about.
    void setSelectedObject(int index);
    int selectedObject() const { return m_selectedObject; }

    // The NTSC view shows the grey bars over the top and bottom overscan rows; the PAL view hides them.
    void setOverscanShown(bool shown);
    bool overscanShown() const;
    // The bars take the keyboard focus while shown; they belong in the window's keyboard order.
    QList<QWidget*> barsFocusChain() const;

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
    QPixmap m_background;
    OverscanBar* m_topBar;
    OverscanBar* m_bottomBar;
    int m_selectedObject = 0;
};

} // namespace corvane
