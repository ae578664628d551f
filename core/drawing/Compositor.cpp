#include "Compositor.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corvane {

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101;
// Eight pixels go in a word, pixel i in byte i: the words are loaded and stored as a little-endian
// machine lays them out.
static_assert(std::endian::native == std::endian::little);

// Spread[b] puts bit 7 - i of b into byte i: one bit plane of a tile row, a pixel a byte.
constexpr std::array<std::uint64_t, 256> Spread = [] {
    std::array<std::uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i))
                t[std::size_t(b)] |= std::uint64_t(1) << (8 * i);
    return t;
}();

// The eight 2-bit values of a tile row, one byte each, from its two bit planes.
std::uint64_t rowValues(int low, int high)
{
    return Spread[std::size_t(low)] | Spread[std::size_t(high)] << 1;
}

std::uint64_t load(const std::uint8_t* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

void store(std::uint8_t* at, std::uint64_t word)
{
    std::memcpy(at, &word, 8);
}

// Of four words, the one each byte's 2-bit value picks, byte by byte; the value's two bits as byte masks.
std::uint64_t pick(const std::array<std::uint64_t, 4>& words, std::uint64_t bit0, std::uint64_t bit1)
{
    const std::uint64_t low = (words[0] & ~bit0) | (words[1] & bit0);
    const std::uint64_t high = (words[2] & ~bit0) | (words[3] & bit0);
    return (low & ~bit1) | (high & bit1);
}

// The background's pixels of columns c0 to c1 (of eight pixels each) of line y into `out`, and each
// pixel's 2-bit value into `bg` (4 where the tile's pixels are unknown), for the sprites behind the
// background to test.
void makeBackground(const PreviewFrame& frame, const RomGraphics& graphics,
                    const std::array<std::array<std::uint64_t, 4>, 4>& background, int y, int c0, int c1,
                    std::uint8_t* out, std::uint8_t* bg)
{
    const std::uint8_t* chr = graphics.chr.data();
    const std::uint8_t* nametableRow = frame.nametable.data() + (y / 8) * 32;
    const std::uint8_t* attributeRow = frame.nametable.data() + 0x3C0 + (y / 32) * 8;
    const int attributeShift = ((y / 16) & 1) * 4;
    const int tileLine = y & 7;
    for (int col = c0; col <= c1; ++col) {
        const int tile = nametableRow[col];
        std::uint8_t* o = out + col * 8;
        std::uint8_t* b = bg + col * 8;
        if (graphics.bgTileUnknown[std::size_t(tile)]) {
            store(o, PreviewFrame::Undefined * Ones);
            store(b, 4 * Ones);
            continue;
        }
        // Eight pixels at once: each byte picks its colour from its two bits.
        const std::size_t palette =
            std::size_t((attributeRow[col / 4] >> (attributeShift + ((col / 2) & 1) * 2)) & 3);
        const std::uint8_t* planes = chr + tile * 16 + tileLine;
        const std::uint64_t values = rowValues(planes[0], planes[8]);
        const std::uint64_t bit0 = (values & Ones) * 0xFF, bit1 = ((values >> 1) & Ones) * 0xFF;
        store(b, values);
        store(o, pick(background[palette], bit0, bit1));
    }
}

// One row of a sprite on a line, ready to be laid over columns: the byte mask of its opaque pixels and its
// colours, pixel i in byte i, and whether it is behind the background.
struct SpriteRow
{
    int x;
    std::uint64_t opaque, colour;
    bool behind;
    std::uint64_t index; // the sprite's number in every byte
};

// Of the sprites `sprites` keeps on line y, the rows of those that reach columns c0..c1, front to back;
// gives how many (at most eight).
int spriteRows(const PreviewFrame& frame, const SpriteList& sprites, const Compositor::SpriteLooks& looks,
               int y, int c0, int c1, std::array<SpriteRow, SpriteList::SpritesPerLine>& rows)
{
    const int x0 = c0 * 8, x1 = c1 * 8 + 7;
    int count = 0;
    for (SpriteList::LineSet shown = sprites.shownOn(y); shown != 0; shown &= shown - 1) {
        const int s = std::countr_zero(shown);
        const PreviewFrame::Sprite& entry = frame.sprites[std::size_t(s)];
        if (entry.x > x1 || entry.x + 7 < x0)
            continue;
        const auto row = std::size_t(y - 1 - entry.y);
        const Compositor::SpriteLook& look = looks[std::size_t(s)];
        rows[std::size_t(count++)] = {entry.x, look.opaque[row], look.colour[row],
                                      (entry.attribute & 0x20) != 0, std::uint64_t(s) * Ones};
    }
    return count;
}

// A sprite row's eight pixels moved to a column that starts `d` pixels before the sprite (-7..7): the
// pixels that fall outside the column drop off.
std::uint64_t shifted(std::uint64_t word, int d)
{
    return d >= 0 ? word << (8 * d) : word >> (8 * -d);
}

} // namespace

Compositor::Compositor(const RomGraphics& graphics) : m_graphics(graphics)
{
    for (std::size_t p = 0; p < 4; ++p)
        for (std::size_t v = 0; v < 4; ++v) {
            const std::size_t entry = v == 0 ? 0 : 4 * p + v;
            const bool unknown = graphics.paletteUnknown[entry];
            const std::uint8_t c = unknown ? PreviewFrame::Undefined : graphics.palette[entry];
            m_background[p][v] = c * Ones;
        }
}

