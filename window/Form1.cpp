#include "Form1.h"

#include "AboutPanel.h"
#include "AccessibleFactory.h"
#include "AfterFirstFrame.h"
#include "ClassSelector.h"
#include "CoreText.h"
#include "EditKeys.h"
#include "EditorPanel.h"
#include "EmulatorChoice.h"
#include "EmulatorDialog.h"
#include "FileDrop.h"
#include "ObjectPlacement.h"
#include "PaletteTile.h"
#include "PatchExporter.h"
#include "Player.h"
#include "ReadLayout.h"
#include "ScreenCanvas.h"
#include "WriteLayout.h"
#include "clsDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUndoStack>

namespace corvane {

// The layout starts where the game itself puts the objects; never seen, since the first load replaces
// every position. The class slots stay empty: nothing has been chosen yet.
Form1::Form1(QWidget* parent)
    : QMainWindow(parent),
      m_document(new LayoutDocument(ScreenLayout{.positions = gameLayout().positions, .classes = {}}, this))
{
    AccessibleFactory::install();
    setObjectName(QStringLiteral("Form1"));
    // "::Corvane", with Qt's modified mark while there are changes that are not saved.
    setWindowTitle(QStringLiteral("::Corvane[*]"));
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

    QMenu* game = gameMenu();
    QAction* play = game->addAction(QStringLiteral("Play in Emulator"), this, &Form1::playInEmulator);
    play->setObjectName(QStringLiteral("PlayInEmulator"));
    play->setShortcut(QKeySequence(Qt::Key_F5));
    QAction* choose = game->addAction(QStringLiteral("Choose Emulator\u2026"), this, &Form1::chooseEmulator);
    choose->setObjectName(QStringLiteral("ChooseEmulator"));
    game->addSeparator();
    QAction* exportPatch = game->addAction(QStringLiteral("Export Patch\u2026"), this, &Form1::exportPatch);
    exportPatch->setObjectName(QStringLiteral("ExportPatch"));
    exportPatch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_player = new Player(this);

    // The history decides; the title only shows it.
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });

    m_aboutPanel = new AboutPanel(client);
    connect(m_aboutPanel->backButton(), &QPushButton::clicked, this, &Form1::Back);

    // Start-up: nothing is loaded, so the panel covers the editor and has no way back. The editor
    // beneath it is built once the window is on the screen (see showEvent).
    m_aboutPanel->backButton()->setVisible(m_isLoaded);
    setAboutShown(true);

    // A file dropped on the window is opened as a chosen one is.
    new FileDrop(
        *this, [this](const QString& path) { openFile(path); },
        [this](const QString& text) { message(text); });
}

