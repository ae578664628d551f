#pragma once

#include "CharacterSelectTable.h"
#include "PreviewFrame.h"
#include "PreviewWarnings.h"
#include "RomGraphics.h"

#include <cstdint>
#include <span>

namespace corvane {

// The game's drawing of the screen's background, as its code writes video memory: the nametable cleared,
// the four boxes (rows written through the PPU's own address step, so a row past column 31 goes on in
// the next row), then each character's class title and name (text steps its address in the low byte
// only, so past column 31 of the last row of a 256-byte page it goes on at that page's first row), with
// the warnings of what the game does there. Writes the frame's nametable and each cell's owner.
class NametableDrawing
{
public:
    // How long a text runs before the preview stops it, and how deep item names may name items.
    static constexpr int TextSteps = 4096;
    static constexpr int TextDepth = 4;

    NametableDrawing(const RomGraphics& graphics,
                     std::span<const std::uint8_t, CharacterSelectTable::Size> table, PreviewFrame& frame,
                     PreviewWarnings& warnings);

    void draw();

    // Whether the background shows colours the game leaves unset or tiles it cannot know, and the
    // warnings of it: from the nametable alone.
    static void lookAtBackground(const RomGraphics& graphics, PreviewFrame& frame);
    static void warnOfBackground(const RomGraphics& graphics, const PreviewFrame& frame,
                                 PreviewWarnings& warnings);

private:
    // What one object's drawing did that the user should hear of; the pages are bits 0-3.
    struct Trouble
    {
        bool runsPastEdge = false;
        int pastPageEnd = 0;
        int pairAtPageEnd = 0;
        bool colourTable = false;
        bool hiddenNametable = false;
        bool outsideNametable = false;
    };
    // Where a text goes on, and whether its last tile was the last of a row, so that the next tile wraps.
    struct TextPlace
    {
        int address = 0;
        int startColumn = 0;
        enum class Edge
        {
            None,
            Row,
            PageEnd,
        } edge = Edge::None;
        int page = 0;
    };

    std::uint8_t field(int character, int offset) const;
    bool rowStart(int object, int x, int y, int& address);
    void put(int address, std::uint8_t tile, int object, Trouble& trouble);
    void report(int object, const Trouble& trouble);

    void drawBox(int character);
    void drawTitle(int character);
    void drawName(int character);
    void drawString(int object, int x, int y, std::span<const std::uint8_t> text);
    bool interpret(int object, std::span<const std::uint8_t> text, TextPlace& place, Trouble& trouble,
                   int depth, int& steps);
    bool drawItem(int object, std::uint8_t id, TextPlace& place, Trouble& trouble, int depth, int& steps);
    void textTile(int object, std::uint8_t tile, TextPlace& place, Trouble& trouble);
    void pairTiles(int object, std::uint8_t first, std::uint8_t second, TextPlace& place, Trouble& trouble);
    void wrapBefore(TextPlace& place, Trouble& trouble);
    static void noteEdge(int written, TextPlace& place);

    const RomGraphics& m_graphics;
    std::span<const std::uint8_t, CharacterSelectTable::Size> m_table;
    PreviewFrame& m_frame;
    PreviewWarnings& m_warnings;
};

} // namespace corvane
