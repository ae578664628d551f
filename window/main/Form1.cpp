#include "Form1.h"

#include "AboutPanel.h"
#include "AccessibleFactory.h"
#include "AfterFirstFrame.h"
#include "ClassSelector.h"
#include "ColourPanel.h"
#include "EditKeys.h"
#include "EditorPanel.h"
#include "EmulatorChoice.h"
#include "EmulatorDialog.h"
#include "FileDrop.h"
#include "GamePreview.h"
#include "GameViewDocks.h"
#include "MessageBox.h"
#include "NamePanel.h"
#include "ObjectPlacement.h"
#include "PaletteTile.h"
#include "ReplacementQuestion.h"
#include "ScreenCanvas.h"
#include "clsDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QUndoStack>

namespace corvane {

namespace {

// "character 2", "characters 1 and 3", "characters 1, 2 and 4".
QString characterList(const std::vector<int>& characters)
{
    QStringList numbers;
    for (int k : characters)
        numbers << QString::number(k + 1);
    if (numbers.size() == 1)
        return QStringLiteral("character ") + numbers.constFirst();
    const QString last = numbers.takeLast();
    return QStringLiteral("characters ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           last;
}

// "the class palettes and the sprite palettes", as the core names the places.
QString placeList(const std::vector<std::string>& places)
{
    QStringList names;
    for (const std::string& place : places)
        names << QString::fromStdString(place);
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

// The layout starts where the game itself puts the objects; never seen, since the first load replaces
// every position. The class slots stay empty: nothing has been chosen yet.
Form1::Form1(QWidget* parent)
    : QMainWindow(parent), m_document(new LayoutDocument(FileSession::startLayout(), this)),
      m_session(new FileSession(*m_document, *this, this))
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

    setupFileActions();
    setupGameActions();

    // The history decides; the title only shows it.
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });

    m_aboutPanel = new AboutPanel(client);
    connect(m_aboutPanel->backButton(), &QPushButton::clicked, this, &Form1::Back);

    // Start-up: nothing is loaded, so the panel covers the editor and has no way back. The editor
    // beneath it is built once the window is on the screen (see showEvent).
    m_aboutPanel->backButton()->setVisible(isLoaded());
    setAboutShown(true);

