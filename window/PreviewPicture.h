#pragma once

#include <QImage>
#include <QWidget>

namespace corvane {

// The game's screen at a whole-number zoom, nearest pixels, with the NTSC overscan bars over it when the
// editor shows them. It paints only what was asked to change, and tells where the pointer is in the
// game's pixels.
class PreviewPicture : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 256;
    static constexpr int Height = 240;
    // Lines at the top and the bottom that an NTSC television does not show, as the editor's bars cover.
    static constexpr int OverscanLines = 6;

    explicit PreviewPicture(QWidget* parent);

    // The picture itself, 256 x 240 in RGB32; `changed` (game pixels) is the part that differs from the
    // last one shown, and only that is copied, enlarged, and painted again.
    void setImage(const QImage& image, const QRect& changed);
    void clearImage();
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }
    void setOverscanShown(bool shown);
    bool overscanShown() const { return m_overscanShown; }

    QSize sizeHint() const override { return QSize(Width * m_zoom, Height * m_zoom); }

Q_SIGNALS:
    // The game pixel under the pointer, or (-1, -1) once it has left the picture.
    void hovered(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The picture at the zoom, so that painting is a plain copy.
    QImage m_scaled;
    int m_zoom = 2;
    bool m_overscanShown = true;
};

} // namespace corvane
