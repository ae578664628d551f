#include "Form1.h"

#include "AboutPanel.h"
#include "ClassSelector.h"
#include "FileDrop.h"
#include "LineControl.h"
#include "ObjectPlacement.h"
#include "OverscanBar.h"
#include "PaletteTile.h"
#include "PictureSet.h"
#include "ReadLayout.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"
#include "WriteLayout.h"
#include "clsDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Where the game itself puts the objects; never seen, since the first load replaces every position. The
// class slots stay empty: nothing has been chosen yet.
ScreenLayout startLayout()
{
    ScreenLayout layout;
    for (const TableField& field : readFieldOrder())
        if (field.kind != TableField::Kind::ClassCode)
            storeTableByte(layout, field,
                           CharacterSelectTable::GameTable[field.offset - CharacterSelectTable::Offset]);
    return layout;
}

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString fromCore(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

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
    auto* wide = new LineControl(line, 3, QColor(0xC0, 0xC0, 0xC0), parent);
    wide->setObjectName(wideName);
    auto* thin = new LineControl(line, 1, thinColor, parent);
    thin->setObjectName(thinName);
}

} // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent), m_layout(startLayout())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("::Corvane"));
    // A fixed tool window with a close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose);
    // The controls are laid out for an 8-point sans serif of the classic desktop metrics; Liberation Sans
    // has them (the install scripts bring it), and any sans serif stands in where it is missing.
    QFont small(QStringLiteral("Liberation Sans"));
    small.setStyleHint(QFont::SansSerif);
    small.setPointSize(8);
    setFont(small);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    QMenuBar* menu = menuBar();
    QAction* load = menu->addAction(QStringLiteral("Load"));
    load->setObjectName(QStringLiteral("Load"));
    connect(load, &QAction::triggered, this, &Form1::Load);
    QAction* save = menu->addAction(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("Save"));
    connect(save, &QAction::triggered, this, &Form1::Save);
    QAction* about = menu->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("About"));
    connect(about, &QAction::triggered, this, &Form1::About);

    m_aboutPanel = new AboutPanel(client);
    connect(m_aboutPanel->backButton(), &QPushButton::clicked, this, &Form1::Back);

    // Start-up: nothing is loaded, so the panel covers the editor and has no way back. The editor
    // beneath it is built once the first frame is on the screen (see showEvent).
    m_aboutPanel->backButton()->setVisible(m_isLoaded);
    setAboutShown(true);

    // A file dropped on the window is opened as a chosen one is.
    new corvane::FileDrop(*this, [this](const QString& path) { openFile(path); });
}

void Form1::ensureEditor()
{
    if (m_editor)
        return;
    // Everything the About panel covers; disabled while it is covered, so that the keyboard cannot reach
    // controls the user cannot see.
    m_editor = new QWidget(centralWidget());
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setGeometry(0, 0, ClientWidth, ClientHeight);

    m_canvas = new ScreenCanvas(m_layout, m_editor);
    m_canvas->move(8, 8);
    buildMiscFrame(m_editor)->setGeometry(8, 248, 257, 81);
    buildOtherObjectsFrame(m_editor)->setGeometry(270, 8, 161, 169);
    buildCharactersFrame(m_editor)->setGeometry(270, 184, 161, 145);

    m_placement = new ObjectPlacement(*m_canvas, m_selectedObject, *m_textX, *m_textY, this);
    connect(m_canvas, &ScreenCanvas::pointerPressed, m_placement, &ObjectPlacement::press);
    connect(m_canvas, &ScreenCanvas::pointerMoved, m_placement, &ObjectPlacement::move);

    buildFocusOrder();
    m_editor->stackUnder(m_aboutPanel);
    m_editor->setEnabled(!m_aboutPanel->isVisibleTo(this));
    m_editor->show();
}

Form1::~Form1() = default;

QGroupBox* Form1::buildMiscFrame(QWidget* parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Misc."), parent);
    frame->setObjectName(QStringLiteral("Frame4"));

    m_viewButton = new QPushButton(QStringLiteral("(NTSC)"), frame);
    m_viewButton->setObjectName(QStringLiteral("Command3"));
    m_viewButton->setGeometry(8, 32, 65, 25);
    m_viewButton->setAutoDefault(false);
    connect(m_viewButton, &QPushButton::clicked, this, &Form1::toggleView);
    QLabel* switchLabel = label(QStringLiteral("Label7"), QStringLiteral("Switch between NTSC and Pal"),
                                QRect(88, 32, 81, 25), frame);
    switchLabel->setWordWrap(true);

    label(QStringLiteral("Label2"), QStringLiteral("Y-Axis:"), QRect(184, 16, 33, 17), frame);
    m_textY = readout(QStringLiteral("Text3"), QRect(224, 16, 25, 17), frame);
    label(QStringLiteral("Label1"), QStringLiteral("X-Axis:"), QRect(184, 48, 33, 17), frame);
    m_textX = readout(QStringLiteral("Text2"), QRect(224, 48, 25, 17), frame);
    return frame;
}

QGroupBox* Form1::buildOtherObjectsFrame(QWidget* parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Other Objects"), parent);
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
        label(QStringLiteral("Label%1").arg(3 + q), QString::number(q + 1),
              QRect(origin + QPoint(48, 48), QSize(9, 17)), frame);
    }
    for (int i = 4; i < 20; ++i)
        connect(m_tiles[i], &PaletteTile::clicked, this, &Form1::tileClicked);
    return frame;
}