    // A file dropped on the window is opened as a chosen one is.
    new FileDrop(
        *this, [this](const QByteArray& name) { openNativeFile(name); },
        [this](const QString& text) { message(text); });
}

// The menu bar's three commands, each a menu entry of its own.
void Form1::setupFileActions()
{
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
}

void Form1::setupGameActions()
{
    QMenu* game = gameMenu();
    m_previewAction = game->addAction(QStringLiteral("Preview"));
    m_previewAction->setObjectName(QStringLiteral("Preview"));
    m_previewAction->setCheckable(true);
    m_previewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(m_previewAction, &QAction::toggled, this, &Form1::setPreviewShown);
    QAction* play = game->addAction(QStringLiteral("Play in Emulator"), this, &Form1::playInEmulator);
    play->setObjectName(QStringLiteral("PlayInEmulator"));
    play->setShortcut(QKeySequence(Qt::Key_F5));
    QAction* choose = game->addAction(QStringLiteral("Choose Emulator\u2026"), this, &Form1::chooseEmulator);
    choose->setObjectName(QStringLiteral("ChooseEmulator"));
    QAction* chooseCore =
        game->addAction(QStringLiteral("Choose NES Core\u2026"), this, &Form1::chooseNesCore);
    chooseCore->setObjectName(QStringLiteral("ChooseNesCore"));
    game->addSeparator();
    QAction* exportPatch = game->addAction(QStringLiteral("Export Patch\u2026"), this, &Form1::exportPatch);
    exportPatch->setObjectName(QStringLiteral("ExportPatch"));
    exportPatch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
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
    // Disabled while covered, so that the keyboard cannot reach controls the user cannot see; and hidden
    // until it is first uncovered, since it shows nothing beside the panel: shown at start-up, it had all
    // its controls polished and laid out right after the first frame.
    const bool covered = m_aboutPanel->isVisibleTo(this);
    m_editor->setEnabled(!covered);
    m_editor->setVisible(!covered);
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
    if (!m_session->load(chosen))
        return false;
    uncoverEditor();
    m_aboutPanel->backButton()->show();
    return true;
}

const TableSnapshot& Form1::loadedTable() const
{
    static const TableSnapshot none;
    return m_document->game() ? m_document->game()->seen() : none;
}

// A name that is not valid UTF-8 has no exact QString: opened under the one Qt makes of it, it would
// reach another file (one whose name holds U+FFFD where the odd bytes are) or none.
bool Form1::openNativeFile(const QByteArray& name)
{
    const QString path = QFile::decodeName(name);
    if (QFile::encodeName(path) != name) {
        message(QStringLiteral("Loading failed.\n\n\"%1\" cannot be opened: its name is not valid UTF-8, so "
                               "Corvane cannot pass it on to the system exactly and would reach another "
                               "file, or none. Rename the file (for example with mv, completing its name "
                               "with the Tab key) and open it again.")
                    .arg(path));
        return false;
    }
    return openFile(path);
}

// The focus goes back where it was once the question is answered.
bool Form1::ask(const QString& name, const QString& text, const QString& yes)
{
    const QPointer<QWidget> focus = focusWidget();
    const bool chosen = MessageBox::ask(name, text, yes, this);
    giveFocusBack(focus);
    return chosen;
}

// A bare dump has every byte 16 bytes earlier: what the editor would show is off, and a save would write
// into the game's code.
bool Form1::loadWithoutHeader(const QString& path)
{
    return ask(QStringLiteral("headerQuestion"),
               QStringLiteral("\"%1\" has no iNES header: it does not begin with the bytes 4E 45 53 1A "
                              "(\"NES\" and 1A).\n\n"
                              "In a ROM image without the header the character select table lies 16 bytes "
                              "earlier, so the places and classes shown would be wrong, and saving would "
                              "write into other data of the game.\n\n"
                              "Load it anyway?")
                   .arg(path),
               QStringLiteral("Load anyway"));
}

// What Save found in the open file against what the session knows of it (as loaded, or as last saved):
// another file under the name, a file that lost its header, a table or another place another program
// changed. Each is asked about; any Cancel writes nothing.
bool Form1::saveDespite(const QString& path, const SaveFindings& findings, const TableSnapshot& known,
                        FileSession::Known since)
{
    const bool saved = since == FileSession::Known::AsLastSaved;
    if (findings.replaced) {
        const QString theKnownOne =
            saved ? QStringLiteral("the one last saved") : QStringLiteral("the one loaded");
        const QString table =
            findings.differingCharacters.empty()
                ? QStringLiteral("Its character select table holds the same bytes as %1.").arg(theKnownOne)
                : QStringLiteral("Its character select table differs from %1 in the bytes of %2.")
                      .arg(theKnownOne, characterList(findings.differingCharacters));
        const QString others =
            findings.differingPlaces.empty()
                ? QString()
                : QStringLiteral(" Of the other places Save writes, %1 hold other bytes than in %2.")
                      .arg(placeList(findings.differingPlaces), theKnownOne);
        if (!ask(QStringLiteral("replacedQuestion"),
                 QStringLiteral("\"%1\" was replaced since it was %2: the name now leads to another "
                                "file (another program put another file in its place, or changed a link).\n\n"
                                "%3%4\n\n"
                                "Save into this other file?")
                     .arg(path, saved ? QStringLiteral("last saved") : QStringLiteral("loaded"), table,
                          others),
                 QStringLiteral("Save into it")))
            return false;
    }
    if (findings.headerLost) {
        const QString asBefore = !known.hasInesSignature ? QString()
                                 : saved ? QStringLiteral(", as it did when it was last saved")
                                         : QStringLiteral(", as the file loaded did");
        if (!ask(QStringLiteral("saveHeaderQuestion"),
                 QStringLiteral("\"%1\" has no iNES header now: it does not begin with the bytes 4E 45 53 1A "
                                "(\"NES\" and 1A)%2.\n\n"
                                "In a ROM image without the header the character select table lies 16 "
                                "bytes earlier, so saving would write into other data of the game.\n\n"
                                "Save anyway?")
                     .arg(path, asBefore),
                 QStringLiteral("Save anyway")))
            return false;
    }
    if (findings.placesChanged()) {
        // Every place another program changed, the table's characters among them.
        QString changed = placeList(findings.differingPlaces);
        if (findings.tableChanged())
            changed = QStringLiteral("the bytes of %1 in the character select table, and %2")
                          .arg(characterList(findings.differingCharacters), changed);
        if (!ask(QStringLiteral("changedPlacesQuestion"),
                 QStringLiteral("In \"%1\", %2 changed since the file was loaded or last saved, most likely "
                                "by another program: those bytes are not what Corvane read or wrote.\n\n"
                                "Saving overwrites them with what the editor shows.\n\n"
                                "Overwrite them?")
                     .arg(path, changed),
                 QStringLiteral("Overwrite")))
            return false;
    } else if (findings.tableChanged()) {
        if (!ask(QStringLiteral("changedTableQuestion"),
                 QStringLiteral("The character select table in \"%1\" was changed since it was loaded or "
                                "last saved, most likely by another program: the bytes of %2 are not what "
                                "Corvane read or wrote.\n\n"
                                "Saving overwrites them with what the editor shows.\n\n"
                                "Overwrite them?")
                     .arg(path, characterList(findings.differingCharacters)),
                 QStringLiteral("Overwrite")))
            return false;
    }
    return true;
}

void Form1::Save()
{
    m_session->save();
}

void Form1::playInEmulator()
{
    m_session->play();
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
    dialog.setApply([&dialog](const QString& program, const QString& arguments) {
        return EmulatorChoice::chooseAsTyped(
            program, arguments, SystemCalls::real(),
            [&dialog](const QString& question) { return ReplacementQuestion::ask(&dialog, question); });
    });
    const QPointer<QWidget> focus = focusWidget();
    dialog.exec();
    giveFocusBack(focus);
}

void Form1::chooseNesCore()
{
    clsDialog dialog;
    const QPointer<QWidget> focus = focusWidget();
    const QString core =
        dialog.ShowOpen(this, QStringLiteral("Choose NES Core"), EmulatorChoice::chosenNesCore(),
                        QStringLiteral("libretro core (*.so)|*.so|All Files(*.*)|*.*"),
                        clsDialog::PathMustExist | clsDialog::FileMustExist);
    giveFocusBack(focus);
    if (core.isEmpty())
        return;
    const QString absolute = QFileInfo(core).absoluteFilePath();
    // The settings file is replaced as the emulator's choice replaces it, with the same questions.
    if (const QString failed = EmulatorChoice::chooseNesCore(
            absolute, SystemCalls::real(),
            [this](const QString& question) { return ReplacementQuestion::ask(this, question); });
        !failed.isEmpty()) {
        MessageBox::tell(
            QStringLiteral("The core could not be kept: the game's frame goes on with the one before.\n\n") +
                failed,
            this);
        return;
    }
    if (m_preview)
        m_preview->setNesCore(absolute);
}

void Form1::exportPatch()
{
    const QPointer<QWidget> focus = focusWidget();
    m_session->exportPatch();
    giveFocusBack(focus);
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
    const bool inView =
        m_preview && m_preview->isVisibleTo(this) && m_preview->isAncestorOf(m_focusBeforeAbout);
    QWidget* focus = m_focusBeforeAbout && (m_editor->isAncestorOf(m_focusBeforeAbout) || inView)
                         ? m_focusBeforeAbout.data()
                         : m_editor->canvas();
    focus->setFocus(Qt::OtherFocusReason);
    m_focusBeforeAbout = nullptr;
}

void Form1::setAboutShown(bool shown)
{
    if (m_editor) {
        m_editor->setEnabled(!shown);
        if (!shown)
            m_editor->show();
    }
    m_aboutPanel->setVisible(shown);
    showPreviewIfUncovered();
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

void Form1::openPreview()
{
    m_previewAction->setChecked(true);
}

void Form1::setPreviewShown(bool shown)
{
    if (m_previewAction->isChecked() != shown) {
        m_previewAction->setChecked(shown); // comes back here through toggled
        return;
    }
    if (shown)
        buildPreview();
    showPreviewIfUncovered();
}

// Built the first time it is asked for: a window that never shows the preview pays nothing for it.
void Form1::buildPreview()
{
    if (m_preview)
        return;
    buildEditor();
    m_preview = new GamePreview(*m_document, nullptr);
    m_preview->setOverscanShown(m_editor->overscanShown());
    connect(m_editor, &EditorPanel::overscanToggled, m_preview, &GamePreview::setOverscanShown);
    // Undo and redo work from the view as from the editor; the Game menu's keys are the window's anyway.
    for (const QString& name : {QStringLiteral("undo"), QStringLiteral("redo")})
        if (auto* action = m_editor->findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
            m_preview->addAction(action);
    if (const QString core = EmulatorChoice::chosenNesCore(); !core.isEmpty())
        m_preview->setNesCore(core);
    // The default names, in the ROM's own letters and font, both read from the document's game.
    m_names = new NamePanel(*m_document, nullptr);
    connect(m_names, &NamePanel::nameEdited, m_document, &LayoutDocument::rename);
    // The second view to edit on: the same placement, document and history as the canvas.
    connect(m_preview, &GamePreview::objectGrabbed, m_placement, &ObjectPlacement::grab);
    connect(m_preview, &GamePreview::grabDragged, m_placement, &ObjectPlacement::dragGrabbed);
    connect(m_preview, &GamePreview::arrowPressed, m_placement, &ObjectPlacement::step);

    // The colours, the classes drawn from the document's graphics, which follow the colours as set.
    m_colours = new ColourPanel(*m_document, nullptr);

    m_docks = new GameViewDocks(*this, *m_preview, *m_names, *m_colours);
    connect(m_docks, &GameViewDocks::closed, this, [this] { setPreviewShown(false); });
}

PreviewDock* Form1::previewDock() const
{
    return m_docks ? m_docks->previewDock() : nullptr;
}

QDockWidget* Form1::namesDock() const
{
    return m_docks ? m_docks->namesDock() : nullptr;
}

QDockWidget* Form1::coloursDock() const
{
    return m_docks ? m_docks->coloursDock() : nullptr;
}

void Form1::showPreviewIfUncovered()
{
    if (m_docks)
        m_docks->setShown(m_previewAction->isChecked() && m_aboutPanel->isHidden());
}

void Form1::message(const QString& text)
{
    const QPointer<QWidget> focus = focusWidget();
    MessageBox::tell(text, this);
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
