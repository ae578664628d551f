#include "NameInputPicture.h"

#include <array>

namespace corvane {

namespace {

constexpr int ScreenColumns = 32;
constexpr int ScreenRows = 30;

// The background as the screen's code leaves it: tile numbers and the palette of each tile.
struct Background
{
    std::array<std::uint8_t, ScreenColumns * ScreenRows> tiles{};
    std::array<std::uint8_t, ScreenColumns * ScreenRows> palettes{};

    void put(int x, int y, std::uint8_t tile)
    {
        if (x >= 0 && x < ScreenColumns && y >= 0 && y < ScreenRows)
            tiles[std::size_t(y * ScreenColumns + x)] = tile;
    }
};

void drawBox(Background& bg, const RomGraphics& g, int x, int y, int width, int height)
{
    for (int row = 0; row < height; ++row) {
        const int piece = row == 0 ? 0 : row + 1 == height ? 6 : 3;
        for (int column = 0; column < width; ++column) {
            const int part = column == 0 ? 0 : column + 1 == width ? 2 : 1;
            bg.put(x + column, y + row, g.boxTiles[std::size_t(piece + part)]);
        }
    }
}

// The game's text drawing for the codes these two strings use: tiles, pairs of tiles and line breaks; any
// other control code ends the string.
void drawText(Background& bg, const RomGraphics& g, int x0, int y0, const std::vector<std::uint8_t>& text)
{
    int x = x0, y = y0;
    for (std::uint8_t code : text) {
        if (code == 0x00)
            return;
        if (code == 0x01) {
            x = x0;
            y += 2;
        } else if ((code >= 0x05 && code <= 0x0F) || (code >= 0x14 && code <= 0x19)) {
            x = x0;
            y += 1;
        } else if (code < 0x1A) {
            return;
        } else if (code < 0x7A) {
            bg.put(x++, y, g.pairFirst[std::size_t(code - 0x1A)]);
            bg.put(x++, y, g.pairSecond[std::size_t(code - 0x1A)]);
        } else {
            bg.put(x++, y, code);
        }
    }
}

int tilePixel(const RomGraphics& g, int base, int tile, int x, int y)
{
    const std::size_t row = std::size_t(base + 16 * tile + y);
    return ((g.chr[row] >> (7 - x)) & 1) | (((g.chr[row + 8] >> (7 - x)) & 1) << 1);
}

} // namespace

NameInputPicture NameInputPicture::draw(const RomGraphics& g, const NameAlphabet& alphabet,
                                        const NameBytes& name, int cursorRow, int cursorColumn)
{
    // The screen is cleared to the fill tile and its colour table to the fill byte, then the top eight
    // rows of the colour table are set to palette 0 for the name's box.
    Background bg;
    bg.tiles.fill(g.fillTile);
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenColumns; ++x) {
            const int shift = ((y / 2) & 1) * 4 + ((x / 2) & 1) * 2;
            bg.palettes[std::size_t(y * ScreenColumns + x)] = y < 8 ? 0 : (g.attributeFill >> shift) & 3;
        }
    drawBox(bg, g, 4, 8, 23, 20);
    drawBox(bg, g, 13, 2, 6, 4);
    std::vector<std::uint8_t> letters;
    for (int r = 0; r < NameAlphabet::Rows; ++r) {
        for (int c = 0; c < NameAlphabet::Columns; ++c) {
            letters.push_back(alphabet.letter(r, c));
            letters.push_back(c + 1 < NameAlphabet::Columns ? 0xFF : 0x01);
        }
    }
    letters.push_back(0x01);
    letters.insert(letters.end(), alphabet.titleLine().begin(), alphabet.titleLine().end());
    drawText(bg, g, 6, 10, letters);
    drawText(bg, g, 14, 4, std::vector<std::uint8_t>(name.begin(), name.end()));

    NameInputPicture picture;
    picture.pixels.assign(std::size_t(Width * Height), 0);
    std::vector<bool> inked(picture.pixels.size());
    for (int py = 0; py < Height; ++py)
        for (int px = 0; px < Width; ++px) {
            const int sx = px + Left, sy = py + Top;
            const std::size_t cell = std::size_t((sy / 8) * ScreenColumns + sx / 8);
            const int tile = bg.tiles[cell];
            std::uint8_t& out = picture.pixels[std::size_t(py * Width + px)];
            if (g.bgTileUnknown[std::size_t(tile)]) {
                out = Undefined;
                continue;
            }
            const int value = tilePixel(g, 0x0000, tile, sx % 8, sy % 8);
            inked[std::size_t(py * Width + px)] = value != 0;
            const std::size_t entry = value == 0 ? 0 : std::size_t(4 * bg.palettes[cell] + value);
            out = g.paletteUnknown[entry] ? Undefined : g.palette[entry];
        }

    if (cursorRow < 0)
        return picture;
    // The game's cursor: four sprites at (16 x column + $20, 16 x row + $50), one line lower on the screen
    // as every sprite; the first written is in front.
    const int cx = 16 * cursorColumn + 0x20, cy = 16 * cursorRow + 0x50 + 1;
    constexpr std::array<std::array<int, 2>, 4> corners = {{{0, 0}, {0, 8}, {8, 0}, {8, 8}}};
    std::vector<bool> decided(picture.pixels.size());
    for (int s = 0; s < 4; ++s) {
        const int tile = (g.cursorBase + g.cursorTable[std::size_t(2 * s)]) & 0xFF;
        const int attribute = g.cursorTable[std::size_t(2 * s + 1)];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int value =
                    tilePixel(g, 0x1000, tile, attribute & 0x40 ? 7 - x : x, attribute & 0x80 ? 7 - y : y);
                const int px = cx + corners[std::size_t(s)][0] + x - Left;
                const int py = cy + corners[std::size_t(s)][1] + y - Top;
                if (value == 0 || px < 0 || py < 0 || px >= Width || py >= Height)
                    continue;
                const std::size_t at = std::size_t(py * Width + px);
                if (decided[at])
                    continue;
                decided[at] = true;
                // Behind the background where the background has ink.
                if ((attribute & 0x20) && inked[at])
                    continue;
                picture.pixels[at] = g.palette[std::size_t(0x10 + 4 * (attribute & 3) + value)];
            }
    }
    return picture;
}

} // namespace corvane
