#include "PartyScreenRenderer.h"

#include "NametableDrawing.h"
#include "PreviewWarnings.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int ShownCells = 0x400;     // the shown nametable: tiles, then the colour table
constexpr int AttributeCells = 0x3C0; // its cells of tiles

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
    // The nametable depends on every byte but the sprites' and the cursors' places.
    TableBytes drawnFrom;
    std::copy(table.begin(), table.end(), drawnFrom.begin());
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c)
        for (const int offset : {CharacterRecord::SpriteX, CharacterRecord::CursorX}) {
            drawnFrom[std::size_t(c * CharacterSelectTable::RecordSize + offset)] = 0;
            drawnFrom[std::size_t(c * CharacterSelectTable::RecordSize + offset + 1)] = 0;
        }
    const bool redrawNametable = whole || drawnFrom != m_drawnFrom;
    std::array<std::uint8_t, ShownCells> oldNametable;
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

    std::array<int, PreviewFrame::Height> from, to;
    from.fill(PreviewFrame::Width);
    to.fill(-1);
    int firstMarked = PreviewFrame::Height, lastMarked = -1; // the lines that hold marks
    auto mark = [&](int x0, int y0, int x1, int y1) {
        y0 = std::max(0, y0);
        y1 = std::min(PreviewFrame::Height - 1, y1);
        firstMarked = std::min(firstMarked, y0);
        lastMarked = std::max(lastMarked, y1);
        for (int y = y0; y <= y1; ++y) {
            from[std::size_t(y)] = std::min(from[std::size_t(y)], std::max(0, x0));
            to[std::size_t(y)] = std::max(to[std::size_t(y)], std::min(PreviewFrame::Width - 1, x1));
        }
    };
    const bool tilesChanged =
        whole ||
        (redrawNametable && !std::equal(oldNametable.begin(), oldNametable.end(), m_frame.nametable.begin()));
    if (whole) {
        mark(0, 0, PreviewFrame::Width - 1, PreviewFrame::Height - 1);
    } else {
        // A cell whose tile changed; a colour byte: four 16 x 16 areas.
        for (int i = 0; tilesChanged && i < ShownCells; ++i) {
            if (m_frame.nametable[std::size_t(i)] == oldNametable[std::size_t(i)])
                continue;
            if (i < AttributeCells) {
                mark((i % 32) * 8, (i / 32) * 8, (i % 32) * 8 + 7, (i / 32) * 8 + 7);
            } else {
                const int a = i - AttributeCells;
                mark((a % 8) * 32, (a / 8) * 32, (a % 8) * 32 + 31, (a / 8) * 32 + 31);
            }
        }
        // A sprite that changed: its old and new place; and where a line holds more than eight sprites,
        // before or after, the change can alter which of them the line keeps (below). The counts before
        // the change: today's, less the changed sprites' new lines, plus their old.
        // Where no line held more than eight sprites before or after (most steps), none can be crowded.
        const bool anyCrowded = wasCrowded || m_sprites.crowded();
        std::array<int, PreviewFrame::Height> crowded;
        if (anyCrowded) {
            std::array<int, PreviewFrame::Height> before{};
            for (int y = 0; y < PreviewFrame::Height; ++y)
                before[std::size_t(y)] = m_sprites.countOn(y);
            auto count = [&](const PreviewFrame::Sprite& s, int by) {
                for (int y = s.y + 1; y <= s.y + 8 && y < PreviewFrame::Height; ++y)
                    before[std::size_t(y)] += by;
            };
            for (std::size_t k = 0; k < oldSprites.size(); ++k)
                if (oldSprites[k].y != m_frame.sprites[k].y) {
                    count(oldSprites[k], 1);
                    count(m_frame.sprites[k], -1);
                }
            for (int y = 0; y < PreviewFrame::Height; ++y)
                crowded[std::size_t(y)] = std::max(before[std::size_t(y)], m_sprites.countOn(y));
        }
        // A crowded line that a changed sprite touches can also show or drop others: there the sprites
        // kept before and after are compared, and those kept only once are composed again.
        std::array<bool, PreviewFrame::Height> recount{};
        auto markSprite = [&](const PreviewFrame::Sprite& s) {
            for (int y = s.y + 1; y <= std::min(s.y + 8, PreviewFrame::Height - 1); ++y) {
                mark(s.x, y, s.x + 7, y);
                if (anyCrowded && crowded[std::size_t(y)] > SpriteList::SpritesPerLine)
                    recount[std::size_t(y)] = true;
            }
        };
        for (std::size_t k = 0; k < oldSprites.size(); ++k) {
            if (oldSprites[k] == m_frame.sprites[k])
                continue;
            markSprite(oldSprites[k]);
            markSprite(m_frame.sprites[k]);
        }
        for (int y = firstMarked; y <= lastMarked; ++y) {
            if (!recount[std::size_t(y)])
                continue;
            SpriteList::Shown shownBefore{};
            const auto beforeBegin = shownBefore.begin();
            const auto beforeEnd = beforeBegin + SpriteList::shownOn(oldSprites, y, shownBefore);
            const std::span<const std::uint8_t> after = m_sprites.shownOn(y);
            for (auto k = beforeBegin; k != beforeEnd; ++k)
                if (std::find(after.begin(), after.end(), *k) == after.end())
                    mark(oldSprites[*k].x, y, oldSprites[*k].x + 7, y);
            for (const std::uint8_t k : after)
                if (std::find(beforeBegin, beforeEnd, k) == beforeEnd)
                    mark(m_frame.sprites[k].x, y, m_frame.sprites[k].x + 7, y);
        }
    }
    Changed changed;
    for (int y = firstMarked; y <= lastMarked; ++y) {
        if (to[std::size_t(y)] < 0)
            continue;
        const auto [first, last] =
            m_compositor.composeLine(m_frame, m_sprites, y, from[std::size_t(y)], to[std::size_t(y)], !whole);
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
