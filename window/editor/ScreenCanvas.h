#pragma once

#include "ScreenLayout.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace corvane {

class LayoutDocument;
class OverscanBar;

// The picture of the game's screen: the background and the twenty objects of the layout, painted by the
// canvas itself so that the objects never take pointer input, and the two overscan bars above them. It
// only reads the layout and follows the document's changes. Pointer presses on the drawing area (not
// its border) with the left, right or middle button, the moves that follow them and the arrow keys are
// reported, in canvas pixels; other buttons count for nothing.
class ScreenCanvas : public QWidget
{
    Q_OBJECT

public:
    // The canvas's own back colour, hidden everywhere by the background picture.
    static constexpr QColor BackColor = QColor(0x00, 0x00, 0xC0);

    ScreenCanvas(const LayoutDocument& document, QWidget* parent);

    // Where object `index` is drawn, in the canvas widget's own coordinates.
    QRect objectRect(int index) const;
    CanvasPosition objectPosition(int index) const;

    // The document's selected object, which the canvas's accessible description tells about.
    int selectedObject() const;

    // The NTSC view shows the grey bars over the top and bottom overscan rows; the PAL view hides them.
    void setOverscanShown(bool shown);
    // The bars take the keyboard focus while shown; they belong in the window's keyboard order.
    QList<QWidget*> barsFocusChain() const;

Q_SIGNALS:
    void pointerPressed(float x, float y);
    // Only between a reported press and the release of the last left, right or middle button.
    void pointerMoved(float x, float y, Qt::MouseButtons buttons);
    // An arrow key: one step (dx, dy) of -1, 0 or 1, times 8 with Shift.
    void arrowPressed(int dx, int dy, bool autoRepeat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect placedRect(int index) const;
    void showLayout();
    void objectMoved(int index);
    void selectionChanged();

    const LayoutDocument& m_document;
    bool m_placing = false;
    std::array<QRect, ScreenObject::Count> m_drawn;
    std::array<QPixmap, ScreenObject::Count> m_pictures;
    QRect m_backgroundRect;
    QColor m_backgroundFill;
    OverscanBar* m_topBar;
    OverscanBar* m_bottomBar;
};

} // namespace corvane
