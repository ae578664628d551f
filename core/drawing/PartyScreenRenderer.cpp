#include "PartyScreenRenderer.h"

#include "NametableDrawing.h"
#include "PreviewWarnings.h"

#include <algorithm>
#include <bit>

namespace corvane {

namespace {

constexpr int ShownCells = 0x400;     // the shown nametable: tiles, then the colour table
constexpr int AttributeCells = 0x3C0; // its cells of tiles

using Nametable = std::array<std::uint8_t, ShownCells>;

// What the nametable is drawn from: every byte of the table but the sprites' and the cursors' places.
TableBytes nametableSource(PartyScreenRenderer::TableView table)
{
    TableBytes source;
    std::copy(table.begin(), table.end(), source.begin());
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c)
        for (const int offset : {CharacterRecord::SpriteX, CharacterRecord::CursorX}) {
            source[std::size_t(c * CharacterSelectTable::RecordSize + offset)] = 0;
            source[std::size_t(c * CharacterSelectTable::RecordSize + offset + 1)] = 0;
        }
    return source;
}

// The pixels a drawing step must compose again, as one run of columns a line. Only the lines from
// `first` to `last` are ever set: a drag step marks some twenty-five of the 240.
struct ChangedLines
{
    // The rectangle from (x0, y0) to (x1, y1), inclusive, clipped to the screen.
    void mark(int x0, int y0, int x1, int y1)
    {
        y0 = std::max(0, y0);
        y1 = std::min(PreviewFrame::Height - 1, y1);
        if (y0 > y1)
            return; // below the screen
        // The lines the marks now reach for the first time start empty.
        if (last < 0) {
            clear(y0, y1);
            first = y0;
            last = y1;
        } else {
            clear(y0, first - 1);
            clear(last + 1, y1);
            first = std::min(first, y0);
            last = std::max(last, y1);
        }
        for (int y = y0; y <= y1; ++y) {
            from[std::size_t(y)] = std::min(from[std::size_t(y)], std::max(0, x0));
            to[std::size_t(y)] = std::max(to[std::size_t(y)], std::min(PreviewFrame::Width - 1, x1));
        }
    }

    void clear(int y0, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            from[std::size_t(y)] = PreviewFrame::Width;
            to[std::size_t(y)] = -1;
        }
    }

    // Left uninitialised but for the lines from `first` to `last`.
    std::array<int, PreviewFrame::Height> from, to;
    int first = PreviewFrame::Height, last = -1; // the lines that hold marks
};

// A cell whose tile changed; a colour byte: four 16 x 16 areas.
void markChangedCells(ChangedLines& lines, const Nametable& before,
                      std::span<const std::uint8_t, ShownCells> after)
{
    for (int i = 0; i < ShownCells; ++i) {
        if (after[std::size_t(i)] == before[std::size_t(i)])
            continue;
        if (i < AttributeCells) {
            lines.mark((i % 32) * 8, (i / 32) * 8, (i % 32) * 8 + 7, (i / 32) * 8 + 7);
        } else {
            const int a = i - AttributeCells;
            lines.mark((a % 8) * 32, (a / 8) * 32, (a % 8) * 32 + 31, (a / 8) * 32 + 31);
        }
    }
}

// A sprite that changed: its old and new place; and where a line holds more than eight sprites, before or
// after, the change can alter which of them the line keeps. `sprites` is the list as built now, of the
// sprites `after`; `anyCrowded` says whether any line held more than eight before or after (most steps
// find none, and then none can be crowded).
void markChangedSprites(ChangedLines& lines, const SpriteList::Sprites& before,
                        const SpriteList::Sprites& after, const SpriteList& sprites, bool anyCrowded)
{
    std::array<bool, PreviewFrame::Height> touched;
    if (anyCrowded)
        touched.fill(false);
    auto markSprite = [&](const PreviewFrame::Sprite& s) {
        lines.mark(s.x, s.y + 1, s.x + 7, s.y + 8);
        for (int y = s.y + 1; anyCrowded && y <= std::min(s.y + 8, PreviewFrame::Height - 1); ++y)
            touched[std::size_t(y)] = true;
    };
    for (SpriteList::LineSet k = sprites.changed(); k != 0; k &= k - 1) {
        const auto s = std::size_t(std::countr_zero(k));
        markSprite(before[s]);
        markSprite(after[s]);
    }
    if (!anyCrowded)
        return;
    // On a line a changed sprite touches, the sprites kept before and after are compared, and those kept
    // only once are composed again: on a crowded line they can be others than the changed ones.
    for (int y = lines.first; y <= lines.last; ++y) {
        if (!touched[std::size_t(y)])
            continue;
        const SpriteList::LineSet was = SpriteList::firstEight(SpriteList::on(before, y));
        const SpriteList::LineSet now = sprites.shownOn(y);
        for (SpriteList::LineSet k = was & ~now; k != 0; k &= k - 1) {
            const int x = before[std::size_t(std::countr_zero(k))].x;
            lines.mark(x, y, x + 7, y);
        }
        for (SpriteList::LineSet k = now & ~was; k != 0; k &= k - 1) {
            const int x = after[std::size_t(std::countr_zero(k))].x;
            lines.mark(x, y, x + 7, y);
        }
    }
}

} // namespace