// What the About panel covers waits until the window is first on the screen: it cannot be seen before
// a load. A command that needs it builds it at once.
void Form1::buildEditor()
{
    if (m_editor)
        return;
    m_editor = new EditorPanel(*m_document, centralWidget());
    m_editor->setGeometry(0, 0, ClientWidth, ClientHeight);
    connect(m_editor, &EditorPanel::tileClicked, this, &Form1::tileClicked);
    connect(m_editor, &EditorPanel::classChosen, m_document, &LayoutDocument::chooseClass);
    connect(m_editor, &EditorPanel::classTextEdited, m_document, &LayoutDocument::editClassText);

    m_placement = new ObjectPlacement(*m_document, this);
    connect(m_editor->canvas(), &ScreenCanvas::pointerPressed, m_placement, &ObjectPlacement::press);
    connect(m_editor->canvas(), &ScreenCanvas::pointerMoved, m_placement, &ObjectPlacement::move);
    connect(m_editor->canvas(), &ScreenCanvas::arrowPressed, m_placement, &ObjectPlacement::step);

    // Undo and redo have their keys but no menu entry: the menu bar holds the three commands only. They
    // belong to the editor wherever the focus is in it, so that they do nothing while the About panel
    // covers it; inside a selector's text the text takes them for its own editing.
    QAction* undo = m_document->undoStack()->createUndoAction(m_editor, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcuts(undoKeys());
    QAction* redo = m_document->undoStack()->createRedoAction(m_editor, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcuts(redoKeys());
    for (QAction* action : {undo, redo}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_editor->addAction(action);
    }

    m_editor->chainFocus(m_aboutPanel->focusChain());
    m_editor->stackUnder(m_aboutPanel);
    // Disabled while covered, so that the keyboard cannot reach controls the user cannot see.
    m_editor->setEnabled(!m_aboutPanel->isVisibleTo(this));
    m_editor->show();
}

Form1::~Form1() = default;

// The menu after About, which other commands about the game share.
QMenu* Form1::gameMenu()
{
    if (auto* game = menuBar()->findChild<QMenu*>(QStringLiteral("Game")))
        return game;
    QMenu* game = menuBar()->addMenu(QStringLiteral("Game"));
    game->setObjectName(QStringLiteral("Game"));
    game->setWindowTitle(game->title()); // what a screen reader names the open menu by
    return game;
}

ScreenCanvas* Form1::canvas() const
{
    return m_editor ? m_editor->canvas() : nullptr;
}

PaletteTile* Form1::tile(int index) const
{
    return m_editor ? m_editor->tile(index) : nullptr;
}

ClassSelector* Form1::selector(int character) const
{
    return m_editor ? m_editor->selector(character) : nullptr;
}

void Form1::Load()
{
    buildEditor();
    if (!m_dialog)
        m_dialog = std::make_unique<clsDialog>();
    const QPointer<QWidget> focus = focusWidget();
    // "c:\" names no folder here, so the dialog starts in the current directory, as it always did.
    const QString chosen =
        m_dialog->ShowOpen(this, QStringLiteral("Sample Code, Open anything"), QStringLiteral("c:\\"),
                           QStringLiteral("iNES Nintendo File (*.NES*)|*.NES*|All Files(*.*)|*.*"),
                           clsDialog::PathMustExist | clsDialog::FileMustExist);
    giveFocusBack(focus);
    if (chosen.isEmpty())
        return;
    openFile(chosen);
}

bool Form1::openFile(const QString& chosen)
{
    buildEditor();
    // Read into a copy: the layout changes only when the whole table was read and the user wants it.
    ScreenLayout loaded = m_document->layout();
    bool hasInesSignature = false;
    if (const LayoutResult read = ReadLayout(nativePath(chosen), loaded, hasInesSignature); !read) {
        message(QStringLiteral("Loading failed.\n\n") + fromCore(read.error()));
        return false;
    }
    RomImage image;
    if (const LayoutResult read = RomImage::read(nativePath(chosen), image); !read) {
        message(QStringLiteral("Loading failed.\n\n") + fromCore(read.error()));
        return false;
    }
    if (!hasInesSignature && !askLoadWithoutHeader(chosen))
        return false;
    m_romPath = chosen;
    m_asLoaded = image.fingerprint();
    m_document->replaceLayout(loaded);
    uncoverEditor();
    m_aboutPanel->backButton()->show();
    m_isLoaded = true;
    return true;
}

// A bare dump has every byte 16 bytes earlier: what the editor would show is off, and a save would write
// into the game's code. Cancel is the default, so that Return or Escape keeps everything as it was.
bool Form1::askLoadWithoutHeader(const QString& path)
{
    QMessageBox box(
        QMessageBox::NoIcon, QStringLiteral("Corvane"),
        QStringLiteral("\"%1\" has no iNES header: it does not begin with the bytes 4E 45 53 1A "
                       "(\"NES\" and 1A).\n\n"
                       "In a ROM image without the header the character select table lies 16 bytes "
                       "earlier, so the places and classes shown would be wrong, and saving would "
                       "write into other data of the game.\n\n"
                       "Load it anyway?")
            .arg(path),
        QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("headerQuestion"));
    QPushButton* load = box.addButton(QStringLiteral("Load anyway"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    const QPointer<QWidget> focus = focusWidget();
    box.exec();
    giveFocusBack(focus);
    return box.clickedButton() == load;
}

void Form1::Save()
{
    if (!m_isLoaded) {
        message(QStringLiteral("Click 'Load' first, please :)"));
        return;
    }
    if (const LayoutResult written = WriteLayout(nativePath(m_romPath), m_document->layout()); !written) {
        message(QStringLiteral("Saving failed.\n\n") + fromCore(written.error()));
        return;
    }
    m_document->undoStack()->setClean();
    message(QStringLiteral("File Succesfully Saved :D"));
}

void Form1::playInEmulator()
{
    if (!m_isLoaded) {
        message(QStringLiteral("Click 'Load' first, please :)"));
        return;
    }
    if (const QString failed = m_player->play(m_romPath, m_document->layout()); !failed.isEmpty())
        message(QStringLiteral("Playing failed.\n\n") + failed);
}

void Form1::chooseEmulator()
{
    const QString found = EmulatorChoice::firstKnownOnPath();
    EmulatorDialog dialog(this, found.isEmpty() ? QStringLiteral("none found") : found,
                          EmulatorChoice::RomPlaceholder);
    if (const auto chosen = EmulatorChoice::chosen()) {
        dialog.setProgram(chosen->program);
        dialog.setArguments(chosen->arguments);
    }
    const QPointer<QWidget> focus = focusWidget();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    giveFocusBack(focus);
    if (!accepted)
        return;
    if (dialog.program().isEmpty())
        EmulatorChoice::forget();
    else
        EmulatorChoice::choose({dialog.program(), dialog.arguments()});
}

void Form1::exportPatch()
{
    if (!m_isLoaded) {
        message(QStringLiteral("Click 'Load' first, please :)"));
        return;
    }
    if (!m_patchExporter)
        m_patchExporter = std::make_unique<PatchExporter>();
    const QPointer<QWidget> focus = focusWidget();
    const QString said = m_patchExporter->run(this, m_romPath, m_asLoaded, m_document->layout());
    giveFocusBack(focus);
    if (!said.isEmpty())
        message(said);
}

void Form1::About()
{
    buildEditor();
    if (m_aboutPanel->isVisible())
        return;
    m_focusBeforeAbout = focusWidget();
    setAboutShown(true);
}

void Form1::Back()
{
    buildEditor();
    uncoverEditor();
}

// Back to the editor as it was left, focus included. Before the first load no control of the editor
// ever had the focus: the canvas, where the editor's keyboard order begins, takes it then.
void Form1::uncoverEditor()
{
    if (m_aboutPanel->isHidden()) // also before the window is first shown, as a load from elsewhere may be
        return;
    setAboutShown(false);
    QWidget* focus = m_focusBeforeAbout && m_editor->isAncestorOf(m_focusBeforeAbout)
                         ? m_focusBeforeAbout.data()
                         : m_editor->canvas();
    focus->setFocus(Qt::OtherFocusReason);
    m_focusBeforeAbout = nullptr;
}

void Form1::setAboutShown(bool shown)
{
    if (m_editor)
        m_editor->setEnabled(!shown);
    m_aboutPanel->setVisible(shown);
}

void Form1::giveFocusBack(QWidget* widget)
{
    if (widget && widget->isVisibleTo(this) && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
    // Without a window manager nobody hands the activation back once the dialog has gone, and the keys
    // would reach no control at all.
    if (isVisible() && !isActiveWindow())
        activateWindow();
}

// The palette is the only writer of the selection; focus alone selects nothing.
void Form1::tileClicked(int index)
{
    m_document->setSelectedObject(index);
}

void Form1::message(const QString& text)
{
    const QPointer<QWidget> focus = focusWidget();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Corvane"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("message"));
    box.exec();
    giveFocusBack(focus);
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
    // The editor is built once the first frame is on the screen.
    if (!m_editor && !m_editorScheduled) {
        m_editorScheduled = true;
        AfterFirstFrame::run(this, [this] { buildEditor(); });
    }
}

// Closing ends the program at once, whatever its state; a tool window would not quit on its own.
void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::quit();
}

} // namespace corvane
