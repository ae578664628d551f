/*
 * Rebuilds the party screen as the game's code and the NES hardware would show it, from the ROM's
 * graphics and the bytes of the table. A Renderer lives for one run: it writes boxes and text into
 * the frame's nametable through Screen, places the sprites, lists which of them each line keeps,
 * and composes pixels from both. The frame carries the state between runs, so an update can
 * compare the new nametable and sprites with the old and compose just the spans that may differ.
 * Warnings are gathered along the way, those of the nametable first, because an update that keeps
 * the nametable keeps that front part of the list.
 */
#include "PartyScreenRenderer.h"

#include "HexDigits.h"
#include "ScreenObject.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace corvane {

namespace {

constexpr int Columns = 32;
constexpr int Rows = 32; // 30 of tiles, then the colour table's two
// A budget for one whole string with the item names inside it, so that text without an end byte,
// or names that lead back to each other, cannot run on.
constexpr int TextSteps = 4096;
// An item name may itself hold the code that draws an item; four levels are followed and a fifth
// is refused.
constexpr int TextDepth = 4;

// Spread[b] puts bit 7 - i of b into byte i: one bit plane of a tile row, a pixel a byte.
constexpr std::array<std::uint64_t, 256> Spread = [] {
    // For b = 0x81 the bits 7 and 0 go to bytes 0 and 7, giving 0x0100000000000001; copied to
    // memory on a little-endian machine, byte 0 is the leftmost pixel.
    std::array<std::uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i))
                t[std::size_t(b)] |= std::uint64_t(1) << (8 * i);
    return t;
}();

