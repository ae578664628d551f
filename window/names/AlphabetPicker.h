#pragma once

#include "NameAlphabet.h"
#include "NameBytes.h"
#include "NameInputPicture.h"
#include "RomGraphics.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace corvane {

// The letters of the ROM's name-input screen to pick from, drawn as the game draws that screen (its font,
// its palettes, its boxes, the name being given in the small one) with the game's cursor at the letter
// chosen. A popup: a click on a letter, or Return or Space, picks it; the arrow keys move the cursor as the
// game's pad does, Backspace takes back the letter before the name's cursor, other keys type into the name,
// and Escape or a click elsewhere closes it.
class AlphabetPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Zoom = 2;

    AlphabetPicker(const RomGraphics& graphics, const NameAlphabet& alphabet, QWidget* parent);

    void setName(const NameBytes& name);
    void setCursor(int row, int column);
    int row() const { return m_row; }
    int column() const { return m_column; }
    std::uint8_t currentLetter() const { return m_alphabet.letter(m_row, m_column); }
    // Where letter (row, column) can be clicked, in the picker's coordinates.
    QRect cellRect(int row, int column) const;
    // The picture as shown, one pixel of the game per pixel.
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(std::uint8_t code);
    void erased();
    void typed(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QPoint> cellAt(QPoint point) const;
    void redraw();
    void describeCursor();

    RomGraphics m_graphics;
    NameAlphabet m_alphabet;
    NameBytes m_name = BlankName;
    int m_row = 0;
    int m_column = 0;
    QImage m_image;
    QImage m_scaled;
};

} // namespace corvane
