#include "PictureDrawings.h"
#include "PixelMap.h"

#include <array>

namespace corvane {

// Legend: '#' letter (entry 0, white), '.' ground (entry 1: dark blue #271B8F, or transparent on the
// palette tiles). Every letter has an 8 x 8 cell of its own, with an empty top row and an empty right
// column, as in the game's font. The canvas and tile versions share one map, so their letters are the
// same pixels.

namespace {

constexpr std::string_view legend = "#.";

// clang-format off
//  cells:    C       l       s       s       T       t       l
constexpr std::array<std::string_view, 8> classTitleRows = {
    "........................................................",
    "..####...###....................######....##.....###....",
    ".##..##...##......................##......##......##....",
    "##........##.....#####...#####....##....######....##....",
    "##........##....##......##........##......##......##....",
    "##........##.....#####...#####....##......##......##....",
    ".##..##...##.........##......##...##......##.##...##....",
    "..####...####...######..######....##.......###...####...",
};

//  cells:    N       A       M       E
constexpr std::array<std::string_view, 8> nameFieldRows = {
    "................................",
    "##...##...###...##...##.#######.",
    "###..##..##.##..###.###.##......",
    "####.##.##...##.#######.##......",
    "##.####.##...##.##.#.##.######..",
    "##..###.#######.##...##.##......",
    "##...##.##...##.##...##.##......",
    "##...##.##...##.##...##.#######.",
};
// clang-format on

constexpr PixelMap classTitle(classTitleRows, legend);
constexpr PixelMap nameField(nameFieldRows, legend);
static_assert(classTitle.isValid(56, 8));
static_assert(nameField.isValid(32, 8));

QList<QRgb> coloursFor(LetterGround ground)
{
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    if (ground == LetterGround::DarkBlue)
        return {white, qRgb(0x27, 0x1B, 0x8F)};
    return {white, PixelMap::Transparent};
}

} // namespace

QImage drawClassTitle(LetterGround ground)
{
    return classTitle.toImage(coloursFor(ground));
}

QImage drawNameField(LetterGround ground)
{
    return nameField.toImage(coloursFor(ground));
}

} // namespace corvane
