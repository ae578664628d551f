#pragma once

#include "ScreenLayout.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;

namespace corvane {

class AboutPanel;
class ClassSelector;
class clsDialog;
class ObjectPlacement;
class PaletteTile;
class ReadoutBox;
class ScreenCanvas;

// The editor's one window. It owns the program's state (the layout, the loaded file's path, whether a
// file was loaded, the selected object and the file dialog) and the commands Load, Save and About.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 440;
    static constexpr int ClientHeight = 337;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The program-wide state, read by the views and the tests.
    const ScreenLayout& screenLayout() const { return m_layout; }
    const QString& romPath() const { return m_romPath; }
    bool isLoaded() const { return m_isLoaded; }
    qint16 selectedObject() const { return m_selectedObject; }
    const clsDialog* fileDialog() const { return m_dialog.get(); }

    AboutPanel* aboutPanel() const { return m_aboutPanel; }
    // The editor beneath the About panel is built after the first frame, or when first needed.
    ScreenCanvas* canvas()
    {
        ensureEditor();
        return m_canvas;
    }
    PaletteTile* tile(int index)
    {
        ensureEditor();
        return m_tiles[index];
    }
    ClassSelector* selector(int character)
    {
        ensureEditor();
        return m_selectors[character];
    }

    // The commands, as the menu runs them.
    void Load();
    void Save();
    void About();
    void Back();
    // Load without the dialog: the same reading, checks, messages and question (a file without an iNES
    // header) for a path from anywhere else. False when the file was refused or the user cancelled; then
    // nothing changed.
    bool openFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ensureEditor();
    QGroupBox* buildMiscFrame(QWidget* parent);
    QGroupBox* buildOtherObjectsFrame(QWidget* parent);
    QGroupBox* buildCharactersFrame(QWidget* parent);
    void buildFocusOrder();
    void tileClicked(int index);
    void toggleView();
    void showLayoutInViews();
    void setAboutShown(bool shown);
    void message(const QString& text);
    bool askLoadWithoutHeader(const QString& path);

    ScreenLayout m_layout;
    QString m_romPath;
    bool m_isLoaded = false;
    qint16 m_selectedObject = 0;
    std::unique_ptr<clsDialog> m_dialog;

    QWidget* m_editor = nullptr;
    ScreenCanvas* m_canvas = nullptr;
    AboutPanel* m_aboutPanel = nullptr;
    QPushButton* m_viewButton = nullptr;
    ReadoutBox* m_textX = nullptr;
    ReadoutBox* m_textY = nullptr;
    ObjectPlacement* m_placement = nullptr;
    std::array<PaletteTile*, 20> m_tiles{};
    std::array<ClassSelector*, 4> m_selectors{};
    QPointer<QWidget> m_focusBeforeAbout;
    bool m_centred = false;
    bool m_editorScheduled = false;
};

} // namespace corvane
