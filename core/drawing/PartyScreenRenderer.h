#pragma once

#include "CharacterSelectTable.h"
#include "Compositor.h"
#include "PreviewFrame.h"
#include "RomGraphics.h"
#include "SpriteList.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// Draws the character select screen the way the game draws it, from one ROM's graphics: the game's
// drawing of the nametable (NametableDrawing), its sprites and the eight a line the hardware keeps
// (SpriteList), composed as the console composes them (Compositor). It keeps its frame and what it was
// drawn from, so that the next drawing composes only what can have changed; the picture depends on
// nothing but the graphics, the table and the cursor's character. The graphics must outlive it.
class PartyScreenRenderer
{
public:
    using TableView = std::span<const std::uint8_t, CharacterSelectTable::Size>;
    static constexpr int NoCursor = -1;

    // The part of the picture that was composed again, in game pixels (inclusive); empty when
    // right < left.
    struct Changed
    {
        int left = PreviewFrame::Width, top = PreviewFrame::Height, right = -1, bottom = -1;
        bool empty() const { return right < left; }
    };

    explicit PartyScreenRenderer(const RomGraphics& graphics);

    // The whole screen drawn anew from `table`, with the cursor of `cursorCharacter` (NoCursor: none).
    const PreviewFrame& render(TableView table, int cursorCharacter);
    // The same drawing, composing only the pixels that can differ from the frame drawn last (all of them
    // the first time): what a drag step costs. The frame then equals what render() would make.
    Changed update(TableView table, int cursorCharacter);
    const PreviewFrame& frame() const { return m_frame; }

private:
    Changed draw(TableView table, int cursorCharacter, bool whole);

    const RomGraphics& m_graphics;
    Compositor m_compositor;
    SpriteList m_sprites;
    PreviewFrame m_frame;
    // The frame's background alone, made again only where the nametable changed.
    Compositor::Background m_background;
    Compositor::SpriteLooks m_looks;
    // What the nametable was last drawn from (the table with its sprite and cursor places left out), and
    // the warnings that drawing gave: a step that moves only sprites keeps both.
    TableBytes m_drawnFrom{};
    std::vector<std::string> m_nametableWarnings;
    bool m_drawn = false;
};

} // namespace corvane
