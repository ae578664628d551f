#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace corvane {

// One tile of the object palette: the object's small picture inside a sunken 2-pixel border, on blue, or
// on black while the tile holds the keyboard focus. A click selects the object; focus alone does not.
class PaletteTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr QColor Blue = QColor(0x00, 0x00, 0xFF);
    static constexpr QColor Black = QColor(0x00, 0x00, 0x00);

    PaletteTile(int index, const QImage& picture, QWidget* parent);

    QColor backColor() const { return m_backColor; }

    // Whether the tile's object is the one placement moves. The tile does not show it (its colour follows
    // the focus alone); assistive technology reads it.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // What a click does: the focus, and the `clicked` signal.
    void click();

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setBackColor(QColor color);

    int m_index;
    QPixmap m_picture;
    QColor m_backColor = Blue;
    bool m_leftPressed = false;
    bool m_selected = false;
};

} // namespace corvane
