/*
 * Draws the grid of letters, moves a cursor over it by mouse or keys, and reports picks, erasures
 * and typed text as signals; the name itself changes only when setName hands in a new one. Name,
 * cursor and graphics are the state behind the picture: a setter that changes one calls redraw,
 * which renders at game size, enlarges the result and schedules a paint that merely copies it. A
 * cursor move also calls describeCursor, so that picture and spoken description agree.
 */
#include "AlphabetPicker.h"

#include "CoreText.h"
#include "HexDigits.h"
#include "NameEncoding.h"
#include "NesPalette.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace corvane {

AlphabetPicker::AlphabetPicker(std::shared_ptr<const LoadedGame> game,
                               std::shared_ptr<const RomGraphics> graphics, QWidget* parent)
    : QWidget(parent), m_game(std::move(game)), m_graphics(std::move(graphics)),
      m_image(NameInputPicture::Width, NameInputPicture::Height, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("alphabetPicker"));
    setAccessibleName(QStringLiteral("Letters of the name-input screen"));
    // Qt does not clear the background before a paint, so the image must cover the whole widget:
    // the fixed size set below is exactly that of the enlarged picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    redraw();
    describeCursor();
}

QSize AlphabetPicker::sizeHint() const
{
    return QSize(NameInputPicture::Width, NameInputPicture::Height) * Zoom;
}

void AlphabetPicker::setName(const NameBytes& name)
{
    if (name == m_name)
        return;
    m_name = name;
    redraw();
}

void AlphabetPicker::setCursor(int row, int column)
{
    // A remainder keeps its sign in C++, so the count is added before the second one: with 10
    // columns, -1 stays -1, then becomes 9, and Left from the first column lands on the last of
    // the same row.
    row = (row % NameAlphabet::Rows + NameAlphabet::Rows) % NameAlphabet::Rows;
    column = (column % NameAlphabet::Columns + NameAlphabet::Columns) % NameAlphabet::Columns;
    if (row == m_row && column == m_column)
        return;
    m_row = row;
    m_column = column;
    redraw();
    describeCursor();
}

// The 16 x 16 game pixels around each letter, so that the cells tile the grid.
QRect AlphabetPicker::cellRect(int row, int column) const
{
    // A letter at game x 40 gets the cell from 36 to 51, which at a zoom of 2 is 72 to 103 in the
    // widget.
    const QRect cell(NameInputPicture::letterX(column) - 4, NameInputPicture::letterY(row) - 4, 16, 16);
    return QRect(cell.topLeft() * Zoom, cell.size() * Zoom);
}

std::optional<QPoint> AlphabetPicker::cellAt(QPoint point) const
{
    const int x = point.x() / Zoom - (NameInputPicture::letterX(0) - 4);
    const int y = point.y() / Zoom - (NameInputPicture::letterY(0) - 4);
    // Tested before dividing, since integer division rounds towards zero: -5 / 16 is 0 and would
    // pass for the first column. A point 37 game pixels past the edge gives column 2.
    if (x < 0 || y < 0)
        return std::nullopt;
    const int column = x / 16, row = y / 16;
    if (column >= NameAlphabet::Columns || row >= NameAlphabet::Rows)
        return std::nullopt;
    return QPoint(column, row);
}

void AlphabetPicker::setGraphics(std::shared_ptr<const RomGraphics> graphics)
{
    // redraw dereferences the graphics, so a null is ignored and the old ones stay.
    if (!graphics || graphics == m_graphics)
        return;
    m_graphics = std::move(graphics);
    redraw();
}

void AlphabetPicker::redraw()
{
    const NameInputPicture picture =
        NameInputPicture::draw(*m_graphics, m_game->alphabet(), m_name, m_row, m_column);
    // The stride goes in as pixels, not bytes; the cast relies on RGB32 having four bytes a pixel.
    NesPalette::showArea(picture.pixels.data(), NameInputPicture::Width,
                         reinterpret_cast<std::uint32_t*>(m_image.bits()),
                         m_image.bytesPerLine() / qsizetype(sizeof(QRgb)), 0, 0, NameInputPicture::Width - 1,
                         NameInputPicture::Height - 1);
    m_scaled = m_image.scaled(m_image.size() * Zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    update();
}

QString AlphabetPicker::letterName(int row, int column) const
{
    const std::uint8_t code = letter(row, column);
    if (code == NameBlank)
        return QStringLiteral("blank");
    if (const char32_t key = NameEncoding::keyOfCode(code))
        return QString::fromStdU32String(std::u32string(1, key));
    return QStringLiteral("code ") + fromCore(hexByte(code));
}

void AlphabetPicker::pickAt(int row, int column)
{
    // Moves first, so that the letter reported is the one under the wrapped cursor; it is reported
    // even if the cursor was already there.
    setCursor(row, column);
    Q_EMIT picked(currentLetter());
}

// What a screen reader says of the letter under the cursor: "Row 3, column 2: B"; the cursor's cell takes
// the focus, so that a reader moving with it reads each letter.
void AlphabetPicker::describeCursor()
{
    const std::uint8_t code = currentLetter();
    const bool keyless = code != NameBlank && !NameEncoding::keyOfCode(code);
    const QString letter =
        (keyless ? QStringLiteral("the letter of ") : QString()) + letterName(m_row, m_column);
    // Set even while no assistive technology is active, so that one started later finds it
    // current.
    setAccessibleDescription(
        QStringLiteral("Row %1, column %2: %3").arg(m_row + 1).arg(m_column + 1).arg(letter));
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    if (hasFocus()) {
        QAccessibleEvent focused(this, QAccessible::Focus);
        // Counted row by row, as AlphabetPickerAccessible::child does: row index 2 and column
        // index 1 make child 21.
        focused.setChild(m_row * Columns + m_column);
        QAccessible::updateAccessibility(&focused);
    }
}

// Qt tells of the widget's own focus after this event: the cursor's cell is told of after that, so that
// a reader lands on the letter rather than on the table.
void AlphabetPicker::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    QTimer::singleShot(0, this, &AlphabetPicker::describeCursor);
}

void AlphabetPicker::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect asked = event->rect();
    painter.drawImage(asked.topLeft(), m_scaled, asked);
}

void AlphabetPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (const std::optional<QPoint> cell = cellAt(event->position().toPoint()))
        setCursor(cell->y(), cell->x());
}

void AlphabetPicker::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QPoint> cell = cellAt(event->position().toPoint());
    if (!cell || event->button() != Qt::LeftButton)
        return;
    pickAt(cell->y(), cell->x());
}

void AlphabetPicker::keyPressEvent(QKeyEvent* event)
{
    // Keys handled here return without calling the base class, so the event stays accepted and
    // Return or Escape does not reach the dialog's own key handling.
    switch (event->key()) {
    case Qt::Key_Left:
        setCursor(m_row, m_column - 1);
        return;
    case Qt::Key_Right:
        setCursor(m_row, m_column + 1);
        return;
    case Qt::Key_Up:
        setCursor(m_row - 1, m_column);
        return;
    case Qt::Key_Down:
        setCursor(m_row + 1, m_column);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT picked(currentLetter());
        return;
    case Qt::Key_Backspace:
        Q_EMIT erased();
        return;
    case Qt::Key_Escape:
        window()->close();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Control characters and Ctrl or Alt combinations are no text for the name; they go on to the
    // base class.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Q_EMIT typed(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvane
