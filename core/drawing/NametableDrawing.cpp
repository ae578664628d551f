#include "NametableDrawing.h"

#include "CharacterClass.h"
#include "ScreenObject.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int Columns = 32;
constexpr int Rows = 32; // 30 of tiles, then the colour table's two
constexpr int NametableStart = 0x2000, PaletteStart = 0x3F00;
constexpr int AttributeCells = 0x3C0; // the cells of tiles; the colour table follows
constexpr int PageCount = 4;          // 256-byte pages of the shown nametable, 8 tile rows each

using Kind = PreviewWarnings::Kind;

// The page of the shown nametable (0-3) that PPU address `address` writes into, or -1.
int shownPage(int address)
{
    if (address < NametableStart || address >= PaletteStart)
        return -1;
    const int page = ((address - NametableStart) & 0x7FF) >> 8;
    return page < PageCount ? page : -1;
}

// The next address of text, as the game's `INC` of its address's low byte makes it.
int lowByteStep(int address, int by)
{
    return (address & 0xFF00) | ((address + by) & 0xFF);
}

} // namespace

NametableDrawing::NametableDrawing(const RomGraphics& graphics,
                                   std::span<const std::uint8_t, CharacterSelectTable::Size> table,
                                   PreviewFrame& frame, PreviewWarnings& warnings)
    : m_graphics(graphics), m_table(table), m_frame(frame), m_warnings(warnings)
{
}

void NametableDrawing::draw()
{
    std::fill(m_frame.nametable.begin(), m_frame.nametable.end(), 0);
    std::fill(m_frame.nametableOwner.begin(), m_frame.nametableOwner.end(), PreviewFrame::NoObject);
    std::fill_n(m_frame.nametable.begin(), AttributeCells, m_graphics.fillTile);
    std::fill_n(m_frame.nametable.begin() + AttributeCells, 0x40, m_graphics.attributeFill);
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c)
        drawBox(c);
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c) {
        drawTitle(c);
        drawName(c);
    }
}

std::uint8_t NametableDrawing::field(int character, int offset) const
{
    return m_table[std::size_t(character * CharacterSelectTable::RecordSize + offset)];
}

// The start of row y at column x, as the game's row tables give it for the rows of the screen; for larger
// rows the game reads past its tables and writes to an address of chance, which the preview does not
// copy.
bool NametableDrawing::rowStart(int object, int x, int y, int& address)
{
    if (y >= Rows) {
        m_warnings.add(Kind::OutsideScreen, object, y);
        return false;
    }
    if (x >= Columns)
        m_warnings.add(Kind::ColumnPastEdge, object, x);
    address = NametableStart + Columns * y + (x & 31);
    return true;
}

// One tile written at PPU address `address` for `object`.
void NametableDrawing::put(int address, std::uint8_t tile, int object, Trouble& trouble)
{
    const int a = address & 0xFFFF;
    if (a >= NametableStart && a < PaletteStart) {
        const int cell = (a - NametableStart) & 0x7FF;
        m_frame.nametable[std::size_t(cell)] = tile;
        m_frame.nametableOwner[std::size_t(cell)] = std::int8_t(object);
        if (cell >= 0x400)
            trouble.hiddenNametable = true;
        else if (cell >= AttributeCells)
            trouble.colourTable = true;
    } else {
        trouble.outsideNametable = true;
    }
}

void NametableDrawing::report(int object, const Trouble& trouble)
{
    if (trouble.runsPastEdge)
        m_warnings.add(Kind::RunsPastEdge, object);
    for (int page = 0; page < PageCount; ++page)
        if (trouble.pastPageEnd & (1 << page))
            m_warnings.add(Kind::TextPastPageEnd, object, 0, page);
    for (int page = 0; page < PageCount; ++page)
        if (trouble.pairAtPageEnd & (1 << page))
            m_warnings.add(Kind::PairAtPageEnd, object, 0, page);
    if (trouble.colourTable)
        m_warnings.add(Kind::ColourTable, object);
    if (trouble.hiddenNametable)
        m_warnings.add(Kind::HiddenNametable, object);
    if (trouble.outsideNametable)
        m_warnings.add(Kind::OutsideNametable, object);
}

// Each row of a box is written through the PPU's own step of its address, a full +1, and the next row
// starts 32 cells on.
void NametableDrawing::drawBox(int c)
{
    const int object = ScreenObject::of(ObjectGroup::Box, c).index();
    int address = 0;
    if (!rowStart(object, field(c, CharacterRecord::BoxX), field(c, CharacterRecord::BoxX + 1), address))
        return;
    const int size = m_graphics.boxSize;
    if (size < 3) {
        m_warnings.add(Kind::BoxesTooSmall, PreviewWarnings::Screen, size);
        return;
    }
    Trouble trouble;
    for (int row = 0; row < size; ++row) {
        const std::size_t kind = row == 0 ? 0 : row == size - 1 ? 6 : 3;
        int a = address;
        for (int col = 0; col < size; ++col) {
            if (col > 0 && (a & 31) == 0)
                trouble.runsPastEdge = true;
            const std::size_t part = col == 0 ? 0 : col == size - 1 ? 2 : 1;
            put(a, m_graphics.boxTiles[kind + part], object, trouble);
            a = (a + 1) & 0xFFFF;
        }
        address = (address + Columns) & 0xFFFF;
    }
    report(object, trouble);
}

void NametableDrawing::drawTitle(int c)
{
    const int object = ScreenObject::of(ObjectGroup::ClassTitle, c).index();
    const std::uint8_t cls = field(c, CharacterRecord::ClassCode);
    if (cls >= CharacterClassCount)
        m_warnings.add(Kind::ClassByte, object, cls);
    const std::array<std::uint8_t, 3> text = {m_graphics.titleControlCode,
                                              std::uint8_t((cls + m_graphics.titleItemBase) & 0xFF), 0};
    drawString(object, field(c, CharacterRecord::ClassTitleX), field(c, CharacterRecord::ClassTitleX + 1),
               text);
}

void NametableDrawing::drawName(int c)
{
    const int object = ScreenObject::of(ObjectGroup::NameField, c).index();
    const std::array<std::uint8_t, 5> text = {field(c, 2), field(c, 3), field(c, 4), field(c, 5), 0};
    drawString(object, field(c, CharacterRecord::NameFieldX), field(c, CharacterRecord::NameFieldX + 1),
               text);
}

void NametableDrawing::drawString(int object, int x, int y, std::span<const std::uint8_t> text)
{
    TextPlace place;
    if (!rowStart(object, x, y, place.address))
        return;
    place.startColumn = x & 31;
    Trouble trouble;
    int steps = 0;
    interpret(object, text, place, trouble, 0, steps);
    report(object, trouble);
}

// The game's text drawing: tiles, pair codes, line breaks back to the string's first column, item names
// drawn in place, and other control codes, which take their text from elsewhere. Returns false once the
// string must stop.
bool NametableDrawing::interpret(int object, std::span<const std::uint8_t> text, TextPlace& place,
                                 Trouble& trouble, int depth, int& steps)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (++steps > TextSteps) {
            m_warnings.add(Kind::TextTooLong, object);
            return false;
        }
        const std::uint8_t b = text[i];
        if (b == 0x00)
            return true;
        if (b >= 0x7A) {
            textTile(object, b, place, trouble);
        } else if (b >= 0x1A) {
            if (b >= 0x6A)
                m_warnings.add(Kind::PairPastTables, object, b);
            pairTiles(object, m_graphics.pairFirst[std::size_t(b - 0x1A)],
                      m_graphics.pairSecond[std::size_t(b - 0x1A)], place, trouble);
        } else if (b == 0x01 || (b >= 0x05 && b <= 0x0F) || (b >= 0x14 && b <= 0x19)) {
            // The break counts from the row the address stepped to: past a page's end, its first row.
            if (place.edge == TextPlace::Edge::PageEnd)
                trouble.pastPageEnd |= 1 << place.page;
            place.edge = TextPlace::Edge::None;
            place.address =
                (((place.address & ~0x1F) | place.startColumn) + (b == 0x01 ? 0x40 : 0x20)) & 0xFFFF;
        } else if (b == 0x02) {
            if (i + 1 >= text.size())
                return true;
            if (!drawItem(object, text[++i], place, trouble, depth, steps))
                return false;
        } else {
            m_warnings.add(Kind::ControlCode, object, b);
            return false;
        }
    }
    return true;
}

