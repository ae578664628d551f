#pragma once

#include "LayoutDocument.h"
#include "RomImage.h"
#include "TableSnapshot.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QMenu;

namespace corvane {

class AboutPanel;
class ClassSelector;
class clsDialog;
class EditorPanel;
class GamePreview;
class LoadedRom;
class ObjectPlacement;
class PaletteTile;
class PatchExporter;
class Player;
class ScreenCanvas;

// The editor's one window. It owns the program's state (the layout document with its selection and
// history, the loaded file's path, whether a file was loaded, and the file dialog) and the commands Load,
// Save and About and those of the Game menu, and it takes back and redoes steps with the editor's keys
// wherever the focus is in the editor. Its title carries the modified mark while the layout differs from
// the one last loaded or saved.
class Form1 : public QMainWindow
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
    const QString& romPath() const { return m_romPath; }
    bool isLoaded() const { return m_isLoaded; }
    const clsDialog* fileDialog() const { return m_dialog.get(); }
    // What the last Load saw of its file: which file it was, the table's 64 bytes as read, the signature.
    // A Save does not change it.
    const TableSnapshot& loadedTable() const { return m_loadedTable; }
    // The emulators that Play started and that still run.
    Player* player() const { return m_player; }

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
    // The Game menu's commands. Preview: the game's own drawing of the screen, in a tool window beside
    // the editor.
    void openPreview();
    GamePreview* preview() const { return m_preview; }
    void playInEmulator();
    void chooseEmulator();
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
    void buildEditor();
    QMenu* gameMenu();
    void tileClicked(int index);
    void setAboutShown(bool shown);
    void uncoverEditor();
    void message(const QString& text);
    bool ask(const QString& name, const QString& text, const QString& yes);
    bool askLoadWithoutHeader(const QString& path);
    bool askBeforeSaving(const TableSnapshot& now);
    // A command leaves the focus where it found it; dialogs and message boxes take it away meanwhile.
    void giveFocusBack(QWidget* widget);

    LayoutDocument* m_document;
    QString m_romPath;
    bool m_isLoaded = false;
    TableSnapshot m_loadedTable;
    // What the file is known to hold: as loaded, or as the last Save wrote it.
    TableSnapshot m_fileTable;
    std::unique_ptr<clsDialog> m_dialog;
    // The loaded file as it was when loaded, which an exported patch applies to; empty, with the reason,
    // when it could not be taken whole.
    std::optional<RomImage::Fingerprint> m_asLoaded;
    QString m_asLoadedProblem;
    std::unique_ptr<LoadedRom> m_rom;
    Player* m_player = nullptr;
    std::unique_ptr<PatchExporter> m_patchExporter;

    EditorPanel* m_editor = nullptr;
    AboutPanel* m_aboutPanel = nullptr;
    ObjectPlacement* m_placement = nullptr;
    GamePreview* m_preview = nullptr;
    QPointer<QWidget> m_focusBeforeAbout;
    bool m_centred = false;
    bool m_editorScheduled = false;
};

} // namespace corvane
