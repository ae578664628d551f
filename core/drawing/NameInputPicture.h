#pragma once

#include "NameAlphabet.h"
#include "NameBytes.h"
#include "NesPalette.h"
#include "RomGraphics.h"

#include <cstdint>
#include <vector>

namespace corvane {

// The part of the game's name-input screen that holds its two boxes, drawn as the game draws it from the
// ROM: the small box with the name being given, the large one with the alphabet's letters and the line
// under them, and the game's cursor pointing at one letter. One palette index (0-63) per pixel, or
// Undefined where the game shows a colour or a tile it leaves unset.
struct NameInputPicture
{
    // The screen's tile columns 4 to 26 and rows 2 to 27.
    static constexpr int Left = 32;
    static constexpr int Top = 16;
    static constexpr int Width = 184;
    static constexpr int Height = 208;
    static constexpr std::uint8_t Undefined = NesPalette::Undefined;

    std::vector<std::uint8_t> pixels;

    std::uint8_t pixel(int x, int y) const { return pixels[std::size_t(y * Width + x)]; }
    // The top left pixel of the letter at (row, column), in the picture.
    static int letterX(int column) { return 48 + 16 * column - Left; }
    static int letterY(int row) { return 80 + 16 * row - Top; }

    // `cursorRow` < 0 draws no cursor.
    static NameInputPicture draw(const RomGraphics& graphics, const NameAlphabet& alphabet,
                                 const NameBytes& name, int cursorRow, int cursorColumn);
};

} // namespace corvane
