#include "PartyScreenRenderer.h"

#include "ScreenObject.h"

#include <cstdio>
#include <set>
#include <string>

namespace corvane {

namespace {

constexpr int Columns = 32;
constexpr int Rows = 32; // 30 of tiles, then the colour table's two
constexpr int TextSteps = 4096;
constexpr int TextDepth = 4;

std::string sentenceStart(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::string hex2(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", value & 0xFF);
    return text;
}

// What one object's drawing did that the user should hear of.
struct Trouble
{
    bool wrapped = false;
    bool colourTable = false;
    bool hiddenNametable = false;
    bool outsideVram = false;
};

class Screen
{
public:
    Screen(const RomGraphics& graphics, PreviewFrame& frame) : m_graphics(graphics), m_frame(frame) {}

    void clear()
    {
        std::fill(m_frame.nametable.begin(), m_frame.nametable.end(), 0);
        std::fill(m_frame.nametableOwner.begin(), m_frame.nametableOwner.end(), PreviewFrame::NoObject);
        for (int i = 0; i < 0x3C0; ++i)
            m_frame.nametable[std::size_t(i)] = m_graphics.fillTile;
        for (int i = 0x3C0; i < 0x400; ++i)
            m_frame.nametable[std::size_t(i)] = m_graphics.attributeFill;
    }

    // Writes one tile at PPU address `address` for `object`; the address then moves on by one, as the
    // PPU's does, so rows run on past column 31 into the next row.
    void put(int& address, std::uint8_t tile, int object, Trouble& trouble)
    {
        const int a = address & 0xFFFF;
        if (a >= 0x2000 && a < 0x3F00) {
            const int cell = (a - 0x2000) & 0x7FF;
            m_frame.nametable[std::size_t(cell)] = tile;
            m_frame.nametableOwner[std::size_t(cell)] = std::int8_t(object);
            const int inTable = cell & 0x3FF;
            if (cell >= 0x400)
                trouble.hiddenNametable = true;
            else if (inTable >= 0x3C0)
                trouble.colourTable = true;
        } else {
            trouble.outsideVram = true;
        }
        address = (a + 1) & 0xFFFF;
        if ((address & 31) == 0)
            m_atRowEnd = true;
    }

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

class Renderer
{
public:
    Renderer(const RomGraphics& graphics, const PartyScreenRenderer::Table& table, PreviewFrame& frame)
        : m_g(graphics), m_table(table), m_frame(frame), m_screen(graphics, frame)
    {
    }

    void run(int cursorCharacter)
    {
        m_screen.clear();
        for (int c = 0; c < 4; ++c)
            drawBox(c);
        for (int c = 0; c < 4; ++c) {
            drawTitle(c);
            drawName(c);
        }
        placeSprites(cursorCharacter);
        compose();
    }

private:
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
        const std::string name = sentenceStart(ScreenObject(object).userName());
        if (y >= Rows) {
            warn(name + " is at tile row " + std::to_string(y) +
                 ": the game would write outside the screen, so it is left out here.");
            return false;
        }
        if (x >= Columns)
            warn(name + " is at tile column " + std::to_string(x) + ": the game draws it at column " +
                 std::to_string(x & 31) + ".");
        address = 0x2000 + Columns * y + (x & 31);
        return true;
    }

    void report(int object, const Trouble& trouble)
    {
        const std::string name = sentenceStart(ScreenObject(object).userName());
        if (trouble.wrapped)
            warn(name + " runs past the right edge: the game draws the rest at the left edge, one row "
                        "lower.");
        if (trouble.colourTable)
            warn(name + " reaches tile rows 30-31: the game writes those tiles into the colour table, so "
                        "parts of the screen change palette.");
        if (trouble.hiddenNametable)
            warn(name + " reaches below tile row 31: the game writes that part into the hidden "
                        "nametable, where it does not show.");
        if (trouble.outsideVram)
            warn(name + " runs past the nametables: the game writes that part over the graphics or "
                        "palettes in video memory, which the preview leaves out.");
    }

    void drawBox(int c)
    {
        const int object = ScreenObject::of(ObjectGroup::Box, c).index();
        int address = 0;
        if (!rowStart(object, field(c, CharacterRecord::BoxX), field(c, CharacterRecord::BoxX + 1), address))
            return;
        const int size = m_g.boxSize;
        if (size < 3) {
            warn("The boxes are " + std::to_string(size) +
                 " tiles wide, fewer than their two edges: the game's drawing of them is not shown.");
            return;
        }
        Trouble trouble;
        for (int row = 0; row < size; ++row) {
            const std::size_t kind = row == 0 ? 0 : row == size - 1 ? 6 : 3;
            int a = address;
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
        if (cls >= 6)
            warn("Character " + std::to_string(c + 1) + " has class byte " + std::to_string(cls) +
                 ", which is none of the six classes: the game draws the tiles and the name that byte "
                 "leads to.");
        const std::array<std::uint8_t, 3> text = {m_g.titleControlCode,
                                                  std::uint8_t((cls + m_g.titleItemBase) & 0xFF), 0};
        drawString(object, field(c, CharacterRecord::ClassTitleX), field(c, CharacterRecord::ClassTitleX + 1),
                   text);
    }

    void drawName(int c)
    {
        const int object = ScreenObject::of(ObjectGroup::NameField, c).index();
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
        m_screen.takeRowEnd();
        interpret(object, x & 31, std::span<const std::uint8_t>(text), address, trouble, 0, steps);
        report(object, trouble);
    }

    // The game's text drawing: tiles, pair codes, line breaks back to the string's first column, item
    // names drawn in place, and other control codes, which take their text from elsewhere.
    // Returns false once the string must stop.
    bool interpret(int object, int startColumn, std::span<const std::uint8_t> text, int& address,
                   Trouble& trouble, int depth, int& steps)
    {
        const std::string name = ScreenObject(object).userName();
        auto tile = [&](std::uint8_t t) {
            if (m_screen.takeRowEnd())
                trouble.wrapped = true;
            m_screen.put(address, t, object, trouble);
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (++steps > TextSteps) {
                warn(sentenceStart(name) + " runs on for more than " + std::to_string(TextSteps) +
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
                    warn(sentenceStart(name) + " holds the pair code " + hex2(b) +
                         ", past the end of the game's pair tables: the game draws two tiles of the bytes "
                         "that follow them.");
                tile(m_g.pairFirst[std::size_t(b - 0x1A)]);
                tile(m_g.pairSecond[std::size_t(b - 0x1A)]);
            } else if (b == 0x01 || (b >= 0x05 && b <= 0x0F) || (b >= 0x14 && b <= 0x19)) {
                address = (((address & ~0x1F) | startColumn) + (b == 0x01 ? 0x40 : 0x20)) & 0xFFFF;
                m_screen.takeRowEnd();
            } else if (b == 0x02) {
                if (i + 1 >= text.size())
                    return true;
                if (!drawItem(object, startColumn, text[++i], address, trouble, depth, steps))
                    return false;
            } else {
                warn(sentenceStart(name) + " holds the control code " + hex2(b) +
                     ", which the game fills in from data of a game in progress: the preview stops it "
                     "there.");
                return false;
            }
        }
        return true;
    }

    bool drawItem(int object, int startColumn, std::uint8_t id, int& address, Trouble& trouble, int depth,
                  int& steps)
    {
        const std::string name = sentenceStart(ScreenObject(object).userName());
        if (depth >= TextDepth) {
            warn(name + " names items inside item names more than " + std::to_string(TextDepth) +
                 " deep: the preview stops it there.");
            return false;
        }
        const int table = id < 0x80 ? m_g.itemPointersLow + 2 * id : m_g.itemPointersHigh + 2 * (id - 0x80);
        const std::size_t at = std::size_t(table - 0x8000);
        const int pointer = m_g.itemBank[at] | m_g.itemBank[at + 1] << 8;
        if (pointer < 0x8000 || pointer >= 0xC000) {
            warn(name + " draws item " + hex2(id) + ", whose name pointer $" + hex2(pointer >> 8).substr(1) +
                 hex2(pointer).substr(1) + " lies outside the item bank: the preview leaves the name out.");
            return true;
        }
        const auto bank = std::span<const std::uint8_t>(m_g.itemBank);
        return interpret(object, startColumn, bank.subspan(std::size_t(pointer - 0x8000)), address, trouble,
                         depth + 1, steps);
    }

    void placeSprites(int cursorCharacter)
    {
        std::size_t next = 0;
        for (int c = 0; c < 4; ++c) {
            const std::uint8_t cls = field(c, CharacterRecord::ClassCode);
            const int base = (cls << 5) & 0xFF;
            const std::uint8_t attribute = m_g.classAttribute[cls];
            const int x = field(c, CharacterRecord::SpriteX);
            const int y = field(c, CharacterRecord::SpriteX + 1);
            for (int k = 0; k < 6; ++k)
                m_frame.sprites[next++] = {std::uint8_t((y + 8 * (k / 2)) & 0xFF), std::uint8_t(base + k),
                                           attribute, std::uint8_t((x + 8 * (k % 2)) & 0xFF)};
            reportSprite(ScreenObject::of(ObjectGroup::Sprite, c).index(), x, y, 16, 24);
        }
        if (cursorCharacter >= 0 && cursorCharacter < 4) {
            const int x = field(cursorCharacter, CharacterRecord::CursorX);
            const int y = field(cursorCharacter, CharacterRecord::CursorX + 1);
            // Upper left, lower left, upper right, lower right.
            constexpr int dx[4] = {0, 0, 8, 8};
            constexpr int dy[4] = {0, 8, 0, 8};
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
        const std::string name = sentenceStart(ScreenObject(object).userName());
        if (x + width - 8 > 255)
            warn(name + " runs past the right edge: the game draws its right part at the left edge.");
        if (y + height - 8 > 255)
            warn(name + " runs past line 255: the game draws its lower part at the top.");
        bool below = false;
        for (int row = 0; row < height; row += 8)
            below = below || ((y + row) & 0xFF) >= 0xEF;
        if (below)
            warn(name + " lies partly or wholly below line 239: the game does not draw that part.");
    }

    std::string objectOfSprite(std::size_t index) const
    {
        if (index < 24)
            return "the sprite of character " + std::to_string(index / 6 + 1);
        return "the cursor";
    }

    void compose()
    {
        const auto& sprites = m_frame.sprites;
        std::string lastDropped;
        int dropStart = -1;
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
            std::array<std::size_t, 8> shown{};
            int count = 0;
            std::set<std::string> dropped;
            for (std::size_t s = 0; s < sprites.size(); ++s) {
                const int row = y - 1 - sprites[s].y;
                if (row < 0 || row >= 8)
                    continue;
                if (count < 8)
                    shown[std::size_t(count++)] = s;
                else
                    dropped.insert(objectOfSprite(s));
            }
            std::string droppedText;
            for (auto it = dropped.begin(); it != dropped.end(); ++it)
                droppedText += (it == dropped.begin() ? "" : " and ") + *it;
            if (!droppedText.empty())
                droppedText += dropped.size() > 1 ? " are" : " is";
            if (droppedText != lastDropped) {
                flushDrops(y - 1);
                if (!droppedText.empty()) {
                    dropStart = y;
                    lastDropped = droppedText;
                }
            }
            composeLine(y, shown, count);
        }
        flushDrops(PreviewFrame::Height - 1);
        if (m_undefinedColour)
            warn("Part of the screen uses background colours the game leaves undefined (palettes 1 and 2, "
                 "left over from earlier screens): the preview hatches it.");
        if (m_unknownTile)
            warn("Some text reaches background tiles $12-$5F, which hold the enemy graphics of whatever "
                 "battle came last: the preview hatches them.");
        if (m_g.backdropsDiffer)
            warn(
                "The battle backdrops of this ROM begin with different tiles, and the game fills the "
                "screen with the first tile of one it does not choose here: the preview shows backdrop 0's.");
    }

    static int chrPixel(const std::array<std::uint8_t, 0x2000>& chr, int base, int tile, int x, int y)
    {
        const std::size_t row = std::size_t(base + tile * 16 + y);
        return ((chr[row] >> (7 - x)) & 1) | (((chr[row + 8] >> (7 - x)) & 1) << 1);
    }

    void composeLine(int y, const std::array<std::size_t, 8>& shown, int count)
    {
        const auto& pal = m_g.palette;
        const auto& unknown = m_g.paletteUnknown;
        for (int x = 0; x < PreviewFrame::Width; ++x) {
            const std::size_t p = std::size_t(y * PreviewFrame::Width + x);
            const int tile = m_frame.backgroundTile(x, y);
            const bool tileUnknown = m_g.bgTileUnknown[std::size_t(tile)];
            const int bgValue = tileUnknown ? -1 : chrPixel(m_g.chr, 0x0000, tile, x & 7, y & 7);
            const int bgPalette = m_frame.backgroundPalette(x, y);
            m_frame.spriteAt[p] = PreviewFrame::NoSprite;
            int spriteColour = -1;
            for (int i = 0; i < count; ++i) {
                const PreviewFrame::Sprite& s = m_frame.sprites[shown[std::size_t(i)]];
                const int col = x - s.x;
                if (col < 0 || col >= 8)
                    continue;
                const int row = y - 1 - s.y;
                const int v = chrPixel(m_g.chr, 0x1000, s.tile, (s.attribute & 0x40) ? 7 - col : col,
                                       (s.attribute & 0x80) ? 7 - row : row);
                if (v == 0)
                    continue;
                // The first opaque sprite decides, also when it is behind the background.
                if (!(s.attribute & 0x20) || bgValue == 0) {
                    spriteColour = pal[std::size_t(0x10 + 4 * (s.attribute & 3) + v)];
                    m_frame.spriteAt[p] = std::uint8_t(shown[std::size_t(i)]);
                } else if (bgValue < 0) {
                    spriteColour = PreviewFrame::Undefined;
                }
                break;
            }
            if (spriteColour >= 0) {
                m_frame.pixels[p] = std::uint8_t(spriteColour);
                continue;
            }
            if (bgValue < 0) {
                m_unknownTile = true;
                m_frame.pixels[p] = PreviewFrame::Undefined;
            } else if (bgValue == 0) {
                m_frame.pixels[p] = pal[0];
            } else {
                const std::size_t entry = std::size_t(4 * bgPalette + bgValue);
                if (unknown[entry]) {
                    m_undefinedColour = true;
                    m_frame.pixels[p] = PreviewFrame::Undefined;
                } else {
                    m_frame.pixels[p] = pal[entry];
                }
            }
        }
    }

    const RomGraphics& m_g;
    const PartyScreenRenderer::Table& m_table;
    PreviewFrame& m_frame;
    Screen m_screen;
    bool m_undefinedColour = false;
    bool m_unknownTile = false;
};

} // namespace

PreviewFrame PartyScreenRenderer::render(const RomGraphics& graphics, const Table& table, int cursorCharacter)
{
    PreviewFrame frame;
    Renderer(graphics, table, frame).run(cursorCharacter);
    return frame;
}

} // namespace corvane
