#include "SpriteList.h"

#include "ScreenObject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

namespace corvane {

namespace {

using Kind = PreviewWarnings::Kind;

// A one in each byte of a word: eight lines' counts at once.
constexpr std::uint64_t Ones = 0x0101010101010101;

// The lines a sprite with stored Y `y` covers: one lower than stored, eight of them.
constexpr int topLine(const PreviewFrame::Sprite& sprite)
{
    return sprite.y + 1;
}

} // namespace

void SpriteList::build(const RomGraphics& graphics,
                       std::span<const std::uint8_t, CharacterSelectTable::Size> table, int cursorCharacter,
                       PreviewWarnings& warnings)
{
    auto field = [&table](int character, int offset) {
        return table[std::size_t(character * CharacterSelectTable::RecordSize + offset)];
    };
    Sprites placed{};
    m_owners.fill(PreviewFrame::NoObject);
    std::size_t next = 0;
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c) {
        const std::uint8_t cls = field(c, CharacterRecord::ClassCode);
        // Each class owns two rows of 16 tiles; the code shifts without a carry.
        const int base = (cls << 5) & 0xFF;
        const std::uint8_t attribute = graphics.classAttribute[cls];
        const int x = field(c, CharacterRecord::SpriteX);
        const int y = field(c, CharacterRecord::SpriteX + 1);
        const int object = ScreenObject::of(ObjectGroup::Sprite, c).index();
        // Two across, three down.
        for (int k = 0; k < SpritesPerCharacter; ++k) {
            m_owners[next] = std::int8_t(object);
            placed[next++] = {std::uint8_t((y + 8 * (k / 2)) & 0xFF), std::uint8_t(base + k), attribute,
                              std::uint8_t((x + 8 * (k % 2)) & 0xFF)};
        }
        place(object, x, y, 16, 8 * SpritesPerCharacter / 2, warnings);
    }
    if (cursorCharacter >= 0 && cursorCharacter < CharacterSelectTable::RecordCount) {
        const int x = field(cursorCharacter, CharacterRecord::CursorX);
        const int y = field(cursorCharacter, CharacterRecord::CursorX + 1);
        const int object = ScreenObject::of(ObjectGroup::Cursor, cursorCharacter).index();
        // Upper left, lower left, upper right, lower right.
        constexpr int dx[CursorSprites] = {0, 0, 8, 8};
        constexpr int dy[CursorSprites] = {0, 8, 0, 8};
        for (int k = 0; k < CursorSprites; ++k) {
            m_owners[next] = std::int8_t(object);
            placed[next++] = {
                std::uint8_t((y + dy[k]) & 0xFF),
                std::uint8_t((graphics.cursorBase + graphics.cursorTable[std::size_t(2 * k)]) & 0xFF),
                graphics.cursorTable[std::size_t(2 * k + 1)], std::uint8_t((x + dx[k]) & 0xFF)};
        }
        place(object, x, y, 16, 16, warnings);
    }

    // A sprite whose line moved leaves its lines and takes its new ones; the others stay where they are
    // counted (a drag step moves six).
    m_changed = 0;
    for (std::size_t s = 0; s < placed.size(); ++s) {
        if (m_counted && placed[s] == m_sprites[s])
            continue;
        m_changed |= LineSet(1) << s;
        if (m_counted && placed[s].y == m_sprites[s].y)
            continue;
        if (m_counted)
            count(m_sprites[s], s, false);
        count(placed[s], s, true);
    }
    m_sprites = placed;
    m_counted = true;
    // A count over eight has bit 7 set once 0x77 is added to it; a count of 64 still carries nothing.
    m_crowded = false;
    for (int y = 0; y < PreviewFrame::Height; y += 8) {
        std::uint64_t counts;
        std::memcpy(&counts, m_count.data() + y, sizeof counts);
        m_crowded = m_crowded || ((counts + 0x77 * Ones) & 0x80 * Ones) != 0;
    }
}

