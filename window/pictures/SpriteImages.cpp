#include "PictureDrawings.h"
#include "PixelMap.h"

#include <array>

namespace corvane {

// The four characters of the select screen, one figure per slot, each in three colours on a
// transparent ground. Sprite 3 is one row shorter than the others.

namespace {

// clang-format off

// Spiky red hair, red armour. Legend: 'p' skin #FFBFB3 (entry 0), 'w' white #FFFFFF (1),
// 'r' red #DB2B00 (2), '.' transparent (3).
constexpr std::array<std::string_view, 24> sprite0Rows = {
    "....r..r..r.....",
    "..r.rr.rr.rr.r..",
    "..rrrrrrrrrrrr..",
    ".rrrrrrrrrrrrrr.",
    "..rrwwrrrrrrrrr.",
    ".rrrrrrrrrrrrrr.",
    "..rrprrpprrprr..",
    "..rrppppppppr...",
    "...rpprpprppr...",
    "...rpprpprppr...",
    "....pppppppp....",
    ".....pprrpp.....",
    "......pppp......",
    "..rrrrrrrrrrrr..",
    ".rwwrrrrrrrrwwr.",
    ".rrr.rrrrrr.rrr.",
    ".rr.rrrwwrrr.rr.",
    ".pp.rrrrrrrr.pp.",
    ".pp..rrrrrr..pp.",
    ".....rrr.rrr....",
    "....rrr...rrr...",
    "....rrr...rrr...",
    "...rrrr...rrrr..",
    "...rrrr...rrrr..",
};

// Light-blue hair down the back, olive-brown tunic and cape, golden belt. Legend: 'o' olive-brown
// #8B7300 (entry 0), 'g' golden skin #F3BF3F (1), 'b' light blue #3FBFFF (2), '.' transparent (3).
constexpr std::array<std::string_view, 24> sprite1Rows = {
    "........b.......",
    "....b..bbb.b....",
    "....bbbbbbbbbb..",
    "...bbbbbbbbbbbb.",
    "..bbbbbbbbbbbbbb",
    ".bbbbbbbbbbbbbb.",
    "..bbgbbgbgbbbbbb",
    "..bggggggggbbbb.",
    "...gogggoggbbbbb",
    "...gogggoggbbbb.",
    "...gggggggggbbb.",
    "....gggoggg.bbb.",
    ".....ggggg...bb.",
    "...oooooooooo.b.",
    "..oooooooooooo..",
    ".ooo.oooooo.ooo.",
    ".oo..oooooo.oooo",
    ".gg..gggggg.oooo",
    ".gg..oooooo.ooo.",
    ".....ooo.oo..oo.",
    ".....ooo.ooo....",
    ".....ooo.ooo....",
    "....oooo.oooo...",
    "....oooo.oooo...",
};

// Olive-brown hair under a light-blue headband, light-blue jacket and trousers, olive-brown belt,
// bare arms and feet. Legend: 'g' golden skin #F3BF3F (entry 0), 'b' light blue #3FBFFF (1),
// 'o' olive-brown #8B7300 (2), '.' transparent (3).
constexpr std::array<std::string_view, 24> sprite2Rows = {
    "................",
    "................",
    ".....oooooo.....",
    "....oooooooo....",
    "...oooooooooo...",
    "...bbbbbbbbbbbb.",
    "...oggggggggo.bb",
    "...ogooggoogo.b.",
    "...oggoggoggo...",
    "...oggggggggo...",
    "....gggooggg....",
    ".....gggggg.....",
    "..bbbbbggbbbbb..",
    ".bbbbbbggbbbbbb.",
    "ggbbbbbbobbbbbgg",
    "gg.bbbbobbbbb.gg",
    "gg.bbbobbbbbb.gg",
    "gg.oooooooooo.gg",
    "...bbbbbbbbbb...",
    "...bbbbb.bbbbb..",
    "..bbbbb...bbbb..",
    "..bbbb....bbbb..",
    ".gggg......gggg.",
    ".gggg......gggg.",
};

// Wide red hat with a white plume, red coat. Same legend as sprite 0.
constexpr std::array<std::string_view, 23> sprite3Rows = {
    "..........wwww..",
    "........wwwwwww.",
    ".....rrwwwwr..ww",
    "....rrrwwrrr....",
    "....rrrrrrrr....",
    ".rrrrrrrrrrrrrr.",
    "rrrrrrrrrrrrrrrr",
    "...rpppppppppr..",
    "...rpprpprpppr..",
    "...rpprpprpppr..",
    "....pppppppp....",
    ".....pprrpp.....",
    "......pppp......",
    "..rrrrrwwrrrrr..",
    ".rrrrrrrrrrrrrr.",
    ".rr.rrrrrrrr.rr.",
    ".pp.rrrrrrrr.pp.",
    ".pp.rrrrrrrr.pp.",
    "...rrrrrrrrrr...",
    "..rrrrrrrrrrrr..",
    "..rrrrrr.rrrrr..",
    "....rrr..rrr....",
    "...rrrr..rrrr...",
};

// clang-format on

constexpr PixelMap sprite0(sprite0Rows, "pwr.");
constexpr PixelMap sprite1(sprite1Rows, "ogb.");
constexpr PixelMap sprite2(sprite2Rows, "gbo.");
constexpr PixelMap sprite3(sprite3Rows, "pwr.");
static_assert(sprite0.isValid(16, 24));
static_assert(sprite1.isValid(16, 24));
static_assert(sprite2.isValid(16, 24));
static_assert(sprite3.isValid(16, 23));

constexpr QRgb skin = qRgb(0xFF, 0xBF, 0xB3);
constexpr QRgb white = qRgb(0xFF, 0xFF, 0xFF);
constexpr QRgb red = qRgb(0xDB, 0x2B, 0x00);
constexpr QRgb olive = qRgb(0x8B, 0x73, 0x00);
constexpr QRgb golden = qRgb(0xF3, 0xBF, 0x3F);
constexpr QRgb lightBlue = qRgb(0x3F, 0xBF, 0xFF);

} // namespace

QImage drawSpriteImage(int k)
{
    switch (k) {
    case 0:
        return sprite0.toImage({skin, white, red, PixelMap::Transparent});
    case 1:
        return sprite1.toImage({olive, golden, lightBlue, PixelMap::Transparent});
    case 2:
        return sprite2.toImage({golden, lightBlue, olive, PixelMap::Transparent});
    case 3:
        return sprite3.toImage({skin, white, red, PixelMap::Transparent});
    }
    return {};
}

} // namespace corvane
