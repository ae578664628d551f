#pragma once

#include "LoadedGame.h"
#include "NameBytes.h"
#include "NameInputPicture.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace corvane {

// The letters of the ROM's name-input screen to pick from, drawn as the game draws that screen (its font,
// its palettes, its boxes, the name being given in the small one) with the game's cursor at the letter
// chosen. A click on a letter, or Return or Space, picks it; the arrow keys move the cursor as the game's
// pad does, Backspace takes back the letter before the name's cursor, other keys type into the name, and
// Escape closes the window it is in (AlphabetDialog). For assistive technology it is a table of the
// letters, one cell each (AlphabetPickerAccessible), the cursor's cell the focused one.
class AlphabetPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Zoom = 2;

    // The letters of `game`, which must have an alphabet, drawn with `graphics` (the game's, with the
    // colours as set); both kept while the picker is open.
    AlphabetPicker(std::shared_ptr<const LoadedGame> game, std::shared_ptr<const RomGraphics> graphics,
                   QWidget* parent);
    // The colours set anew: the letters are drawn with them at once.
    void setGraphics(std::shared_ptr<const RomGraphics> graphics);

    static constexpr int Rows = NameAlphabet::Rows;
    static constexpr int Columns = NameAlphabet::Columns;

    void setName(const NameBytes& name);
    void setCursor(int row, int column);
    int row() const { return m_row; }
    int column() const { return m_column; }
    std::uint8_t currentLetter() const { return m_game->alphabet().letter(m_row, m_column); }
    std::uint8_t letter(int row, int column) const { return m_game->alphabet().letter(row, column); }
    // What a screen reader says of letter (row, column): "B", "blank", or "code $E0" where no key
    // stands for it.
    QString letterName(int row, int column) const;
    // The cursor to letter (row, column), and that letter picked, as a click on it does.
    void pickAt(int row, int column);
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
    void focusInEvent(QFocusEvent* event) override;

private:
    std::optional<QPoint> cellAt(QPoint point) const;
    void redraw();
    void describeCursor();

    std::shared_ptr<const LoadedGame> m_game;
    std::shared_ptr<const RomGraphics> m_graphics;
    NameBytes m_name = BlankName;
    int m_row = 0;
    int m_column = 0;
    QImage m_image;
    QImage m_scaled;
};

} // namespace corvane
