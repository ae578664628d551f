/*
 * Builds the colour widgets once in the constructor and afterwards sets their state in one place,
 * showColours(), which reads everything from the document. It runs at the end of construction and
 * again on each coloursChanged and layoutReplaced. A click goes to the document as
 * choosePalette(), setPalettesTogether() or setColour(), and the widgets follow when the document
 * signals the change. Swatches lead to openPicker(), which closes the picker already open before
 * it shows another. m_figures and m_swatchColours remember what was last drawn, so an unchanged
 * button or swatch keeps its icon.
 */
#include "ColourPanel.h"

#include "ClassSprite.h"
#include "ColourPicker.h"
#include "ColourWarnings.h"
#include "CoreText.h"
#include "HexDigits.h"
#include "LayoutDocument.h"
#include "NesPalette.h"
#include "PopupPlace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr int ClassColumns = 3;
constexpr int SwatchSize = 16;

// The mask keeps the index within 0 to 63 whatever byte the ROM holds: $56 gives the entry of $16.
QColor nesColour(std::uint8_t value)
{
    return QColor::fromRgb(NesPalette::shownColours()[value & 0x3F]);
}

QString byteText(std::uint8_t value)
{
    return fromCore(hexByte(value));
}

// What else wears a sprite palette, or what a colour slot colours besides this screen.
QString usesOf(ColourSlot slot)
{
    // Only the kinds that get a swatch have a text. For sprite colours the palette alone decides,
    // since a figure wears all the colours of its palette together.
    switch (slot.kind()) {
    case ColourSlot::Kind::Backdrop:
        return QStringLiteral(
            "the screen behind everything; the game writes it as colour 0 of sprite palette 0");
    case ColourSlot::Kind::SpriteColour:
        switch (slot.palette()) {
        case 0:
        case 1:
            return QStringLiteral("the characters that wear it, here, in the menus and in battle");
        case 2:
            return QStringLiteral("the characters that wear it, and weapons and spells in battle");
        default:
            return QStringLiteral("the cursor, here and in battle, and characters turned to stone");
        }
    case ColourSlot::Kind::BoxGrey:
    case ColourSlot::Kind::BoxFill:
    case ColourSlot::Kind::BoxWhite:
        return QStringLiteral("every menu box of the game, and the text in it");
    default:
        return QString();
    }
}

// The grey edge keeps a swatch visible when its colour is that of the window. A one pixel pen
// draws one pixel beyond the width and height given, hence SwatchSize - 1 to stay inside the
// pixmap.
QIcon filled(QColor colour)
{
    QPixmap pixmap(SwatchSize, SwatchSize);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, SwatchSize - 1, SwatchSize - 1);
    return QIcon(pixmap);
}

} // namespace

ColourPanel::ColourPanel(LayoutDocument& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("colourPanel"));
    setWindowTitle(QStringLiteral("Colours"));
    setAccessibleName(QStringLiteral("Colours"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("colourStatus"));
    m_status->setAccessibleName(QStringLiteral("About the colours"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* classes = new QGridLayout;
    classes->setHorizontalSpacing(4);
    classes->setVerticalSpacing(2);
    for (int c = 0; c < ColourSlot::ClassCount; ++c) {
        const QString name = fromCore(std::string(ColourSlot::className(c)));
        auto* label = new QLabel(name, this);
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        // The four buttons of a class follow the columns of m_palettes: k % 2 is the palette and k
        // >= 2 means battle, so k = 3 is palette 1 in battle. paletteButton() and showColours()
        // count the same way, and the three must change together.
        for (int k = 0; k < 4; ++k) {
            const int palette = k % 2;
            const bool battle = k >= 2;
            auto* button = new QToolButton(this);
            button->setObjectName(QStringLiteral("palette_%1_%2").arg(c).arg(palette) +
                                  (battle ? QStringLiteral("_battle") : QString()));
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setIconSize(QSize(ClassSprite::Width, ClassSprite::Height));
            button->setAccessibleName(
                battle ? QStringLiteral("%1 in battle in sprite palette %2").arg(name).arg(palette)
                       : QStringLiteral("%1 in sprite palette %2").arg(name).arg(palette));
            button->setToolTip(button->accessibleName());
            // clicked comes from a press and not from setChecked(), so showColours() can set the
            // checks without writing back to the document. The loop values are captured by copy
            // because the lambda outlives the loop.
            connect(button, &QToolButton::clicked, this, [this, c, palette, battle] {
                m_document.choosePalette(c, palette,
                                         battle ? LayoutDocument::PaletteTable::Battle
                                                : LayoutDocument::PaletteTable::Here);
                showColours(); // a click on the palette worn already unchecks the button
            });
            m_palettes[std::size_t(c)][std::size_t(k)] = button;
            // Placed before the first battle button is added, so that it stands between the two
            // pairs.
            if (k == 2) {
                auto* apart = new QToolButton(this);
                apart->setObjectName(QStringLiteral("apart_%1").arg(c));
                apart->setText(QStringLiteral("battle"));
                apart->setCheckable(true);
                apart->setAccessibleName(QStringLiteral("%1: another palette in battle").arg(name));
                apart->setToolTip(QStringLiteral("Pressed, the %1 wears the palette on its right in battle; "
                                                 "otherwise one choice sets both")
                                      .arg(name));
                // toggled fires on setChecked() as well as on a click, which is why showColours()
                // blocks this button's signals. The sense is inverted: pressed means the two
                // palettes are not together.
                connect(apart, &QToolButton::toggled, this,
                        [this, c](bool on) { m_document.setPalettesTogether(c, !on); });
                m_apart[std::size_t(c)] = apart;
                row->addWidget(apart);
            }
            // A hidden battle button keeps its room, so the row does not shift when the palettes
            // of a class are set apart or joined again.
            QSizePolicy keep = button->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            button->setSizePolicy(keep);
            row->addWidget(button);
        }
        row->addStretch();
        // Each class takes two grid rows, its name above its buttons. Class 4 gives r = 2 * (4 /
        // 3) = 2 and column 1: its name goes in row 2 and its buttons in row 3.
        const int r = 2 * (c / ClassColumns), column = c % ClassColumns;
        classes->addWidget(label, r, column);
        classes->addLayout(row, r + 1, column);
    }

    auto* palettes = new QHBoxLayout;
    palettes->setSpacing(1);
    palettes->addWidget(new QLabel(QStringLiteral("Sprite palettes"), this));
    for (int p = 0; p < ColourSlot::PaletteCount; ++p) {
        palettes->addSpacing(6);
        palettes->addWidget(new QLabel(QString::number(p), this));
        // Starts at 1 because colour 0 of a sprite palette is transparent on the console; the
        // backdrop has a swatch of its own below.
        for (int k = 1; k <= 3; ++k)
            palettes->addWidget(makeSwatch(ColourSlot::spriteColour(p, k)));
    }
    palettes->addStretch();

    auto* uses =
        new QLabel(QStringLiteral("0, 1: the characters, everywhere \u00B7 2: also weapons and spells "
                                  "in battle \u00B7 3: the cursor"),
                   this);
    uses->setToolTip(
        QStringLiteral("Sprite palettes 0 and 1: the characters that wear them, here, in the menus "
                       "and in battle. 2: also weapons and spells in battle. 3: the cursor, here and "
                       "in battle, and characters turned to stone."));
    uses->setObjectName(QStringLiteral("paletteUses"));
    uses->setWordWrap(true);
    QFont small = uses->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    uses->setFont(small);

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(1);
    boxes->addWidget(new QLabel(QStringLiteral("Backdrop"), this));
    boxes->addWidget(makeSwatch(ColourSlot::backdrop()));
    boxes->addSpacing(12);
    boxes->addWidget(new QLabel(QStringLiteral("Boxes"), this));
    boxes->addSpacing(6);
    for (const ColourSlot slot : {ColourSlot::boxGrey(), ColourSlot::boxFill(), ColourSlot::boxWhite()})
        boxes->addWidget(makeSwatch(slot));
    auto* boxUses = new QLabel(QStringLiteral("grey, fill, white: every menu box"), this);
    boxUses->setToolTip(
        QStringLiteral("The boxes' grey, fill and white colour every menu box of the game, and the "
                       "text in it."));
    boxUses->setFont(small);
    boxes->addSpacing(6);
    boxes->addWidget(boxUses);
    boxes->addStretch();

    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("colourNotes"));
    m_notes->setAccessibleName(QStringLiteral("Palettes apart"));
    m_notes->setWordWrap(true);
    m_notes->setFont(small);

    // The inner layouts were made without a parent; adding them here hands them to this one, which
    // the panel owns.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(m_status);
    layout->addLayout(classes);
    layout->addWidget(m_notes);
    layout->addLayout(palettes);
    layout->addWidget(uses);
    layout->addLayout(boxes);
    layout->addStretch(1);

    // Connected and called last: showColours() uses both labels and every palette and apart button
    // without testing for null, so they must all exist by now.
    connect(&m_document, &LayoutDocument::coloursChanged, this, &ColourPanel::showColours);
    connect(&m_document, &LayoutDocument::layoutReplaced, this, &ColourPanel::showColours);
    showColours();
}

ColourPanel::~ColourPanel() = default;

// The slot's index names the swatch and is its place in m_swatches. Slots for which this is not
// called keep a null pointer there, which showColours() skips.
QToolButton* ColourPanel::makeSwatch(ColourSlot slot)
{
    auto* swatch = new QToolButton(this);
    swatch->setObjectName(QStringLiteral("swatch_%1").arg(slot.index()));
    swatch->setIconSize(QSize(SwatchSize, SwatchSize));
    swatch->setAutoRaise(true);
    swatch->setAccessibleName(fromCore(slot.title()));
    connect(swatch, &QToolButton::clicked, this, [this, slot] { openPicker(slot); });
    m_swatches[std::size_t(slot.index())] = swatch;
    return swatch;
}

// `palette` must be 0 or 1. The battle pair starts at 2, so palette 1 in battle is entry 3; a 2
// passed without `battle` would land on a battle button.
QToolButton* ColourPanel::paletteButton(int cls, int palette, bool battle) const
{
    return m_palettes[std::size_t(cls)][std::size_t((battle ? 2 : 0) + palette)];
}

// Null before the first picker is opened and again once a closed one has been deleted, since the
// QPointer clears itself.
ColourPicker* ColourPanel::picker() const
{
    return m_picker;
}

void ColourPanel::showColours()
{
    const ScreenColours& colours = m_document.colours();
    const bool editable = colours.editable();
    // Holding a shared pointer keeps the graphics alive for the whole pass.
    const std::shared_ptr<const RomGraphics> graphics = m_document.graphics();
    // An open picker would offer a choice for colours that can no longer be set.
    if (!editable && m_picker)
        m_picker->close();
    // Said only when nothing can be set: otherwise the room is the colours'.
    m_status->setVisible(!editable);
    // Three cases: nothing to say while the colours can be set, a request to load when there is no
    // refusal to report, and otherwise the core's own reason.
    m_status->setText(editable                          ? QString()
                      : colours.rom().refusal().empty() ? QStringLiteral("Load a ROM to set its colours.")
                                                        : fromCore(colours.rom().refusal()));
    m_status->setAccessibleDescription(m_status->text());
    QStringList notes;
    for (int c = 0; c < ColourSlot::ClassCount; ++c) {
        const bool together = m_document.palettesTogether(c);
        const bool shared = editable && colours.rom().sharesPlace(c);
        for (int k = 0; k < 4; ++k) {
            QToolButton* button = m_palettes[std::size_t(c)][std::size_t(k)];
            const bool battle = k >= 2;
            const ColourSlot slot = battle ? ColourSlot::battlePalette(c) : ColourSlot::classPalette(c);
            const int palette = k % 2;
            button->setEnabled(editable);
            // While one choice sets both palettes, the first pair stands for battle too and the
            // second is hidden.
            button->setVisible(!battle || !together);
            // Each button is compared by itself, so a class whose palette is neither 0 nor 1
            // leaves both of its buttons unchecked.
            button->setChecked(editable && colours.palette(slot) == palette);
            // A class whose figure the ROM does not hold (or a ROM the preview cannot draw) shows the
            // palette's number instead.
            const ClassSprite sprite = graphics ? ClassSprite::draw(*graphics, c, palette) : ClassSprite();
            QImage& shown = m_figures[std::size_t(c)][std::size_t(k)];
            if (sprite.inked) {
                QImage image(ClassSprite::Width, ClassSprite::Height, QImage::Format_RGB32);
                for (int y = 0; y < ClassSprite::Height; ++y) {
                    // Format_RGB32 keeps each pixel as one 32-bit QRgb, which is what makes the
                    // cast fit. The sprite's pixels are colour numbers stored row after row, so
                    // (x, y) is at y * Width + x.
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    for (int x = 0; x < ClassSprite::Width; ++x)
                        line[x] = NesPalette::shownColours()
                            [sprite.pixels[std::size_t(y * ClassSprite::Width + x)] & 0x3F];
                }
                // Comparing the finished images catches a change of figure as well as of palette
                // colours, and leaves the icon alone when neither changed.
                if (image != shown || button->icon().isNull()) {
                    button->setIcon(QIcon(QPixmap::fromImage(image)));
                    shown = image;
                }
                button->setText(QString());
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            } else {
                button->setIcon(QIcon());
                // Forgetting the figure makes the next one that can be drawn differ from it, so
                // its icon is set again.
                shown = QImage();
                button->setText(QString::number(palette));
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            }
            // The two buttons stand for the bytes 0 and 1. With a greater byte the tooltip tells
            // what is stored and which palette it comes to, which the checks alone cannot show.
            if (editable && colours.value(slot) > 1)
                button->setToolTip(button->accessibleName() +
                                   QStringLiteral(" (the file holds %1: sprite palette %2)")
                                       .arg(byteText(colours.value(slot)))
                                       .arg(colours.palette(slot)));
            else
                button->setToolTip(button->accessibleName());
        }
        QToolButton* apart = m_apart[std::size_t(c)];
        // Without the blocker, setChecked() would emit toggled and call setPalettesTogether() in
        // the middle of this pass, turning a mere display of the state into an edit.
        const QSignalBlocker quiet(apart);
        apart->setChecked(!together);
        // With one byte for both tables the palettes cannot differ, so there is nothing to set
        // apart.
        apart->setEnabled(editable && !shared);
        if (shared)
            apart->setToolTip(
                QStringLiteral("This ROM keeps one byte for both: the battle reads the same table"));
        // Palettes are compared, not the bytes behind them: two different bytes that come to the
        // same palette give no note.
        if (editable &&
            colours.palette(ColourSlot::battlePalette(c)) != colours.palette(ColourSlot::classPalette(c)))
            notes << fromCore(ColourWarnings::inBattle(c, colours.palette(ColourSlot::battlePalette(c))));
    }
    // The notes read as one sentence: joined by semicolons and closed by a full stop, or hidden
    // when no class differs.
    m_notes->setText(notes.isEmpty() ? QString() : notes.join(QStringLiteral("; ")) + QLatin1Char('.'));
    m_notes->setVisible(!notes.isEmpty());
    for (int i = 0; i < ColourSlot::Count; ++i) {
        QToolButton* swatch = m_swatches[std::size_t(i)];
        if (!swatch)
            continue;
        const ColourSlot slot = ColourSlot::fromIndex(i);
        swatch->setEnabled(editable);
        const std::uint8_t value = editable ? colours.value(slot) : 0x0F;
        // When nothing can be set, the swatch takes the window's own colour and shows as an empty
        // frame rather than as a colour of the ROM.
        const QColor colour = editable ? nesColour(value) : palette().color(QPalette::Window);
        // The remembered colours start as invalid QColors, which differ from any real one, so the
        // first pass draws each swatch.
        if (colour != m_swatchColours[std::size_t(i)] || swatch->icon().isNull()) {
            swatch->setIcon(filled(colour));
            m_swatchColours[std::size_t(i)] = colour;
        }
        QString description = editable ? ColourPicker::describe(value & 0x3F) : QString();
        // A byte beyond the 64 colours is told both ways: $56 reads "$56 in the file, shown as
        // $16, red".
        if (editable && value > 0x3F)
            description = QStringLiteral("%1 in the file, shown as %2").arg(byteText(value), description);
        swatch->setAccessibleDescription(description);
        swatch->setToolTip(fromCore(slot.title()) +
                           (editable ? QStringLiteral(": ") + description : QString()) +
                           QStringLiteral("\nAlso colours ") + usesOf(slot) + QLatin1Char('.'));
    }
}

void ColourPanel::openPicker(ColourSlot slot)
{
    // Tested here as well as by disabling the swatches, because openPicker() is public and can be
    // called without a click.
    const ScreenColours& colours = m_document.colours();
    if (!colours.editable())
        return;
    if (m_picker)
        m_picker->close();
    auto* picker = new ColourPicker(this);
    // Closing deletes the picker, which in turn clears m_picker; a new one is made for each
    // opening, so no title or byte is carried over.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setCurrent(fromCore(slot.title()) + QStringLiteral(" (also ") + usesOf(slot) + QLatin1Char(')'),
                       colours.value(slot));
    // The slot is captured with the connection, since the picker itself knows only a title and a
    // byte. The swatch is not touched here: it changes when the document signals the new colour.
    connect(picker, &ColourPicker::picked, this,
            [this, slot](std::uint8_t colour) { m_document.setColour(slot, colour); });
    m_picker = picker;
    // The title set above affects the height, and PopupPlace needs the final size to decide
    // between below and above the button. The slot must be one that has a swatch, as its button is
    // used without a test.
    picker->adjustSize();
    const QWidget* button = swatch(slot);
    picker->move(PopupPlace::under(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()), picker->size(),
                                   button->screen()));
    picker->show();
    // The picker passes the focus on to its table, so the arrow keys work at once.
    picker->setFocus(Qt::PopupFocusReason);
}

} // namespace corvane
