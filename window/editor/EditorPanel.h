#pragma once

#include "CharacterClass.h"
#include "LayoutDocument.h"

#include <QWidget>

#include <array>

class QGroupBox;
class QPushButton;

namespace corvane {

class ClassSelector;
class PaletteTile;
class ReadoutBox;
class ScreenCanvas;

// Everything the About panel covers: the canvas, the "Misc." frame with the view switch and the
// readouts, and the palette and selector frames "Other Objects" and "Characters". It builds and places
// its controls and chains their keyboard order; the window's state and commands stay with Form1, which
// hears of the user's choices through the signals. The canvas, the tiles, the readouts and the selectors
// show the document and follow its changes; nothing here changes it.
class EditorPanel : public QWidget
{
    Q_OBJECT

public:
    EditorPanel(const LayoutDocument& document, QWidget* parent);

    ScreenCanvas* canvas() const { return m_canvas; }
    PaletteTile* tile(int index) const { return m_tiles[index]; }
    ClassSelector* selector(int character) const { return m_selectors[character]; }
    ReadoutBox* readoutX() const { return m_textX; }
    ReadoutBox* readoutY() const { return m_textY; }

    // Chains the keyboard order through the editor's controls and on through `tail` (the About panel's
    // controls), and from there back to the canvas.
    void chainFocus(const QList<QWidget*>& tail);
    // The view switch's state: true for "(NTSC)", as overscanToggled says.
    bool overscanShown() const;

Q_SIGNALS:
    void tileClicked(int index);
    // What the user did in a class selector (see ClassSelector).
    void classChosen(int character, CharacterClass chosen);
    void classTextEdited(int character, const QString& text);
    // The view switch: true for "(NTSC)", whose bars cover the rows an NTSC television does not show.
    void overscanToggled(bool shown);

private:
    QGroupBox* buildMiscFrame();
    QGroupBox* buildOtherObjectsFrame();
    QGroupBox* buildCharactersFrame();
    void toggleView();
    void showSelection(int object);
    void showPositionOf(int object, LayoutDocument::PositionChange why);
    void showClassOf(int character);
    void showLoadedClasses();

    const LayoutDocument& m_document;

    ScreenCanvas* m_canvas = nullptr;
    QPushButton* m_viewButton = nullptr;
    ReadoutBox* m_textX = nullptr;
    ReadoutBox* m_textY = nullptr;
    std::array<PaletteTile*, ScreenObject::Count> m_tiles{};
    std::array<ClassSelector*, CharacterSelectTable::RecordCount> m_selectors{};
};

} // namespace corvane