void SpriteList::count(const PreviewFrame::Sprite& sprite, std::size_t s, bool in)
{
    const int top = topLine(sprite);
    const LineSet bit = LineSet(1) << s;
    for (int y = top; y < top + 8 && y < PreviewFrame::Height; ++y)
        m_onLine[std::size_t(y)] = in ? m_onLine[std::size_t(y)] | bit : m_onLine[std::size_t(y)] & ~bit;
    // Counts stay below 65, and each is taken down only by a sprite it counts, so no byte carries into
    // or borrows from the next.
    std::uint64_t counts;
    std::memcpy(&counts, m_count.data() + top, sizeof counts);
    counts = in ? counts + Ones : counts - Ones;
    std::memcpy(m_count.data() + top, &counts, sizeof counts);
}

// The sums of a sprite's place are 8-bit: past the right edge or line 255 a part shows at the other side.
void SpriteList::place(int object, int x, int y, int width, int height, PreviewWarnings& warnings)
{
    if (x + width - 8 > 255)
        warnings.add(Kind::SpritePastRightEdge, object);
    if (y + height - 8 > 255)
        warnings.add(Kind::SpritePastLine255, object);
    // A row shows one line below its stored Y, 8 lines: from $E8 its last line is past line 239.
    bool below = false;
    for (int row = 0; row < height; row += 8)
        below = below || topLine({std::uint8_t((y + row) & 0xFF)}) + 8 > PreviewFrame::Height;
    if (below)
        warnings.add(Kind::SpriteBelowLine239, object);
}

SpriteList::LineSet SpriteList::on(const Sprites& sprites, int y)
{
    LineSet set = 0;
    for (std::size_t k = 0; k < sprites.size(); ++k) {
        const int row = y - topLine(sprites[k]);
        if (row >= 0 && row < 8)
            set |= LineSet(1) << k;
    }
    return set;
}

SpriteList::LineSet SpriteList::firstEight(LineSet sprites)
{
    LineSet kept = 0;
    for (int k = 0; k < SpritesPerLine; ++k) {
        kept |= sprites & -sprites; // the lowest bit
        sprites &= sprites - 1;
    }
    return kept;
}

std::string SpriteList::droppedWarning() const
{
    if (!m_crowded)
        return std::string(); // what a drag step mostly finds, without a look at every line
    auto objectOf = [this](std::size_t sprite) {
        const ScreenObject object(m_owners[sprite]);
        if (object.group() == ObjectGroup::Cursor)
            return std::string("the cursor");
        return "the sprite of character " + std::to_string(object.character() + 1);
    };
    // Runs of lines that drop the same objects, each told once, in one line.
    std::string text, lastDropped;
    int runStart = -1;
    auto endRun = [&](int endLine) {
        if (runStart >= 0) {
            const std::string lines = runStart == endLine ? "line " + std::to_string(runStart)
                                                          : "lines " + std::to_string(runStart) + "\u2013" +
                                                                std::to_string(endLine);
            text += (text.empty() ? "more than 8 sprites on " : "; on ") + lines + ": " + lastDropped +
                    " not drawn there";
        }
        runStart = -1;
        lastDropped.clear();
    };
    for (int y = 0; y < PreviewFrame::Height; ++y) {
        if (countOn(y) <= SpritesPerLine && lastDropped.empty())
            continue; // nothing dropped here, and no run of drops to end
        std::string droppedText;
        if (countOn(y) > SpritesPerLine) {
            std::set<std::string> dropped;
            for (LineSet left = on(y) & ~shownOn(y); left != 0; left &= left - 1)
                dropped.insert(objectOf(std::size_t(std::countr_zero(left))));
            for (auto it = dropped.begin(); it != dropped.end(); ++it)
                droppedText += (it == dropped.begin() ? "" : " and ") + *it;
            droppedText += dropped.size() > 1 ? " are" : " is";
        }
        if (droppedText != lastDropped) {
            endRun(y - 1);
            if (!droppedText.empty()) {
                runStart = y;
                lastDropped = droppedText;
            }
        }
    }
    endRun(PreviewFrame::Height - 1);
    return text;
}

} // namespace corvane
