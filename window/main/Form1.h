#pragma once

#include "FileSession.h"
#include "LayoutDocument.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QDockWidget;
class QMenu;

namespace corvane {

class AboutPanel;
class ClassSelector;
class ColourPanel;
class clsDialog;
class EditorPanel;
class GamePreview;
class GameViewDocks;
class NamePanel;
class ObjectPlacement;
class PaletteTile;
class Player;
class PreviewDock;
class ScreenCanvas;

// The editor's one window: the menus, the panels, the focus and the messages. It owns the layout document
// (the layout, its selection and history), the file session (the loaded file and the commands on it) and
// the file dialog, and wires them to the views; it asks the session's questions in its own words. It
// takes back and redoes steps with the editor's keys wherever the focus is in the editor. Its title
// carries the modified mark while the layout differs from the one last loaded or saved.
class Form1 : public QMainWindow, private FileSession::User
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 440;
    static constexpr int ClientHeight = 337;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The program-wide state, read by the views and the tests.
    LayoutDocument* document() const { return m_document; }
    const ScreenLayout& screenLayout() const { return m_document->layout(); }
    FileSession* session() const { return m_session; }
    const QString& romPath() const { return m_session->path(); }
    bool isLoaded() const { return m_session->isLoaded(); }
    const clsDialog* fileDialog() const { return m_dialog.get(); }
    // What the last Load saw of its file: which file it was, the table's 64 bytes as read, the signature.
    // A Save does not change it.
    const TableSnapshot& loadedTable() const;
    // The emulators that Play started and that still run.
    Player* player() const { return m_session->player(); }

    AboutPanel* aboutPanel() const { return m_aboutPanel; }
    // Everything the About panel covers; built once the window is first on the screen, or by the first
    // command that needs it. Null before that.
    EditorPanel* editor() const { return m_editor; }
    ScreenCanvas* canvas() const;
    PaletteTile* tile(int index) const;
    ClassSelector* selector(int character) const;

    // The commands, as the menu runs them.
    void Load();
    void Save();
    void About();
    void Back();
    // The Game menu's commands. Preview: the game's own drawing of the screen, a second view to edit
    // the layout on, docked on the right of the editor (Game > Preview ticked); hidden while the About
    // panel covers the editor.
    void openPreview();
    void setPreviewShown(bool shown);
    GamePreview* preview() const { return m_preview; }
    NamePanel* namePanel() const { return m_names; }
    ColourPanel* colourPanel() const { return m_colours; }
    PreviewDock* previewDock() const;
    // The default names, under the editor while the view is shown.
    QDockWidget* namesDock() const;
    QDockWidget* coloursDock() const;
    void playInEmulator();
    void chooseEmulator();
    // Game > Choose NES Core: the libretro core the game's own frame runs, kept in the settings file.
    void chooseNesCore();
    void exportPatch();
    // Load without the dialog: the same reading, checks, messages and question (a file without an iNES
    // header) for a path from anywhere else. False when the file was refused or the user cancelled; then
    // nothing changed.
    bool openFile(const QString& path);
    // The same for a name as the system has it, from the command line or a drop: opened only when Qt's
    // file-name conversion gives these bytes back exactly; otherwise refused with a message.
    bool openNativeFile(const QByteArray& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupFileActions();
    void setupGameActions();
    void buildEditor();
    QMenu* gameMenu();
    void tileClicked(int index);
    void setAboutShown(bool shown);
    void buildPreview();
    void showPreviewIfUncovered();
    void uncoverEditor();
    void message(const QString& text);
    bool ask(const QString& name, const QString& text, const QString& yes);
    // The session's questions and messages.
    bool loadWithoutHeader(const QString& path) override;
    bool saveDespite(const QString& path, const SaveFindings& findings, const TableSnapshot& known,
                     FileSession::Known since) override;
    void tell(const QString& text) override { message(text); }
    QWidget* dialogOwner() override { return this; }
    // A command leaves the focus where it found it; dialogs and message boxes take it away meanwhile.
    void giveFocusBack(QWidget* widget);

    LayoutDocument* m_document;
    FileSession* m_session;
    std::unique_ptr<clsDialog> m_dialog;

    EditorPanel* m_editor = nullptr;
    AboutPanel* m_aboutPanel = nullptr;
    ObjectPlacement* m_placement = nullptr;
    GamePreview* m_preview = nullptr;
    NamePanel* m_names = nullptr;
    ColourPanel* m_colours = nullptr;
    GameViewDocks* m_docks = nullptr;
    QAction* m_previewAction = nullptr;
    QPointer<QWidget> m_focusBeforeAbout;
    bool m_centred = false;
    bool m_editorScheduled = false;
};

} // namespace corvane
