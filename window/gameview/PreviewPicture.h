#pragma once

#include "NesScreen.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace corvane {

// The game's screen at a whole-number zoom, nearest pixels, with the NTSC overscan bars over it when the
// editor shows them, and the outline of an area over it (never part of the picture itself). It paints
// only what was asked to change, and tells where the pointer is in the game's pixels: hovering, a left
// press on the picture and the moves that follow it until its release. Other buttons and the wheel are
// not its. With the focus it reports the arrow keys, as the canvas does.
class PreviewPicture : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewPicture(QWidget* parent);

    // The picture itself: the screen's 256 x 240 colour values, a byte a pixel, as NesPalette shows them
    // (a console colour, or the hatch of an undefined one); `changed` (game pixels) is the part that
    // differs from the last one shown, and only that is converted, enlarged and painted again.
    void setPicture(const std::uint8_t* values, const QRect& changed);
    // The same with the outline's new place: a drag step's picture and frame in one request to Qt.
    void setPicture(const std::uint8_t* values, const QRect& changed, const QRect& outline);
    void clearImage();
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }
    void setOverscanShown(bool shown);
    bool overscanShown() const { return m_overscanShown; }
    // The frame drawn around the area `outline()` (game pixels, inclusive), set with the picture; a null
    // rectangle for none.
    QRect outline() const { return m_outline; }
    // What assistive technology reads as the picture's description, asked only when read.
    void setDescriber(std::function<QString()> describer) { m_describer = std::move(describer); }
    QString description() const { return m_describer ? m_describer() : QString(); }
    // Tells a listening reader that the description changed; nothing while none listens.
    void descriptionChanged();

    QSize sizeHint() const override { return QSize(NesScreen::Width, NesScreen::Height) * m_zoom; }

Q_SIGNALS:
    // The game pixel under the pointer, or (-1, -1) once it has left the picture.
    void hovered(int x, int y);
    // A left press on game pixel (x, y), and where the pointer is in game pixels (also off the picture)
    // as it moves with the left button held after it.
    void pressed(int x, int y);
    void dragged(int x, int y);
    // An arrow key: one step (dx, dy) of -1, 0 or 1, times 8 with Shift.
    void arrowPressed(int dx, int dy, bool autoRepeat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint gamePixel(QPointF at) const;
    QRect outlineOnScreen() const;
    void drawOutline(const QRect& part);
    void repaintArea(const QRect& area);
    void requestRepaint();

    // The picture at the zoom with the outline in it, so that painting is a plain copy.
    QImage m_scaled;
    // The outline as QPainter draws it, made once for its size.
    QImage m_frame;
    // What was asked to be painted since the last paint, while it is one compact rectangle.
    QRect m_pending;
    int m_zoom = 2;
    bool m_overscanShown = true;
    bool m_pressed = false;
    QRect m_outline;
    std::function<QString()> m_describer;
};

} // namespace corvane