std::string sentenceStart(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::string hex2(int value)
{
    return "$" + hexDigits(std::uint64_t(value & 0xFF), 2);
}

// What one object's drawing did that the user should hear of.
struct Trouble
{
    // Flags, not counts: many tiles may set the same one, and report() makes a single warning of
    // it.
    bool wrapped = false;
    bool colourTable = false;
    bool hiddenNametable = false;
    bool outsideVram = false;
};

// The nametable as the game writes to it through the PPU. It records the owner of each tile beside
// the tile, and remembers when a write has filled column 31, which is how the callers notice text
// or boxes that wrap.
class Screen
{
public:
    Screen(const RomGraphics& graphics, PreviewFrame& frame) : m_graphics(graphics), m_frame(frame) {}

    // Zeroes both nametables and then fills the visible one: 0x3C0 tiles, 30 rows of 32, and the
    // 0x40 colour bytes behind them. The hidden one stays zero.
    void clear()
    {
        std::fill(m_frame.nametable.begin(), m_frame.nametable.end(), 0);
        std::fill(m_frame.nametableOwner.begin(), m_frame.nametableOwner.end(), PreviewFrame::NoObject);
        std::fill_n(m_frame.nametable.begin(), 0x3C0, m_graphics.fillTile);
        std::fill_n(m_frame.nametable.begin() + 0x3C0, 0x40, m_graphics.attributeFill);
    }

    // Writes one tile at PPU address `address` for `object`; the address then moves on by one, as the
    // PPU's does, so rows run on past column 31 into the next row.
    void put(int& address, std::uint8_t tile, int object, Trouble& trouble)
    {
        const int a = address & 0xFFFF;
        if (a >= 0x2000 && a < 0x3F00) {
            // The nametable range repeats every 0x800 bytes: $2400 gives cell 0x400, the hidden
            // table, while $2800 gives cell 0 and lands on the visible screen again.
            const int cell = (a - 0x2000) & 0x7FF;
            m_frame.nametable[std::size_t(cell)] = tile;
            m_frame.nametableOwner[std::size_t(cell)] = std::int8_t(object);
            // Offsets from 0x3C0 on are rows 30 and 31, where a tile number is taken as palette
            // choices.
            const int inTable = cell & 0x3FF;
            if (cell >= 0x400)
                trouble.hiddenNametable = true;
            else if (inTable >= 0x3C0)
                trouble.colourTable = true;
        } else {
            trouble.outsideVram = true;
        }
        address = (a + 1) & 0xFFFF;
        // Filling column 31 is not yet a wrap: an object that ends exactly there fits. So this is
        // only noted, and counts as wrapping when a further tile follows.
        if ((address & 31) == 0)
            m_atRowEnd = true;
    }

    // Reads the note and clears it. Callers ask before each tile, and also call it once to discard
    // what an earlier row or object left behind.
    bool takeRowEnd()
    {
        const bool end = m_atRowEnd;
        m_atRowEnd = false;
        return end;
    }

private:
    const RomGraphics& m_graphics;
    PreviewFrame& m_frame;
    bool m_atRowEnd = false;
};

// Holds references to the graphics, the table and the frame, which must outlive it; run() is the
// only entry.
class Renderer
{
public:
    Renderer(const RomGraphics& graphics, const TableBytes& table, PreviewFrame& frame)
        : m_g(graphics), m_table(table), m_frame(frame), m_screen(graphics, frame)
    {
        // Each background palette's four colours, every byte of a word the same colour.
        for (std::size_t p = 0; p < 4; ++p)
            for (std::size_t v = 0; v < 4; ++v) {
                // Value 0 of every palette is the shared entry 0; value 3 of palette 2 is entry 4
                // * 2 + 3 = 11.
                const std::size_t entry = v == 0 ? 0 : 4 * p + v;
                const std::uint8_t c =
                    m_g.paletteUnknown[entry] ? PreviewFrame::Undefined : m_g.palette[entry];
                // The multiplication copies the colour into all eight bytes: 0x16 becomes
                // 0x1616161616161616, ready to be masked in by composeLine().
                m_background[p][v] = c * 0x0101010101010101;
            }
    }

    // Draws the screen anew into the frame, and composes the pixels only where the nametable or the
    // sprites differ from what the frame held before (all of them when `whole`).
    PartyScreenRenderer::Changed run(int cursorCharacter, bool whole)
    {
        // The nametable depends on every byte but the sprites' and the cursors' places: a step that
        // moves only those keeps it, and the warnings its drawing gave.
        TableBytes drawnFrom = m_table;
        // Each place is two bytes, x and then y; zeroing both makes tables that differ only there
        // compare equal. The class byte stays in, since it picks the title's text.
        for (int c = 0; c < 4; ++c)
            for (const int offset : {CharacterRecord::SpriteX, CharacterRecord::CursorX}) {
                drawnFrom[std::size_t(c * CharacterSelectTable::RecordSize + offset)] = 0;
                drawnFrom[std::size_t(c * CharacterSelectTable::RecordSize + offset + 1)] = 0;
            }
        // Only the table is compared, not the graphics: a frame must be updated with the graphics
        // it was drawn from, or the old nametable would be kept.
        const bool redrawNametable = whole || !m_frame.nametableDrawn || drawnFrom != m_frame.drawnFrom;
        // Filled only when the nametable is redrawn, and read only under nametableChanged, which
        // without `whole` requires that redraw. It covers just the visible table, as the hidden
        // one gives no pixels.
        std::array<std::uint8_t, 0x400> oldNametable;
        // Taken before the list is reset, because the old places must be composed again to erase
        // the sprites there.
        const std::array<PreviewFrame::Sprite, 64> oldSprites = m_frame.sprites;
        m_frame.sprites = {};
        if (redrawNametable) {
            std::copy_n(m_frame.nametable.begin(), oldNametable.size(), oldNametable.begin());
            m_frame.warnings.clear();
            m_screen.clear();
            // The last tile written to a cell wins, and its owner with it. All boxes come before
            // any text, so a title or name stays on top of another character's box.
            for (int c = 0; c < 4; ++c)
                drawBox(c);
            for (int c = 0; c < 4; ++c) {
                drawTitle(c);
                drawName(c);
            }
            m_frame.drawnFrom = drawnFrom;
            m_frame.nametableDrawn = true;
            m_frame.nametableWarnings = m_frame.warnings.size();
        } else {
            // The nametable's warnings are the front of the list; cutting back to them drops those
            // of sprites and lines, which are found anew below.
            m_frame.warnings.resize(m_frame.nametableWarnings);
        }
        // The line lists are built from the placed sprites, and both the marking and the composing
        // below rely on them.
        placeSprites(cursorCharacter);
        listLineSprites();

        // One span of columns per line, empty while `to` is -1.
        std::array<int, PreviewFrame::Height> from{}, to{};
        from.fill(PreviewFrame::Width);
        to.fill(-1);
        int firstMarked = PreviewFrame::Height, lastMarked = -1; // the lines that hold marks
        // Widens a line's span to take in the new one: marks at 8 to 15 and 200 to 207 leave 8 to
        // 207, so the pixels between are composed too, which costs time but changes nothing. Parts
        // off the screen are cut away.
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
        const bool nametableChanged =
            whole || (redrawNametable &&
                      !std::equal(oldNametable.begin(), oldNametable.end(), m_frame.nametable.begin()));
        if (whole) {
            mark(0, 0, PreviewFrame::Width - 1, PreviewFrame::Height - 1);
        } else {
            for (int i = 0; nametableChanged && i < 0x400; ++i) {
                if (m_frame.nametable[std::size_t(i)] == oldNametable[std::size_t(i)])
                    continue;
                if (i < 0x3C0) {
                    // Cell 33 is column 1 of row 1: pixels 8 to 15 both across and down.
                    mark((i % 32) * 8, (i / 32) * 8, (i % 32) * 8 + 7, (i / 32) * 8 + 7);
                } else { // a colour byte: four 16 x 16 areas
                    // Colour byte 9 covers pixels 32 to 63 both across and down; those of the last
                    // row reach past the screen and are cut by mark().
                    const int a = i - 0x3C0;
                    mark((a % 8) * 32, (a / 8) * 32, (a % 8) * 32 + 31, (a / 8) * 32 + 31);
                }
            }
            // A sprite that changed: its old and new place; and where a line holds more than eight
            // sprites, before or after, the change can alter which of them the line keeps (below). The
            // counts before the change: today's, less the changed sprites' new lines, plus their old.
            std::array<int, PreviewFrame::Height> before = m_lineCount, crowded{};
            auto count = [&](const PreviewFrame::Sprite& s, int by) {
                for (int y = s.y + 1; y <= s.y + 8 && y < PreviewFrame::Height; ++y)
                    before[std::size_t(y)] += by;
            };
            for (std::size_t k = 0; k < 64; ++k) {
                const PreviewFrame::Sprite& a = oldSprites[k];
                const PreviewFrame::Sprite& b = m_frame.sprites[k];
                // Only y decides which lines a sprite counts on; a change of x, tile or attribute
                // leaves the counts alone.
                if (a.y != b.y) {
                    count(a, 1);
                    count(b, -1);
                }
            }
            for (std::size_t y = 0; y < crowded.size(); ++y)
                crowded[y] = std::max(before[y], m_lineCount[y]);
            // A crowded line that a changed sprite touches can also show or drop others: there the
            // sprites kept before and after are compared, and those kept only once are composed again.
            std::array<bool, PreviewFrame::Height> recount{};
            // The lines are marked for the sprite itself; the crowded ones are also noted for the
            // comparison of kept sprites below, since a sprite that did not change may appear or
            // vanish there.
            auto markSprite = [&](const PreviewFrame::Sprite& s) {
                for (int y = s.y + 1; y <= std::min(s.y + 8, PreviewFrame::Height - 1); ++y) {
                    mark(s.x, y, s.x + 7, y);
                    if (crowded[std::size_t(y)] > 8)
                        recount[std::size_t(y)] = true;
                }
            };
            for (std::size_t k = 0; k < 64; ++k) {
                const PreviewFrame::Sprite& a = oldSprites[k];
                const PreviewFrame::Sprite& b = m_frame.sprites[k];
                if (a.y == b.y && a.x == b.x && a.tile == b.tile && a.attribute == b.attribute)
                    continue;
                markSprite(a);
                markSprite(b);
            }
            // The marks made in this loop lie on line y itself, so its bounds do not move while it
            // runs.
            for (int y = firstMarked; y <= lastMarked; ++y) {
                if (!recount[std::size_t(y)])
                    continue;
                std::array<std::uint8_t, 8> keptBefore{};
                int kept = 0;
                // The same rule as listLineSprites(), applied to the old sprites: the first eight
                // in list order whose rows include this line.
                for (std::size_t k = 0; k < 64 && kept < 8; ++k) {
                    const int row = y - 1 - oldSprites[k].y;
                    if (row >= 0 && row < 8)
                        keptBefore[std::size_t(kept++)] = std::uint8_t(k);
                }
                const auto& keptAfter = m_lineSprites[std::size_t(y)];
                const int keptNow = m_onLine[std::size_t(y)];
                const std::uint8_t* beforeBegin = keptBefore.data();
                const std::uint8_t* beforeEnd = beforeBegin + kept;
                const std::uint8_t* afterEnd = keptAfter.data() + keptNow;
                // Kept before but not now: another sprite has pushed it out of the eight, so its
                // pixels must be erased even if it did not change.
                for (const std::uint8_t* k = beforeBegin; k != beforeEnd; ++k)
                    if (std::find(keptAfter.data(), afterEnd, *k) == afterEnd)
                        mark(oldSprites[*k].x, y, oldSprites[*k].x + 7, y);
                // Kept now but not before: when one of the first eight leaves the line, the ninth
                // moves up and has to be drawn, though nothing about it changed.
                for (const std::uint8_t* k = keptAfter.data(); k != afterEnd; ++k)
                    if (std::find(beforeBegin, beforeEnd, *k) == beforeEnd)
                        mark(m_frame.sprites[*k].x, y, m_frame.sprites[*k].x + 7, y);
            }
        }
        PartyScreenRenderer::Changed changed;
        for (int y = firstMarked; y <= lastMarked; ++y) {
            if (to[std::size_t(y)] < 0)
                continue;
            // Marks are only a guess at what changed. The span that comes back holds the real
            // difference, so a line composed to the same pixels does not enlarge the reported
            // area; a whole run skips the comparison, having no earlier picture to compare with.
            const auto [first, last] = composeLine(y, from[std::size_t(y)], to[std::size_t(y)], !whole);
            if (first > last)
                continue;
            changed.left = std::min(changed.left, first);
            changed.right = std::max(changed.right, last);
            changed.top = std::min(changed.top, y);
            changed.bottom = y;
        }
        lineWarnings(nametableChanged);
        return changed;
    }

private:
    // Reads from the table as given, not from the masked copy in run(), so the places of sprites
    // and cursors are the real ones.
    std::uint8_t field(int character, int offset) const
    {
        return m_table[std::size_t(character * CharacterSelectTable::RecordSize + offset)];
    }

    void warn(std::string text) { m_frame.warnings.push_back(std::move(text)); }

    // The start of row y at column x, as the game's row tables give it for the rows of the screen; for
    // larger rows the game reads past its tables and writes to an address of chance, which the preview
    // does not copy.
    bool rowStart(int object, int x, int y, int& address)
    {
        const auto name = [object] { return sentenceStart(ScreenObject(object).userName()); };
        // Rows 30 and 31 pass, since the game's tables reach them and its writes land in the
        // colour table. On refusal `address` is not set, so callers must stop.
        if (y >= Rows) {
            warn(name() + " is at tile row " + std::to_string(y) +
                 ": the game would write outside the screen, so it is left out here.");
            return false;
        }
        if (x >= Columns)
            warn(name() + " is at tile column " + std::to_string(x) + ": the game draws it at column " +
                 std::to_string(x & 31) + ".");
        // Column 35 of row 2 becomes column 3: 0x2000 + 64 + 3 = $2043.
        address = 0x2000 + Columns * y + (x & 31);
        return true;
    }

    void report(int object, const Trouble& trouble)
    {
        const auto name = [object] { return sentenceStart(ScreenObject(object).userName()); };
        if (trouble.wrapped)
            warn(name() + " runs past the right edge: the game draws the rest at the left edge, one row "
                          "lower.");
        if (trouble.colourTable)
            warn(name() + " reaches tile rows 30-31: the game writes those tiles into the colour table, so "
                          "parts of the screen change palette.");
        if (trouble.hiddenNametable)
            warn(name() + " reaches below tile row 31: the game writes that part into the hidden "
                          "nametable, where it does not show.");
        if (trouble.outsideVram)
            warn(name() + " runs past the nametables: the game writes that part over the graphics or "
                          "palettes in video memory, which the preview leaves out.");
    }

    void drawBox(int c)
    {
        const int object = ScreenObject::of(ObjectGroup::Box, c).index();
        int address = 0;
        if (!rowStart(object, field(c, CharacterRecord::BoxX), field(c, CharacterRecord::BoxX + 1), address))
            return;
        const int size = m_g.boxSize;
        // The tile choice below needs a first, a middle and a last part in each direction, which
        // takes three tiles.
        if (size < 3) {
            warn("The boxes are " + std::to_string(size) +
                 " tiles wide, fewer than their two edges: the game's drawing of them is not shown.");
            return;
        }
        Trouble trouble;
        for (int row = 0; row < size; ++row) {
            // Box tiles form a 3 x 3 set, rows at 0, 3 and 6: in a box of size 10, row 9 and
            // column 9 pick 6 + 2 = 8, the lower right corner, and every inner tile is 4.
            const std::size_t kind = row == 0 ? 0 : row == size - 1 ? 6 : 3;
            // A copy, because put() advances it: the next row starts 32 cells below this row's
            // start, even when this row wrapped.
            int a = address;
            // Without this, a box that ends in column 31 would have its next row's first tile
            // counted as a wrap.
            m_screen.takeRowEnd();
            for (int col = 0; col < size; ++col) {
                if (m_screen.takeRowEnd())
                    trouble.wrapped = true;
                const std::size_t part = col == 0 ? 0 : col == size - 1 ? 2 : 1;
                m_screen.put(a, m_g.boxTiles[kind + part], object, trouble);
            }
            address = (address + Columns) & 0xFFFF;
        }
        report(object, trouble);
    }

    void drawTitle(int c)
    {
        const int object = ScreenObject::of(ObjectGroup::ClassTitle, c).index();
        const std::uint8_t cls = field(c, CharacterRecord::ClassCode);
        // Only a warning: the byte is still used as it is for the title and the sprite, as the
        // game does.
        if (cls >= 6)
            warn("Character " + std::to_string(c + 1) + " has class byte " + std::to_string(cls) +
                 ", which is none of the six classes: the game draws the tiles and the name that byte "
                 "leads to.");
        // A text of three bytes: the control code, the item number that holds the class's title,
        // and the end byte. The sum wraps at 256 as in the game's byte arithmetic: 0xF0 + 0x20
        // gives 0x10.
        const std::array<std::uint8_t, 3> text = {m_g.titleControlCode,
                                                  std::uint8_t((cls + m_g.titleItemBase) & 0xFF), 0};
        drawString(object, field(c, CharacterRecord::ClassTitleX), field(c, CharacterRecord::ClassTitleX + 1),
                   text);
    }

    void drawName(int c)
    {
        const int object = ScreenObject::of(ObjectGroup::NameField, c).index();
        // Bytes 2 to 5 of the record are interpreted as text, so pair and control codes among them
        // act as such; the record has no end byte, so one is added.
        const std::array<std::uint8_t, 5> text = {field(c, 2), field(c, 3), field(c, 4), field(c, 5), 0};
        drawString(object, field(c, CharacterRecord::NameFieldX), field(c, CharacterRecord::NameFieldX + 1),
                   text);
    }

    template <std::size_t N>
    void drawString(int object, int x, int y, const std::array<std::uint8_t, N>& text)
    {
        int address = 0;
        if (!rowStart(object, x, y, address))
            return;
        Trouble trouble;
        int steps = 0;
        // Discards the row end that the object drawn before may have left.
        m_screen.takeRowEnd();
        // The result is not needed: a stopped string keeps the tiles drawn so far, and their
        // trouble is still reported.
        interpret(object, x & 31, std::span<const std::uint8_t>(text), address, trouble, 0, steps);
        report(object, trouble);
    }

    // The game's text drawing: tiles, pair codes, line breaks back to the string's first column, item
    // names drawn in place, and other control codes, which take their text from elsewhere.
    // Returns false once the string must stop.
    bool interpret(int object, int startColumn, std::span<const std::uint8_t> text, int& address,
                   Trouble& trouble, int depth, int& steps)
    {
        const auto name = [object] { return ScreenObject(object).userName(); };
        // All text tiles go through here, so a wrap is noticed whether a tile comes from a letter,
        // a pair code or an item name.
        auto tile = [&](std::uint8_t t) {
            if (m_screen.takeRowEnd())
                trouble.wrapped = true;
            m_screen.put(address, t, object, trouble);
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The counter is passed by reference through nested names, so the limit holds for all
            // of them together.
            if (++steps > TextSteps) {
                warn(sentenceStart(name()) + " runs on for more than " + std::to_string(TextSteps) +
                     " bytes without an end: the preview stops it there.");
                return false;
            }
            const std::uint8_t b = text[i];
            if (b == 0x00)
                return true;
            if (b >= 0x7A) {
                tile(b);
            } else if (b >= 0x1A) {
                if (b >= 0x6A)
                    warn(sentenceStart(name()) + " holds the pair code " + hex2(b) +
                         ", past the end of the game's pair tables: the game draws two tiles of the bytes "
                         "that follow them.");
                // Codes 0x1A to 0x79 arrive here, so the index runs from 0 to 95 and both pair
                // arrays need 96 entries, more than the 80 that the game's own tables hold.
                tile(m_g.pairFirst[std::size_t(b - 0x1A)]);
                tile(m_g.pairSecond[std::size_t(b - 0x1A)]);
            } else if (b == 0x01 || (b >= 0x05 && b <= 0x0F) || (b >= 0x14 && b <= 0x19)) {
                // Goes to the string's first column, one row down, or two for code 1. From $20AB
                // with first column 9 that is $20C9 or $20E9. The row is the one reached so far,
                // so after a wrap the break counts from the lower row.
                address = (((address & ~0x1F) | startColumn) + (b == 0x01 ? 0x40 : 0x20)) & 0xFFFF;
                // Text that fills column 31 and then breaks has not wrapped.
                m_screen.takeRowEnd();
            } else if (b == 0x02) {
                // The item code as the last byte has no number after it; the text simply ends.
                if (i + 1 >= text.size())
                    return true;
                if (!drawItem(object, startColumn, text[++i], address, trouble, depth, steps))
                    return false;
            } else {
                // What is left here are the codes 0x03, 0x04 and 0x10 to 0x13.
                warn(sentenceStart(name()) + " holds the control code " + hex2(b) +
                     ", which the game fills in from data of a game in progress: the preview stops it "
                     "there.");
                // False passes up through drawItem(), so the outer string stops as well, not just
                // the item name.
                return false;
            }
        }
        return true;
    }

    bool drawItem(int object, int startColumn, std::uint8_t id, int& address, Trouble& trouble, int depth,
                  int& steps)
    {
        const auto name = [object] { return sentenceStart(ScreenObject(object).userName()); };
        if (depth >= TextDepth) {
            warn(name() + " names items inside item names more than " + std::to_string(TextDepth) +
                 " deep: the preview stops it there.");
            return false;
        }
        // Two pointer tables, two bytes per item, split at 0x80: item 0x83 is found 6 bytes into
        // the high one. Both are CPU addresses in the item bank and must leave room there for 128
        // pointers.
        const int table = id < 0x80 ? m_g.itemPointersLow + 2 * id : m_g.itemPointersHigh + 2 * (id - 0x80);
        const std::size_t at = std::size_t(table - 0x8000);
        const int pointer = m_g.itemBank[at] | m_g.itemBank[at + 1] << 8;
        // The bank is seen at $8000 to $BFFF; a pointer elsewhere would index outside its copy.
        // True is returned, so the rest of the string is still drawn.
        if (pointer < 0x8000 || pointer >= 0xC000) {
            warn(name() + " draws item " + hex2(id) + ", whose name pointer $" +
                 hex2(pointer >> 8).substr(1) + hex2(pointer).substr(1) +
                 " lies outside the item bank: the preview leaves the name out.");
            return true;
        }
        const auto bank = std::span<const std::uint8_t>(m_g.itemBank);
        // The span runs to the end of the bank, as a name's length is known only by its end byte.
        // Line breaks in the name return to the outer string's first column.
        return interpret(object, startColumn, bank.subspan(std::size_t(pointer - 0x8000)), address, trouble,
                         depth + 1, steps);
    }

    void placeSprites(int cursorCharacter)
    {
        // Sprites 0 to 23 belong to the characters, six each, and the cursor follows. The order is
        // also the priority: characters lie in front of the cursor, and the cursor is dropped
        // first on a crowded line. objectOfSprite() relies on it too.
        std::size_t next = 0;
        for (int c = 0; c < 4; ++c) {
            const std::uint8_t cls = field(c, CharacterRecord::ClassCode);
            // Each class has 32 tiles: class 3 starts at 0x60, and class 8 wraps to 0. The
            // attribute is looked up by the raw class byte, so its table must cover all 256
            // values.
            const int base = (cls << 5) & 0xFF;
            const std::uint8_t attribute = m_g.classAttribute[cls];
            const int x = field(c, CharacterRecord::SpriteX);
            const int y = field(c, CharacterRecord::SpriteX + 1);
            // Two columns by three rows, left to right: k = 5 is 8 pixels right and 16 down.
            // Places wrap at 256, like the hardware's bytes.
            for (int k = 0; k < 6; ++k)
                m_frame.sprites[next++] = {std::uint8_t((y + 8 * (k / 2)) & 0xFF), std::uint8_t(base + k),
                                           attribute, std::uint8_t((x + 8 * (k % 2)) & 0xFF)};
            reportSprite(ScreenObject::of(ObjectGroup::Sprite, c).index(), x, y, 16, 24);
        }
        // Any other number, such as a negative one, draws no cursor.
        if (cursorCharacter >= 0 && cursorCharacter < 4) {
            const int x = field(cursorCharacter, CharacterRecord::CursorX);
            const int y = field(cursorCharacter, CharacterRecord::CursorX + 1);
            // Upper left, lower left, upper right, lower right.
            constexpr int dx[4] = {0, 0, 8, 8};
            constexpr int dy[4] = {0, 8, 0, 8};
            // The cursor's table holds a tile offset and an attribute for each part: part 2 uses
            // bytes 4 and 5.
            for (int k = 0; k < 4; ++k)
                m_frame.sprites[next++] = {
                    std::uint8_t((y + dy[k]) & 0xFF),
                    std::uint8_t((m_g.cursorBase + m_g.cursorTable[std::size_t(2 * k)]) & 0xFF),
                    m_g.cursorTable[std::size_t(2 * k + 1)], std::uint8_t((x + dx[k]) & 0xFF)};
            reportSprite(ScreenObject::of(ObjectGroup::Cursor, cursorCharacter).index(), x, y, 16, 16);
        }
    }

    void reportSprite(int object, int x, int y, int width, int height)
    {
        const auto name = [object] { return sentenceStart(ScreenObject(object).userName()); };
        // Tests the left edge of the last 8-pixel column, the point where the byte wraps: for a
        // width of 16, x = 247 puts it at 255, and x = 248 wraps to 0.
        if (x + width - 8 > 255)
            warn(name() + " runs past the right edge: the game draws its right part at the left edge.");
        if (y + height - 8 > 255)
            warn(name() + " runs past line 255: the game draws its lower part at the top.");
        bool below = false;
        // Tile by tile with the same wrap as the placing. From y = 0xEF on, a tile's first line
        // would be 240, below the picture: at y = 225 the tiles lie at 225, 233 and 241, and the
        // third is lost.
        for (int row = 0; row < height; row += 8)
            below = below || ((y + row) & 0xFF) >= 0xEF;
        if (below)
            warn(name() + " lies partly or wholly below line 239: the game does not draw that part.");
    }

    std::string objectOfSprite(std::size_t index) const
    {
        // Six sprites a character: sprite 13 gives 13 / 6 + 1 = 3.
        if (index < 24)
            return "the sprite of character " + std::to_string(index / 6 + 1);
        return "the cursor";
    }

    // What the hardware's eight sprites a line and the unset colours do to the picture, from the
    // sprites and the nametable alone.
    void lineWarnings(bool nametableChanged)
    {
        const auto& sprites = m_frame.sprites;
        const auto& count = m_lineCount;
        std::string lastDropped;
        int dropStart = -1;
        // Ends the current run of lines that drop the same objects and warns of it once; without a
        // run it only resets.
        auto flushDrops = [&](int endLine) {
            if (dropStart >= 0) {
                const std::string lines = dropStart == endLine ? "line " + std::to_string(dropStart)
                                                               : "lines " + std::to_string(dropStart) +
                                                                     "\u2013" + std::to_string(endLine);
                warn("more than 8 sprites on " + lines + ": " + lastDropped + " not drawn there");
            }
            dropStart = -1;
            lastDropped.clear();
        };
        for (int y = 0; y < PreviewFrame::Height; ++y) {
            if (count[std::size_t(y)] <= 8 && lastDropped.empty())
                continue; // nothing dropped here, and no run of drops to end
            std::string droppedText;
            if (count[std::size_t(y)] > 8) {
                // A set, so that an object with several dropped sprites is named once, and the
                // text is the same on each line with the same losses, which lets the lines join
                // into a run.
                std::set<std::string> dropped;
                int seen = 0;
                for (std::size_t s = 0; s < sprites.size(); ++s) {
                    const int row = y - 1 - sprites[s].y;
                    if (row >= 0 && row < 8 && ++seen > 8)
                        dropped.insert(objectOfSprite(s));
                }
                for (auto it = dropped.begin(); it != dropped.end(); ++it)
                    droppedText += (it == dropped.begin() ? "" : " and ") + *it;
                droppedText += dropped.size() > 1 ? " are" : " is";
            }
            if (droppedText != lastDropped) {
                flushDrops(y - 1);
                if (!droppedText.empty()) {
                    dropStart = y;
                    lastDropped = droppedText;
                }
            }
        }
        // Closes a run that reaches the bottom line.
        flushDrops(PreviewFrame::Height - 1);

        // The background is looked at again only when a tile or a colour byte changed.
        if (nametableChanged) {
            bool undefinedColour = false, unknownTile = false;
            for (int cell = 0; cell < 0x3C0; ++cell) {
                const int tile = m_frame.nametable[std::size_t(cell)];
                if (m_g.bgTileUnknown[std::size_t(tile)]) {
                    unknownTile = true;
                    // An unknown tile is hatched whole, so its palette does not matter.
                    continue;
                }
                // The tile's upper left pixel stands for all of it, since a palette covers areas
                // of 16 x 16 pixels.
                const int palette = m_frame.backgroundPalette((cell % 32) * 8, (cell / 32) * 8);
                undefinedColour =
                    undefinedColour || ((palette == 1 || palette == 2) && m_g.bgTileInked[std::size_t(tile)]);
            }
            // Kept in the frame, so that a run which skips this loop can repeat the two warnings.
            m_frame.usesUndefinedColours = undefinedColour;
            m_frame.usesUnknownTiles = unknownTile;
        }
        const bool undefinedColour = m_frame.usesUndefinedColours, unknownTile = m_frame.usesUnknownTiles;
        if (undefinedColour)
            warn("Part of the screen uses background colours the game leaves undefined (palettes 1 and 2, "
                 "left over from earlier screens): the preview hatches it.");
        if (unknownTile)
            warn("Some text reaches background tiles $12-$5F, which hold the enemy graphics of whatever "
                 "battle came last: the preview hatches them.");
        if (m_g.backdropsDiffer)
            warn(
                "The battle backdrops of this ROM begin with different tiles, and the game fills the "
                "screen with the first tile of one it does not choose here: the preview shows backdrop 0's.");
    }

    // The eight 2-bit values of a tile row, one byte each, from its two bit planes.
    static std::uint64_t rowValues(int low, int high)
    {
        // For low = 0x80 and high = 0xC0 the first pixel is 3 and the second 2. Each spread byte
        // is 0 or 1, so the shift stays within its byte.
        return Spread[std::size_t(low)] | Spread[std::size_t(high)] << 1;
    }

    // For each line, the first eight sprites on it in their order (the ones the hardware keeps), and
    // how many there are in all.
    void listLineSprites()
    {
        m_lineCount.fill(0);
        m_onLine.fill(0);
        for (std::size_t s = 0; s < m_frame.sprites.size(); ++s) {
            const int top = m_frame.sprites[s].y + 1;
            for (int y = top; y < top + 8 && y < PreviewFrame::Height; ++y) {
                const std::size_t line = std::size_t(y);
                // The list stops at eight entries while the count goes on, since the warnings and
                // the marking need to know how far a line is over the limit.
                if (m_onLine[line] < 8)
                    m_lineSprites[line][m_onLine[line]] = std::uint8_t(s);
                ++m_lineCount[line];
                m_onLine[line] = std::uint8_t(std::min<int>(m_lineCount[line], 8));
            }
        }
    }

    // The pixels x0..x1 of line y: the background, then the first opaque pixel of the first eight
    // sprites on the line in their order, which wins unless it is behind a background pixel. Gives the
    // first and last column whose pixel differs from before (none: first > last).
    std::pair<int, int> composeLine(int y, int x0, int x1, bool compare)
    {
        const auto& pal = m_g.palette;
        const std::uint8_t* chr = m_g.chr.data();
        // Built in local arrays, which nothing else can alias, then copied into the frame.
        alignas(8) std::array<std::uint8_t, PreviewFrame::Width + 8> out;
        alignas(8) std::array<std::uint8_t, PreviewFrame::Width + 8> bg; // background value, 4 where unknown
        alignas(8) std::array<std::uint8_t, PreviewFrame::Width + 8> owner;
        const std::uint8_t* nametableRow = m_frame.nametable.data() + (y / 8) * 32;
        const std::uint8_t* attributeRow = m_frame.nametable.data() + 0x3C0 + (y / 32) * 8;
        const int attributeShift = ((y / 16) & 1) * 4;
        const int tileLine = y & 7;
        // Works in whole tiles, so it may fill up to seven pixels on either side of x0..x1; these
        // stay in the local arrays.
        for (int col = x0 / 8; col <= x1 / 8; ++col) {
            const int tile = nametableRow[col];
            std::uint8_t* o = out.data() + col * 8;
            std::uint8_t* b = bg.data() + col * 8;
            if (m_g.bgTileUnknown[std::size_t(tile)]) {
                std::memset(o, PreviewFrame::Undefined, 8);
                // Value 4 sets a bit that no real pixel value has, by which the sprite code below
                // knows that the background is unknown.
                std::memset(b, 4, 8);
                continue;
            }
            // Eight pixels at once: each byte picks its colour from its two bits.
            const int palette = (attributeRow[col / 4] >> (attributeShift + ((col / 2) & 1) * 2)) & 3;
            const auto& colour = m_background[std::size_t(palette)];
            // A tile is 16 bytes: eight rows of the low plane, then eight of the high one.
            const std::uint8_t* planes = chr + tile * 16 + tileLine;
            const std::uint64_t values = rowValues(planes[0], planes[8]);
            constexpr std::uint64_t Ones = 0x0101010101010101;
            // Turns each pixel's two bits into masks of 0x00 or 0xFF: value 2 gives bit0 = 0x00
            // and bit1 = 0xFF, which selects colour[2].
            const std::uint64_t bit0 = (values & Ones) * 0xFF, bit1 = ((values >> 1) & Ones) * 0xFF;
            const std::uint64_t low = (colour[0] & ~bit0) | (colour[1] & bit0);
            const std::uint64_t high = (colour[2] & ~bit0) | (colour[3] & bit0);
            const std::uint64_t pixels = (low & ~bit1) | (high & bit1);
            std::memcpy(b, &values, 8);
            std::memcpy(o, &pixels, 8);
        }
        std::memset(owner.data() + x0, PreviewFrame::NoSprite, std::size_t(x1 - x0 + 1));
        const std::size_t line = std::size_t(y);
        if (m_onLine[line] > 0) {
            // Eight pixels of a sprite at once, as byte masks: its opaque pixels that no sprite in front
            // has taken (`decided`) win, shown unless behind a background pixel.
            alignas(8) std::array<std::uint8_t, PreviewFrame::Width + 8> decided;
            std::memset(decided.data() + x0, 0, std::size_t(x1 - x0 + 1));
            constexpr std::uint64_t Ones = 0x0101010101010101;
            auto load = [](const std::uint8_t* at) {
                std::uint64_t word;
                std::memcpy(&word, at, 8);
                return word;
            };
            auto store = [](std::uint8_t* at, std::uint64_t word) { std::memcpy(at, &word, 8); };
            // From front to back, so the first opaque pixel takes its place and later sprites
            // cannot.
            for (int k = 0; k < m_onLine[line]; ++k) {
                const std::size_t s = m_lineSprites[line][std::size_t(k)];
                const PreviewFrame::Sprite& sprite = m_frame.sprites[s];
                if (sprite.x > x1 || sprite.x + 7 < x0)
                    continue;
                const int row = y - 1 - sprite.y;
                // Bit 7 of the attribute flips the sprite top to bottom: row 0 then shows the
                // tile's row 7.
                const int r = (sprite.attribute & 0x80) ? 7 - row : row;
                const std::size_t at = std::size_t(0x1000 + sprite.tile * 16 + r);
                std::uint64_t values = rowValues(chr[at], chr[at + 8]);
                // Bit 6 mirrors the sprite; with one byte per pixel, swapping the bytes reverses
                // the row.
                if (sprite.attribute & 0x40)
                    values = __builtin_bswap64(values);
                const bool behind = sprite.attribute & 0x20;
                // Limits the sprite to the asked columns: with x0 = 100 and x = 97 the first three
                // bytes are masked off. The overlap test above keeps `from` and `to` within 0 to
                // 7, so both shifts stay below 64.
                const int from = std::max(0, x0 - sprite.x), to = std::min(7, x1 - sprite.x);
                const std::uint64_t inRange =
                    (~std::uint64_t(0) << (8 * from)) & (~std::uint64_t(0) >> (8 * (7 - to)));
                // Loads and stores take eight bytes from here: at x = 255 they reach index 262,
                // which is why the arrays have eight bytes more than the width.
                const std::size_t x = sprite.x;
                const std::uint64_t bit0 = (values & Ones) * 0xFF, bit1 = ((values >> 1) & Ones) * 0xFF;
                const std::uint64_t taken = load(decided.data() + x);
                const std::uint64_t wins = (bit0 | bit1) & inRange & ~taken;
                if (wins == 0)
                    continue;
                // Taken even where the sprite turns out to be behind the background: on the
                // hardware too, such a pixel keeps sprites further back from showing.
                store(decided.data() + x, taken | wins);
                std::uint64_t shown = wins, unknown = 0;
                if (behind) {
                    const std::uint64_t b = load(bg.data() + x);
                    // Full bytes where the background value is 0. The shifts carry bits over from
                    // the neighbouring byte, but the mask keeps only each byte's lowest bit.
                    const std::uint64_t blank = ~(((b | b >> 1 | b >> 2) & Ones) * 0xFF);
                    shown = wins & blank;
                    // Over an unknown tile nobody can tell whether the background would cover the
                    // sprite, so the pixel is hatched and gets no owner.
                    unknown = wins & ((b >> 2) & Ones) * 0xFF;
                }
                const std::uint8_t* colours = pal.data() + 0x10 + 4 * (sprite.attribute & 3);
                const std::uint64_t c1 = colours[1] * Ones, c2 = colours[2] * Ones, c3 = colours[3] * Ones;
                // Value 1 picks c1, 2 picks c2 and 3 picks c3. Value 0 would give c1 as well, but
                // `shown` holds no transparent pixel.
                const std::uint64_t colour = (((c2 & ~bit0) | (c3 & bit0)) & bit1) | (c1 & ~bit1);
                std::uint64_t o = load(out.data() + x);
                o = (o & ~shown) | (colour & shown);
                o = (o & ~unknown) | (PreviewFrame::Undefined * Ones & unknown);
                store(out.data() + x, o);
                const std::uint64_t w = load(owner.data() + x);
                store(owner.data() + x, (w & ~shown) | (s * Ones & shown));
            }
        }
        std::uint8_t* pixels = m_frame.pixels.data() + y * PreviewFrame::Width;
        int first = x0, last = x1;
        // Trims equal pixels from both ends; equal pixels in between stay in the span. If all are
        // equal, `first` ends at x1 + 1, beyond `last`.
        if (compare) {
            while (first <= x1 && pixels[first] == out[std::size_t(first)])
                ++first;
            while (last >= first && pixels[last] == out[std::size_t(last)])
                --last;
        }
        std::memcpy(pixels + x0, out.data() + x0, std::size_t(x1 - x0 + 1));
        // Copied even when no pixel differs, since the same colour may now come from another
        // sprite.
        std::memcpy(m_frame.spriteAt.data() + y * PreviewFrame::Width + x0, owner.data() + x0,
                    std::size_t(x1 - x0 + 1));
        return {first, last};
    }

    const RomGraphics& m_g;
    const TableBytes& m_table;
    PreviewFrame& m_frame;
    Screen m_screen;
    std::array<std::array<std::uint64_t, 4>, 4> m_background{};
    std::array<std::array<std::uint8_t, 8>, PreviewFrame::Height> m_lineSprites; // the first m_onLine[y]
    std::array<std::uint8_t, PreviewFrame::Height> m_onLine{};
    std::array<int, PreviewFrame::Height> m_lineCount{};
};

} // namespace

// Starts from an empty frame, so everything is drawn and composed.
PreviewFrame PartyScreenRenderer::render(const RomGraphics& graphics, const TableBytes& table,
                                         int cursorCharacter)
{
    PreviewFrame frame;
    Renderer(graphics, table, frame).run(cursorCharacter, true);
    return frame;
}

// The frame must come from render() or an earlier update with the same graphics, because its
// pixels, sprites and nametable are taken as the state before. The result spans just the pixels
// that differ.
PartyScreenRenderer::Changed PartyScreenRenderer::update(const RomGraphics& graphics, const TableBytes& table,
                                                         int cursorCharacter, PreviewFrame& frame)
{
    return Renderer(graphics, table, frame).run(cursorCharacter, false);
}

} // namespace corvane
