#pragma once

#include "ColourSlot.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QToolButton;

namespace corvane {

class ColourPicker;
class LayoutDocument;

// The screen's colours as the ROM keeps them, to set: each class drawn in sprite palettes 0 and 1 to
// choose the one it wears (here and in the menus, and in battle, together or apart), the four sprite
// palettes and the backdrop, and the boxes' three colours, as swatches that open the picker of the 64
// colours. It shows the document's colours, the classes drawn from the document's graphics (their numbers
// where the preview cannot draw the ROM), and follows their changes and each Load; what the user picks
// goes to the document, each pick one step.
class ColourPanel : public QWidget
{
    Q_OBJECT

public:
    ColourPanel(LayoutDocument& document, QWidget* parent);
    ~ColourPanel() override;

    // Class `cls` drawn in palette `palette`, here (and in the menus) or in battle.
    QToolButton* paletteButton(int cls, int palette, bool battle = false) const;
    // Checked while a class's two palettes are set apart.
    QToolButton* apartButton(int cls) const { return m_apart[std::size_t(cls)]; }
    QToolButton* swatch(ColourSlot slot) const { return m_swatches[std::size_t(slot.index())]; }
    QLabel* statusLabel() const { return m_status; }
    ColourPicker* picker() const;
    void openPicker(ColourSlot slot);

private:
    void showColours();
    QToolButton* makeSwatch(ColourSlot slot);

    LayoutDocument& m_document;
    // Per class: palettes 0 and 1 here, then in battle.
    std::array<std::array<QToolButton*, 4>, ColourSlot::ClassCount> m_palettes{};
    // What each button and swatch shows, so that a Load that changes nothing there repaints none of them.
    std::array<std::array<QImage, 4>, ColourSlot::ClassCount> m_figures;
    std::array<QColor, ColourSlot::Count> m_swatchColours;
    std::array<QToolButton*, ColourSlot::ClassCount> m_apart{};
    std::array<QToolButton*, ColourSlot::Count> m_swatches{};
    QLabel* m_status;
    QLabel* m_notes;
    QPointer<ColourPicker> m_picker;
};

} // namespace corvane
