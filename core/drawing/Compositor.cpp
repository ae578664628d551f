#include "Compositor.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corvane {

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101;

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

// The sprites shown on line y over the background in `out`, front to back, and in `sprite` which of them
// shows at each pixel of columns c0 to c1.
void composeSprites(const PreviewFrame& frame, const SpriteList& sprites, const RomGraphics& graphics, int y,
                    int c0, int c1, std::uint8_t* out, const std::uint8_t* bg, std::uint8_t* sprite)
{
    const auto& pal = graphics.palette;
    const std::uint8_t* chr = graphics.chr.data();
    const int x0 = c0 * 8, x1 = c1 * 8 + 7;
    for (int col = c0; col <= c1; ++col)
        store(sprite + col * 8, PreviewFrame::NoSprite * Ones);
    SpriteList::LineSet shown = sprites.shownOn(y);
    if (shown == 0)
        return;
    // Eight pixels of a sprite at once, as byte masks: its opaque pixels that no sprite in front has
    // taken (`decided`) win, shown unless behind a background pixel. Its first word is cleared too, for a
    // sprite that starts left of c0.
    alignas(8) std::array<std::uint8_t, PreviewFrame::Width + 16> decidedWords;
    std::uint8_t* decided = decidedWords.data() + 8;
    for (int col = c0 - 1; col <= c1; ++col)
        store(decided + col * 8, 0);
    for (; shown != 0; shown &= shown - 1) {
        const int s = std::countr_zero(shown);
        const PreviewFrame::Sprite& entry = frame.sprites[std::size_t(s)];
        if (entry.x > x1 || entry.x + 7 < x0)
            continue;
        const int row = y - 1 - entry.y;
        const int r = (entry.attribute & 0x80) ? 7 - row : row;
        const std::size_t at = std::size_t(0x1000 + entry.tile * 16 + r);
        std::uint64_t values = rowValues(chr[at], chr[at + 8]);
        if (entry.attribute & 0x40)
            values = __builtin_bswap64(values);
        const bool behind = entry.attribute & 0x20;
        const int from = std::max(0, x0 - entry.x), to = std::min(7, x1 - entry.x);
        const std::uint64_t inRange =
            (~std::uint64_t(0) << (8 * from)) & (~std::uint64_t(0) >> (8 * (7 - to)));
        const std::size_t x = entry.x;
        const std::uint64_t bit0 = (values & Ones) * 0xFF, bit1 = ((values >> 1) & Ones) * 0xFF;
        const std::uint64_t taken = load(decided + x);
        const std::uint64_t wins = (bit0 | bit1) & inRange & ~taken;
        if (wins == 0)
            continue;
        store(decided + x, taken | wins);
        std::uint64_t visible = wins, unknown = 0;
        if (behind) {
            const std::uint64_t b = load(bg + x);
            const std::uint64_t blank = ~(((b | b >> 1 | b >> 2) & Ones) * 0xFF);
            visible = wins & blank;
            unknown = wins & ((b >> 2) & Ones) * 0xFF;
        }
        const std::uint8_t* colours = pal.data() + 0x10 + 4 * (entry.attribute & 3);
        const std::uint64_t c1 = colours[1] * Ones, c2 = colours[2] * Ones, c3 = colours[3] * Ones;
        const std::uint64_t colour = (((c2 & ~bit0) | (c3 & bit0)) & bit1) | (c1 & ~bit1);
        std::uint64_t o = load(out + x);
        o = (o & ~visible) | (colour & visible);
        o = (o & ~unknown) | (PreviewFrame::Undefined * Ones & unknown);
        store(out + x, o);
        store(sprite + x, (load(sprite + x) & ~visible) | (std::uint64_t(s) * Ones & visible));
    }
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

void Compositor::composeBackground(const PreviewFrame& frame, Background& background, int y, int x0,
                                   int x1) const
{
    const std::size_t at = std::size_t(y * PreviewFrame::Width);
    makeBackground(frame, m_graphics, m_background, y, x0 / 8, x1 / 8, background.colour.data() + at,
                   background.value.data() + at);
}

std::pair<int, int> Compositor::composeLine(PreviewFrame& frame, const SpriteList& sprites,
                                            const Background& background, int y, int x0, int x1,
                                            bool compare) const
{
    // Whole columns of eight, the background's unit: every step below is a word a column, with no call.
    // The pixels beside x0..x1 come out as the frame holds them already.
    const int c0 = x0 / 8, c1 = x1 / 8;
    const std::size_t at = std::size_t(y * PreviewFrame::Width);
    // Built in local arrays, which nothing else can alias, then copied into the frame.
    alignas(8) std::array<std::uint8_t, PreviewFrame::Width + 8> out;
    alignas(8) std::array<std::uint8_t, PreviewFrame::Width + 8> sprite;
    const std::uint8_t* colour = background.colour.data() + at;
    for (int col = c0; col <= c1; ++col)
        store(out.data() + col * 8, load(colour + col * 8));
    composeSprites(frame, sprites, m_graphics, y, c0, c1, out.data(), background.value.data() + at,
                   sprite.data());
    std::uint8_t* pixels = frame.pixels.data() + at;
    std::uint8_t* spriteAt = frame.spriteAt.data() + at;
    int first = c0 * 8, last = c1 * 8 + 7;
    if (compare) {
        first = PreviewFrame::Width;
        last = -1;
    }
    for (int col = c0; col <= c1; ++col) {
        const std::uint64_t now = load(out.data() + col * 8);
        if (compare) {
            // Byte i of a word is pixel i (the words are little-endian).
            if (const std::uint64_t differs = load(pixels + col * 8) ^ now; differs != 0) {
                first = std::min(first, col * 8 + std::countr_zero(differs) / 8);
                last = col * 8 + (63 - std::countl_zero(differs)) / 8;
            }
        }
        store(pixels + col * 8, now);
        store(spriteAt + col * 8, load(sprite.data() + col * 8));
    }
    return {first, last};
}

} // namespace corvane