void Compositor::updateLooks(const PreviewFrame& frame, SpriteList::LineSet changed, SpriteLooks& looks) const
{
    const auto& pal = m_graphics.palette;
    const std::uint8_t* chr = m_graphics.chr.data();
    for (; changed != 0; changed &= changed - 1) {
        const auto s = std::size_t(std::countr_zero(changed));
        const PreviewFrame::Sprite& entry = frame.sprites[s];
        SpriteLook& look = looks[s];
        if (look.made && look.tile == entry.tile && look.attribute == entry.attribute)
            continue;
        look.tile = entry.tile;
        look.attribute = entry.attribute;
        look.made = true;
        const std::uint8_t* colours = pal.data() + 0x10 + 4 * (entry.attribute & 3);
        const std::uint64_t c1 = colours[1] * Ones, c2 = colours[2] * Ones, c3 = colours[3] * Ones;
        for (std::size_t row = 0; row < 8; ++row) {
            const std::size_t r = (entry.attribute & 0x80) ? 7 - row : row;
            const std::size_t at = 0x1000 + std::size_t(entry.tile) * 16 + r;
            std::uint64_t values = rowValues(chr[at], chr[at + 8]);
            if (entry.attribute & 0x40)
                values = __builtin_bswap64(values);
            const std::uint64_t bit0 = (values & Ones) * 0xFF, bit1 = ((values >> 1) & Ones) * 0xFF;
            look.opaque[row] = bit0 | bit1;
            look.colour[row] = (((c2 & ~bit0) | (c3 & bit0)) & bit1) | (c1 & ~bit1);
        }
    }
}

void Compositor::composeBackground(const PreviewFrame& frame, Background& background, int y, int x0,
                                   int x1) const
{
    const std::size_t at = std::size_t(y * PreviewFrame::Width);
    makeBackground(frame, m_graphics, m_background, y, x0 / 8, x1 / 8, background.colour.data() + at,
                   background.value.data() + at);
}

Compositor::Area Compositor::composeLines(PreviewFrame& frame, const SpriteList& sprites,
                                          const Background& background, const SpriteLooks& looks, int top,
                                          int bottom, std::span<const int, PreviewFrame::Height> from,
                                          std::span<const int, PreviewFrame::Height> to, bool compare)
{
    Area area;
    for (int y = top; y <= bottom; ++y) {
        if (to[std::size_t(y)] < 0)
            continue;
        const auto [first, last] = composeColumns(frame, sprites, background, looks, y,
                                                  from[std::size_t(y)] / 8, to[std::size_t(y)] / 8, compare);
        if (first > last)
            continue;
        area.left = std::min(area.left, first);
        area.right = std::max(area.right, last);
        area.top = std::min(area.top, y);
        area.bottom = y;
    }
    return area;
}

// Whole columns of eight, the background's unit: each column is made in registers, its background and
// over it the first opaque pixel of the sprites in front, and stored once. The pixels beside the ones
// asked for come out as the frame holds them already.
inline std::pair<int, int> Compositor::composeColumns(PreviewFrame& frame, const SpriteList& sprites,
                                                      const Background& background, const SpriteLooks& looks,
                                                      int y, int c0, int c1, bool compare)
{
    std::array<SpriteRow, SpriteList::SpritesPerLine> rows;
    const int count = spriteRows(frame, sprites, looks, y, c0, c1, rows);
    const std::size_t at = std::size_t(y * PreviewFrame::Width);
    const std::uint8_t* colour = background.colour.data() + at;
    const std::uint8_t* value = background.value.data() + at;
    std::uint8_t* pixels = frame.pixels.data() + at;
    std::uint8_t* spriteAt = frame.spriteAt.data() + at;
    int first = c0 * 8, last = c1 * 8 + 7;
    if (compare) {
        first = PreviewFrame::Width;
        last = -1;
    }
    for (int col = c0; col <= c1; ++col) {
        const int left = col * 8;
        std::uint64_t now = load(colour + left);
        std::uint64_t shownSprite = PreviewFrame::NoSprite * Ones;
        std::uint64_t taken = 0; // pixels an opaque sprite pixel in front has decided
        for (int k = 0; k < count; ++k) {
            const SpriteRow& row = rows[std::size_t(k)];
            const int d = row.x - left;
            if (d <= -8 || d >= 8)
                continue;
            const std::uint64_t wins = shifted(row.opaque, d) & ~taken;
            if (wins == 0)
                continue;
            taken |= wins;
            std::uint64_t visible = wins;
            if (row.behind) {
                // Behind the background: shown only where its value is 0, unknown where it is unknown.
                const std::uint64_t b = load(value + left);
                visible = wins & ~(((b | b >> 1 | b >> 2) & Ones) * 0xFF);
                const std::uint64_t unknown = wins & ((b >> 2) & Ones) * 0xFF;
                now = (now & ~unknown) | (PreviewFrame::Undefined * Ones & unknown);
            }
            now = (now & ~visible) | (shifted(row.colour, d) & visible);
            shownSprite = (shownSprite & ~visible) | (row.index & visible);
        }
        if (compare) {
            // Byte i of a word is pixel i.
            if (const std::uint64_t differs = load(pixels + left) ^ now; differs != 0) {
                first = std::min(first, left + std::countr_zero(differs) / 8);
                last = left + (63 - std::countl_zero(differs)) / 8;
            }
        }
        store(pixels + left, now);
        store(spriteAt + left, shownSprite);
    }
    return {first, last};
}

} // namespace corvane
