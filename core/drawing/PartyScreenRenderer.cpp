#include "PartyScreenRenderer.h"

#include "NametableDrawing.h"
#include "PreviewWarnings.h"

#include <algorithm>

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

// The pixels a drawing step must compose again, as one run of columns a line.
struct ChangedLines
{
    ChangedLines()
    {
        from.fill(PreviewFrame::Width);
        to.fill(-1);
    }

    // The rectangle from (x0, y0) to (x1, y1), inclusive, clipped to the screen.
    void mark(int x0, int y0, int x1, int y1)
    {
        y0 = std::max(0, y0);
        y1 = std::min(PreviewFrame::Height - 1, y1);
        first = std::min(first, y0);
        last = std::max(last, y1);
        for (int y = y0; y <= y1; ++y) {
            from[std::size_t(y)] = std::min(from[std::size_t(y)], std::max(0, x0));
            to[std::size_t(y)] = std::max(to[std::size_t(y)], std::min(PreviewFrame::Width - 1, x1));
        }
    }

    // Filled by the constructor: left uninitialised by the declaration, which a drag step would pay for.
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
    std::array<int, PreviewFrame::Height> crowded;
    if (anyCrowded) {
        // The counts before the change: today's, less the changed sprites' new lines, plus their old.
        std::array<int, PreviewFrame::Height> counted{};
        for (int y = 0; y < PreviewFrame::Height; ++y)
            counted[std::size_t(y)] = sprites.countOn(y);
        auto count = [&](const PreviewFrame::Sprite& s, int by) {
            for (int y = s.y + 1; y <= s.y + 8 && y < PreviewFrame::Height; ++y)
                counted[std::size_t(y)] += by;
        };
        for (std::size_t k = 0; k < before.size(); ++k)
            if (before[k].y != after[k].y) {
                count(before[k], 1);
                count(after[k], -1);
            }
        for (int y = 0; y < PreviewFrame::Height; ++y)
            crowded[std::size_t(y)] = std::max(counted[std::size_t(y)], sprites.countOn(y));
    }
    // A crowded line that a changed sprite touches can also show or drop others: there the sprites kept
    // before and after are compared, and those kept only once are composed again.
    std::array<bool, PreviewFrame::Height> recount{};
    auto markSprite = [&](const PreviewFrame::Sprite& s) {
        for (int y = s.y + 1; y <= std::min(s.y + 8, PreviewFrame::Height - 1); ++y) {
            lines.mark(s.x, y, s.x + 7, y);
            if (anyCrowded && crowded[std::size_t(y)] > SpriteList::SpritesPerLine)
                recount[std::size_t(y)] = true;
        }
    };
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (before[k] == after[k])
            continue;
        markSprite(before[k]);
        markSprite(after[k]);
    }
    for (int y = lines.first; y <= lines.last; ++y) {
        if (!recount[std::size_t(y)])
            continue;
        SpriteList::Shown shownBefore{};
        const auto beforeBegin = shownBefore.begin();
        const auto beforeEnd = beforeBegin + SpriteList::shownOn(before, y, shownBefore);
        const std::span<const std::uint8_t> shownAfter = sprites.shownOn(y);
        for (auto k = beforeBegin; k != beforeEnd; ++k)
            if (std::find(shownAfter.begin(), shownAfter.end(), *k) == shownAfter.end())
                lines.mark(before[*k].x, y, before[*k].x + 7, y);
        for (const std::uint8_t k : shownAfter)
            if (std::find(beforeBegin, beforeEnd, k) == beforeEnd)
                lines.mark(after[k].x, y, after[k].x + 7, y);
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
    Changed changed;
    for (int y = lines.first; y <= lines.last; ++y) {
        if (lines.to[std::size_t(y)] < 0)
            continue;
        const auto [first, last] = m_compositor.composeLine(m_frame, m_sprites, y, lines.from[std::size_t(y)],
                                                            lines.to[std::size_t(y)], !whole);
        if (first > last)
            continue;
        changed.left = std::min(changed.left, first);
        changed.right = std::max(changed.right, last);
        changed.top = std::min(changed.top, y);
        changed.bottom = y;
    }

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