QGroupBox* Form1::buildCharactersFrame(QWidget* parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Characters"), parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    divider(QStringLiteral("Line2"), QStringLiteral("Line1"), QLine(48, 16, 48, 136),
            QApplication::palette().color(QPalette::WindowText), frame);
    for (int k = 0; k < 4; ++k) {
        m_tiles[k] = new PaletteTile(k, PictureSet::palettePicture(k), frame);
        m_tiles[k]->move(16, 16 + 32 * k);
        connect(m_tiles[k], &PaletteTile::clicked, this, &Form1::tileClicked);

        m_selectors[k] = new ClassSelector(k, frame);
        m_selectors[k]->setGeometry(64, 16 + 32 * k, 89, 21);
        connect(m_selectors[k], &ClassSelector::classChanged, this,
                [this](int character, std::optional<CharacterClass> chosen) {
                    m_layout.classes[character] = chosen;
                });
    }
    return frame;
}

// Canvas; sprite tiles; the bars while shown; selectors; cursor tiles; the view button; the other tiles;
// the About panel; and round again. Hidden and disabled controls drop out by themselves.
void Form1::buildFocusOrder()
{
    QList<QWidget*> chain{m_canvas,   m_tiles[0],         m_tiles[1],           m_tiles[2],
                          m_tiles[3], m_canvas->topBar(), m_canvas->bottomBar()};
    for (ClassSelector* selector : m_selectors)
        chain << selector;
    chain << m_tiles[4] << m_tiles[5] << m_tiles[6] << m_tiles[7] << m_viewButton;
    for (int i = 8; i < 20; ++i)
        chain << m_tiles[i];
    chain << m_aboutPanel->focusChain();
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    setTabOrder(chain.last(), chain.first());
}

void Form1::Load()
{
    ensureEditor();
    if (!m_dialog)
        m_dialog = std::make_unique<clsDialog>();
    const qint32 flags = 6144; // the file and its folder must exist
    const QString chosen =
        m_dialog->ShowOpen(this, QStringLiteral("Sample Code, Open anything"), QStringLiteral("c:\\"),
                           QStringLiteral("iNES Nintendo File (*.NES*)|*.NES*|All Files(*.*)|*.*"), flags);
    if (chosen.isEmpty())
        return;
    openFile(chosen);
}

bool Form1::openFile(const QString& chosen)
{
    ensureEditor();
    // The reader hands over a new layout only when it read the whole table; otherwise nothing changes.
    if (const LayoutResult read = ReadLayout(nativePath(chosen), m_layout); !read) {
        message(QStringLiteral("Loading failed.\n\n") + fromCore(read.error()));
        return false;
    }
    m_romPath = chosen;
    showLayoutInViews();
    m_focusBeforeAbout = nullptr;
    setAboutShown(false);
    m_aboutPanel->backButton()->show();
    m_isLoaded = true;
    return true;
}

void Form1::Save()
{
    if (!m_isLoaded) {
        message(QStringLiteral("Click 'Load' first, please :)"));
        return;
    }
    if (const LayoutResult written = WriteLayout(nativePath(m_romPath), m_layout); !written) {
        message(QStringLiteral("Saving failed.\n\n") + fromCore(written.error()));
        return;
    }
    message(QStringLiteral("File Succesfully Saved :D"));
}

void Form1::About()
{
    ensureEditor();
    if (m_aboutPanel->isVisible())
        return;
    m_focusBeforeAbout = QApplication::focusWidget();
    setAboutShown(true);
}

void Form1::Back()
{
    ensureEditor();
    setAboutShown(false);
    // Back to the editor as it was left, focus included.
    if (m_focusBeforeAbout && m_editor->isAncestorOf(m_focusBeforeAbout))
        m_focusBeforeAbout->setFocus(Qt::OtherFocusReason);
    m_focusBeforeAbout = nullptr;
}

void Form1::setAboutShown(bool shown)
{
    if (m_editor)
        m_editor->setEnabled(!shown);
    m_aboutPanel->setVisible(shown);
}

void Form1::showLayoutInViews()
{
    m_canvas->showLayout();
    for (int k = 0; k < 4; ++k)
        if (m_layout.classes[k])
            m_selectors[k]->showClass(*m_layout.classes[k]);
}

// The palette is the only writer of the selection; focus alone selects nothing.
void Form1::tileClicked(int index)
{
    m_selectedObject = qint16(index);
}

// The caption is the view's state: "(NTSC)" shows the overscan bars, "(PAL)" hides them.
void Form1::toggleView()
{
    if (m_viewButton->text() == QStringLiteral("(NTSC)")) {
        m_viewButton->setText(QStringLiteral("(PAL)"));
        m_canvas->bottomBar()->hide();
        m_canvas->topBar()->hide();
    } else {
        m_viewButton->setText(QStringLiteral("(NTSC)"));
        m_canvas->bottomBar()->show();
        m_canvas->topBar()->show();
    }
}

void Form1::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Corvane"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("message"));
    box.exec();
}

void Form1::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

void Form1::paintEvent(QPaintEvent* event)
{
    // What the About panel covers can wait until the first frame is on the screen.
    if (!m_editor && !m_editorScheduled) {
        m_editorScheduled = true;
        QTimer::singleShot(0, this, &Form1::ensureEditor);
    }
    QMainWindow::paintEvent(event);
}

// Closing ends the program at once, whatever its state; a tool window would not quit on its own.
void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::quit();
}