bool NametableDrawing::drawItem(int object, std::uint8_t id, TextPlace& place, Trouble& trouble, int depth,
                                int& steps)
{
    if (depth >= TextDepth) {
        m_warnings.add(Kind::ItemsTooDeep, object);
        return false;
    }
    const RomGraphics& g = m_graphics;
    const int table = id < 0x80 ? g.itemPointersLow + 2 * id : g.itemPointersHigh + 2 * (id - 0x80);
    const std::size_t at = std::size_t(table - 0x8000);
    const int pointer = g.itemBank[at] | g.itemBank[at + 1] << 8;
    if (pointer < 0x8000 || pointer >= 0xC000) {
        m_warnings.add(Kind::ItemPointer, object, id, 0, pointer);
        return true;
    }
    const auto bank = std::span<const std::uint8_t>(g.itemBank);
    return interpret(object, bank.subspan(std::size_t(pointer - 0x8000)), place, trouble, depth + 1, steps);
}

// A text that goes on past the last column: one row lower, or at its page's first row.
void NametableDrawing::wrapBefore(TextPlace& place, Trouble& trouble)
{
    if (place.edge == TextPlace::Edge::Row)
        trouble.runsPastEdge = true;
    else if (place.edge == TextPlace::Edge::PageEnd)
        trouble.pastPageEnd |= 1 << place.page;
    place.edge = TextPlace::Edge::None;
}

// After a tile at `written` in the last column, the text's next tile lands one row lower, or, after the
// last cell of a page, at the page's first cell; only that tile tells whether the text went on.
void NametableDrawing::noteEdge(int written, TextPlace& place)
{
    if ((written & 31) != 31)
        return;
    if ((written & 0xFF) != 0xFF) {
        place.edge = TextPlace::Edge::Row;
        return;
    }
    place.page = shownPage(written);
    if (place.page >= 0)
        place.edge = TextPlace::Edge::PageEnd;
}

void NametableDrawing::textTile(int object, std::uint8_t tile, TextPlace& place, Trouble& trouble)
{
    wrapBefore(place, trouble);
    put(place.address, tile, object, trouble);
    noteEdge(place.address, place);
    place.address = lowByteStep(place.address, 1);
}

// A pair's second tile is written through the PPU's own step of the address, a full +1, so it reaches
// the next row even past a page's end; the text's own address then steps twice in its low byte.
void NametableDrawing::pairTiles(int object, std::uint8_t first, std::uint8_t second, TextPlace& place,
                                 Trouble& trouble)
{
    wrapBefore(place, trouble);
    const int a = place.address;
    put(a, first, object, trouble);
    if ((a & 31) == 31) {
        const int page = shownPage(a);
        if ((a & 0xFF) != 0xFF)
            trouble.runsPastEdge = true;
        else if (page >= 0)
            trouble.pairAtPageEnd |= 1 << page;
    }
    const int next = (a + 1) & 0xFFFF;
    put(next, second, object, trouble);
    noteEdge(next, place);
    place.address = lowByteStep(a, 2);
}

void NametableDrawing::lookAtBackground(const RomGraphics& graphics, PreviewFrame& frame)
{
    bool undefinedColour = false, unknownTile = false;
    for (int cell = 0; cell < AttributeCells; ++cell) {
        const int tile = frame.nametable[std::size_t(cell)];
        if (graphics.bgTileUnknown[std::size_t(tile)]) {
            unknownTile = true;
            continue;
        }
        const int palette = frame.backgroundPalette((cell % 32) * 8, (cell / 32) * 8);
        undefinedColour =
            undefinedColour || ((palette == 1 || palette == 2) && graphics.bgTileInked[std::size_t(tile)]);
    }
    frame.usesUndefinedColours = undefinedColour;
    frame.usesUnknownTiles = unknownTile;
}

void NametableDrawing::warnOfBackground(const RomGraphics& graphics, const PreviewFrame& frame,
                                        PreviewWarnings& warnings)
{
    if (frame.usesUndefinedColours)
        warnings.add(Kind::UndefinedColours, PreviewWarnings::Screen);
    if (frame.usesUnknownTiles)
        warnings.add(Kind::UnknownTiles, PreviewWarnings::Screen);
    if (graphics.backdropsDiffer)
        warnings.add(Kind::BackdropsDiffer, PreviewWarnings::Screen);
}

} // namespace corvane