PartyScreenRenderer::PartyScreenRenderer(const RomGraphics& graphics)
    : m_graphics(graphics), m_compositor(graphics)
{
    // Which pixels of each background tile are not colour 0: what objectAt() needs of the graphics.
    for (std::size_t tile = 0; tile < 256; ++tile)
        for (std::size_t row = 0; row < 8; ++row)
            m_frame.backgroundInk[tile * 8 + row] =
                std::uint8_t(graphics.chr[tile * 16 + row] | graphics.chr[tile * 16 + 8 + row]);
}

const PreviewFrame& PartyScreenRenderer::render(TableView table, int cursorCharacter)
{
    draw(table, cursorCharacter, true);
    return m_frame;
}

PartyScreenRenderer::Changed PartyScreenRenderer::update(TableView table, int cursorCharacter)
{
    return draw(table, cursorCharacter, !m_drawn);
}

PartyScreenRenderer::Changed PartyScreenRenderer::draw(TableView table, int cursorCharacter, bool whole)
{
    const TableBytes drawnFrom = nametableSource(table);
    const bool redrawNametable = whole || drawnFrom != m_drawnFrom;
    Nametable oldNametable;
    if (redrawNametable) {
        std::copy_n(m_frame.nametable.begin(), ShownCells, oldNametable.begin());
        PreviewWarnings warnings;
        NametableDrawing(m_graphics, table, m_frame, warnings).draw();
        m_nametableWarnings = warnings.lines();
        m_drawnFrom = drawnFrom;
    }
    const SpriteList::Sprites oldSprites = m_frame.sprites;
    const bool wasCrowded = m_sprites.crowded();
    PreviewWarnings spriteWarnings;
    m_sprites.build(m_graphics, table, cursorCharacter, spriteWarnings);
    m_frame.sprites = m_sprites.sprites();
    m_frame.spriteOwner = m_sprites.owners();

    const bool tilesChanged =
        whole ||
        (redrawNametable && !std::equal(oldNametable.begin(), oldNametable.end(), m_frame.nametable.begin()));
    ChangedLines lines;
    if (whole) {
        lines.mark(0, 0, PreviewFrame::Width - 1, PreviewFrame::Height - 1);
    } else {
        if (tilesChanged)
            markChangedCells(lines, oldNametable, std::span(m_frame.nametable).first<ShownCells>());
        markChangedSprites(lines, oldSprites, m_frame.sprites, m_sprites, wasCrowded || m_sprites.crowded());
    }
    if (tilesChanged)
        for (int y = lines.first; y <= lines.last; ++y)
            if (lines.to[std::size_t(y)] >= 0)
                m_compositor.composeBackground(m_frame, m_background, y, lines.from[std::size_t(y)],
                                               lines.to[std::size_t(y)]);
    m_compositor.updateLooks(m_frame, m_sprites.changed(), m_looks);
    const Compositor::Area area = Compositor::composeLines(
        m_frame, m_sprites, m_background, m_looks, lines.first, lines.last, lines.from, lines.to, !whole);
    const Changed changed{area.left, area.top, area.right, area.bottom};

    // The background is looked at again only when a tile or a colour byte changed.
    if (tilesChanged)
        NametableDrawing::lookAtBackground(m_graphics, m_frame);
    PreviewWarnings background;
    NametableDrawing::warnOfBackground(m_graphics, m_frame, background);
    m_frame.warnings = m_nametableWarnings;
    for (std::string& line : spriteWarnings.lines())
        m_frame.warnings.push_back(std::move(line));
    if (std::string dropped = m_sprites.droppedWarning(); !dropped.empty())
        m_frame.warnings.push_back(std::move(dropped));
    for (std::string& line : background.lines())
        m_frame.warnings.push_back(std::move(line));
    m_drawn = true;
    return changed;
}

} // namespace corvane
