/*
 * Lays the colours out so that a cell's place is its number, row * 16 + column, and turns a click
 * or a key into picked() followed by close(). setCurrent() keeps the whole byte in m_value but
 * moves the cursor by its low six bits only. Each cursor move runs showNote(), which words the
 * line below from both the cursor and m_value. describe() needs no picker, and gives the cells and
 * the note the same names.
 */
#include "ColourPicker.h"

#include "ColourCellDelegate.h"
#include "CoreText.h"
#include "HexDigits.h"
#include "NesPalette.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace corvane {

namespace {

constexpr int CellWidth = 26, CellHeight = 20;

QString colourNumber(int colour)
{
    return fromCore(hexByte(colour));
}

QColor shown(int colour)
{
    return QColor::fromRgb(NesPalette::shownColours()[std::size_t(colour & 0x3F)]);
}

} // namespace

QString ColourPicker::describe(int colour)
{
    // Hues as the console numbers them: 0 and 13 greys, 1-12 round the colour wheel, 14 and 15 black.
    static const std::array<const char*, 16> Hues = {
        "",       "blue",         "indigo", "violet",    "purple", "magenta", "red",   "orange",
        "yellow", "yellow-green", "green",  "sea green", "cyan",   "",        "black", "black",
    };
    static const std::array<const char*, 4> Greys = {"grey", "light grey", "white", "white"};
    static const std::array<const char*, 4> Hue13 = {"blacker than black, which upsets some TVs", "black",
                                                     "dark grey", "light grey"};
    static const std::array<const char*, 4> Shade = {"dark ", "", "light ", "pale "};
    // The low four bits are the hue and the next two the row of brightness: $2C is hue 12 in row
    // 2, "light cyan".
    const int hue = colour & 0x0F, row = (colour >> 4) & 3;
    QString name;
    // The greys and hue 13 are settled before the general case, so the empty entries of Hues are
    // not used.
    if (hue == 0)
        name = QString::fromLatin1(Greys[std::size_t(row)]);
    else if (hue == 0x0D)
        name = QString::fromLatin1(Hue13[std::size_t(row)]);
    else if (hue >= 0x0E)
        name = QStringLiteral("black");
    else
        name = QString::fromLatin1(Shade[std::size_t(row)]) + QString::fromLatin1(Hues[std::size_t(hue)]);
    // The number is written as passed while the name ignores the bits above the low six, so
    // callers mask a byte first if the two should agree.
    return colourNumber(colour) + QStringLiteral(", ") + name;
}

ColourPicker::ColourPicker(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("colourPicker"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("colourPickerTitle"));
    m_table = new QTableWidget(Rows, Columns, this);
    m_table->setObjectName(QStringLiteral("colourTable"));
    m_table->setAccessibleName(QStringLiteral("The 64 colours"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // The minimum goes first, since a header does not take a default size below its minimum.
    m_table->horizontalHeader()->setMinimumSectionSize(CellWidth);
    m_table->horizontalHeader()->setDefaultSectionSize(CellWidth);
    m_table->verticalHeader()->setDefaultSectionSize(CellHeight);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    // With both scroll bars off, every cell must fit: 16 * 26 = 416 by 4 * 20 = 80 pixels, plus
    // the frame on both sides.
    m_table->setFixedSize(Columns * CellWidth + 2 * m_table->frameWidth(),
                          Rows * CellHeight + 2 * m_table->frameWidth());
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (int colour = 0; colour < Rows * Columns; ++colour) {
        auto* item = new QTableWidgetItem(colourNumber(colour));
        const QColor ground = shown(colour);
        item->setBackground(ground);
        // Black on the light half of the colours, white on the dark half: the number stays legible.
        item->setForeground(qGray(ground.rgb()) > 110 ? QColor(Qt::black) : QColor(Qt::white));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFont(small);
        item->setData(Qt::AccessibleTextRole, describe(colour));
        item->setToolTip(describe(colour));
        // Colour 22 ($16) goes to row 1, column 6; currentColour() and the click handler reverse
        // this. The table takes ownership of the item.
        m_table->setItem(colour / Columns, colour % Columns, item);
    }
    m_table->setItemDelegate(new ColourCellDelegate(m_table));
    // The table holds the focus and would get the keys first, so they are caught there.
    m_table->installEventFilter(this);
    // picked goes out before close(), so that its receivers run while the popup is still open.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        Q_EMIT picked(std::uint8_t(row * Columns + column));
        close();
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { showNote(); });

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("colourNote"));
    m_note->setWordWrap(true);
    // Room for two lines is kept from the start, because the note changes while the popup is open.
    m_note->setMinimumHeight(2 * m_note->fontMetrics().lineSpacing());
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_title);
    layout->addWidget(m_table);
    layout->addWidget(m_note);
    // The wrapping labels take the table's width, so a long text grows downwards instead of
    // widening the popup.
    m_note->setFixedWidth(m_table->width());
    m_title->setWordWrap(true);
    m_title->setFixedWidth(m_table->width());
    setFocusProxy(m_table);
}

void ColourPicker::setCurrent(const QString& what, std::uint8_t value)
{
    // Stored first, because setCurrentColour() ends in showNote(), which reads it.
    m_value = value;
    m_title->setText(what);
    setAccessibleName(QStringLiteral("Colour for ") + what);
    setCurrentColour(value & 0x3F);
}

// With no current cell, row and column are both -1 and the result is -17, so a colour must be set
// before this is relied on.
int ColourPicker::currentColour() const
{
    return m_table->currentRow() * Columns + m_table->currentColumn();
}

void ColourPicker::setCurrentColour(int colour)
{
    // `colour` must be 0 to 63. The table signals only a change of cell, so showNote() is called
    // as well: the same cell may now stand for another byte.
    m_table->setCurrentCell(colour / Columns, colour % Columns);
    showNote();
}

void ColourPicker::showNote()
{
    const int colour = currentColour();
    QString note = describe(colour);
    // This test comes first, so for a byte such as $4D the note on the file replaces the warning
    // about $0D. It depends on the byte, not the cursor, and stays as the cursor moves.
    if (m_value > 0x3F)
        note +=
            QStringLiteral(". The file holds %1, which the console shows as %2; it stays so until you pick "
                           "a colour.")
                .arg(colourNumber(m_value), colourNumber(m_value & 0x3F));
    else if (colour == 0x0D)
        note += QStringLiteral(": it may make a TV lose the picture; $0F is the black that is safe.");
    m_note->setText(note);
    m_note->setAccessibleDescription(note);
}

bool ColourPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps these keys from the table's own handling; the rest, the arrows
        // among them, go on to it and move the cursor.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Q_EMIT picked(std::uint8_t(currentColour()));
            close();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane
