#include "EditorPanel.h"

#include "ClassSelector.h"
#include "ClassicFrame.h"
#include "LayoutDocument.h"
#include "LineControl.h"
#include "PaletteTile.h"
#include "PictureSet.h"
#include "PositionText.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace corvane {

namespace {

QLabel* label(const QString& name, const QString& text, QRect geometry, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

ReadoutBox* readout(const QString& name, QRect geometry, QWidget* parent)
{
    auto* text = new ReadoutBox(parent);
    text->setObjectName(name);
    text->setGeometry(geometry);
    return text;
}

// A divider drawn twice on the same end points: a 3-pixel light-grey line under a 1-pixel one.
void divider(const QString& wideName, const QString& thinName, QLine line, QColor thinColor, QWidget* parent)
{
    // Named, or assistive technology would take the frame's caption for their name.
    const QString name =
        line.dx() == 0 ? QStringLiteral("Vertical divider") : QStringLiteral("Horizontal divider");
    auto* wide = new LineControl(line, 3, QColor(0xC0, 0xC0, 0xC0), parent);
    wide->setObjectName(wideName);
    wide->setAccessibleName(name);
    auto* thin = new LineControl(line, 1, thinColor, parent);
    thin->setObjectName(thinName);
    thin->setAccessibleName(name);
}

} // namespace

EditorPanel::EditorPanel(const LayoutDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("editor"));
    m_canvas = new ScreenCanvas(document, this);
    m_canvas->move(8, 8);
    buildMiscFrame()->setGeometry(8, 248, 257, 81);
    buildOtherObjectsFrame()->setGeometry(270, 8, 161, 169);
    buildCharactersFrame()->setGeometry(270, 184, 161, 145);

    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        showClassOf(k);
    showSelection(m_document.selectedObject());
    connect(&m_document, &LayoutDocument::classChanged, this, &EditorPanel::showClassOf);
    connect(&m_document, &LayoutDocument::layoutReplaced, this, &EditorPanel::showLoadedClasses);
    connect(&m_document, &LayoutDocument::selectedObjectChanged, this, &EditorPanel::showSelection);
    connect(&m_document, &LayoutDocument::positionChanged, this, &EditorPanel::showPositionOf);
}

QGroupBox* EditorPanel::buildMiscFrame()
{
    auto* frame = new ClassicFrame(QStringLiteral("Misc."), this);
    frame->setObjectName(QStringLiteral("Frame4"));

    m_viewButton = new QPushButton(QStringLiteral("(NTSC)"), frame);
    m_viewButton->setObjectName(QStringLiteral("Command3"));
    m_viewButton->setGeometry(8, 32, 65, 25);
    m_viewButton->setAutoDefault(false);
    connect(m_viewButton, &QPushButton::clicked, this, &EditorPanel::toggleView);
    QLabel* switchLabel = label(QStringLiteral("Label7"), QStringLiteral("Switch between NTSC and Pal"),
                                QRect(88, 32, 81, 25), frame);
    switchLabel->setWordWrap(true);
    // Its name stays its caption, which is the view's state; the label beside it says what it does.
    m_viewButton->setAccessibleDescription(switchLabel->text());

    QLabel* labelY =
        label(QStringLiteral("Label2"), QStringLiteral("Y-Axis:"), QRect(184, 16, 33, 17), frame);
    m_textY = readout(QStringLiteral("Text3"), QRect(224, 16, 25, 17), frame);
    QLabel* labelX =
        label(QStringLiteral("Label1"), QStringLiteral("X-Axis:"), QRect(184, 48, 33, 17), frame);
    m_textX = readout(QStringLiteral("Text2"), QRect(224, 48, 25, 17), frame);
    // In the window's font the two captions are a pixel or two wider than their 33-pixel labels; the same
    // font at 92 % of its width shows them whole, with a pixel to spare, at the same height.
    QFont narrower;
    narrower.setStretch(92);
    labelY->setFont(narrower);
    labelX->setFont(narrower);
    m_textY->setAccessibleName(QStringLiteral("Y-Axis"));
    m_textX->setAccessibleName(QStringLiteral("X-Axis"));
    labelY->setBuddy(m_textY);
    labelX->setBuddy(m_textX);
    return frame;
}

QGroupBox* EditorPanel::buildOtherObjectsFrame()
{
    auto* frame = new ClassicFrame(QStringLiteral("Other Objects"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    divider(QStringLiteral("Line4"), QStringLiteral("Line3"), QLine(80, 24, 80, 160),
            QColor(0xE0, 0xE0, 0xE0), frame);
    divider(QStringLiteral("Line6"), QStringLiteral("Line5"), QLine(8, 88, 152, 88), QColor(0xE0, 0xE0, 0xE0),
            frame);

    // Four quadrants of one arrangement; the box and cursor tiles of quadrants 2 to 4 are not in index order.
    struct Quadrant
    {
        int column, row, title, box, cursor, name;
    };
    const Quadrant quadrants[4] = {
        {0, 0, 12, 8, 4, 16}, {1, 0, 13, 10, 5, 17}, {0, 1, 14, 9, 7, 18}, {1, 1, 15, 11, 6, 19}};
    for (int q = 0; q < 4; ++q) {
        const Quadrant& quadrant = quadrants[q];
        const QPoint origin(8 + 80 * quadrant.column, 16 + 80 * quadrant.row);
        const std::pair<int, QPoint> places[4] = {{quadrant.title, {0, 0}},
                                                  {quadrant.box, {0, 16}},
                                                  {quadrant.cursor, {40, 16}},
                                                  {quadrant.name, {0, 48}}};
        for (const auto& [index, offset] : places) {
            m_tiles[index] = new PaletteTile(index, PictureSet::palettePicture(index), frame);
            m_tiles[index]->move(origin + offset);
        }
        QLabel* digit = label(QStringLiteral("Label%1").arg(3 + q), QString::number(q + 1),
                              QRect(origin + QPoint(48, 48), QSize(9, 17)), frame);
        digit->setAccessibleDescription(QStringLiteral("Objects of character %1").arg(q + 1));
    }
    for (int i = ScreenObject::of(ObjectGroup::Cursor, 0).index(); i < ScreenObject::Count; ++i)
        connect(m_tiles[i], &PaletteTile::clicked, this, &EditorPanel::tileClicked);
    return frame;
}

QGroupBox* EditorPanel::buildCharactersFrame()
{
    auto* frame = new ClassicFrame(QStringLiteral("Characters"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    divider(QStringLiteral("Line2"), QStringLiteral("Line1"), QLine(48, 16, 48, 136),
            QApplication::palette().color(QPalette::WindowText), frame);
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k) {
        m_tiles[k] = new PaletteTile(k, PictureSet::palettePicture(k), frame);
        m_tiles[k]->move(16, 16 + 32 * k);
        connect(m_tiles[k], &PaletteTile::clicked, this, &EditorPanel::tileClicked);

        m_selectors[k] = new ClassSelector(k, frame);
        m_selectors[k]->setGeometry(64, 16 + 32 * k, 89, 21);
        connect(m_selectors[k], &ClassSelector::classChosen, this, &EditorPanel::classChosen);
        connect(m_selectors[k], &ClassSelector::textEdited, this, &EditorPanel::classTextEdited);
    }
    return frame;
}

// Canvas; sprite tiles; the bars while shown; selectors; cursor tiles; the view button; the other tiles;
// then `tail`, and round again. Hidden and disabled controls drop out by themselves.
void EditorPanel::chainFocus(const QList<QWidget*>& tail)
{
    QList<QWidget*> chain{m_canvas, m_tiles[0], m_tiles[1], m_tiles[2], m_tiles[3]};
    chain << m_canvas->barsFocusChain();
    for (ClassSelector* selector : m_selectors)
        chain << selector;
    chain << m_tiles[4] << m_tiles[5] << m_tiles[6] << m_tiles[7] << m_viewButton;
    for (int i = ScreenObject::of(ObjectGroup::Box, 0).index(); i < ScreenObject::Count; ++i)
        chain << m_tiles[i];
    chain << tail;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    setTabOrder(chain.last(), chain.first());
}

// The tiles do not show the selection (their colour follows the focus); assistive technology reads it.
void EditorPanel::showSelection(int object)
{
    for (PaletteTile* tile : m_tiles)
        tile->setSelected(tile == m_tiles[object]);
}

// A press places without touching the readouts; a drag step, an arrow key, an undo and a redo show where
// the object went, rounded. A Load leaves them as they are.
void EditorPanel::showPositionOf(int object, LayoutDocument::PositionChange why)
{
    if (why == LayoutDocument::PositionChange::Press)
        return;
    const CanvasPosition at = m_document.position(object);
    m_textX->setText(positionText(at.x));
    m_textY->setText(positionText(at.y));
}

void EditorPanel::showClassOf(int character)
{
    if (const std::optional<CharacterClass> chosen = m_document.characterClass(character))
        m_selectors[character]->showClass(*chosen);
    else
        m_selectors[character]->showText(m_document.classText(character));
}

// After a load: each selector shows its slot's class, or, without one, what it shows at start.
void EditorPanel::showLoadedClasses()
{
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        showClassOf(k);
}

// The caption is the view's state: "(NTSC)" shows the overscan bars, "(PAL)" hides them.
bool EditorPanel::overscanShown() const
{
    return m_viewButton->text() == QStringLiteral("(NTSC)");
}

void EditorPanel::toggleView()
{
    const bool ntsc = overscanShown();
    m_viewButton->setText(ntsc ? QStringLiteral("(PAL)") : QStringLiteral("(NTSC)"));
    m_canvas->setOverscanShown(!ntsc);
    Q_EMIT overscanToggled(!ntsc);
}

} // namespace corvane
