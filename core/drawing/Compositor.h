#pragma once

#include "PreviewFrame.h"
#include "RomGraphics.h"
#include "SpriteList.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace corvane {

// The console's picture, composed line by line as the PPU makes it: the background from the nametable,
// then over it the first opaque pixel of the sprites the line keeps, shown unless that sprite is behind
// the background and the background's pixel there is not colour 0. Gives each pixel its colour and the
// sprite that shows there.
class Compositor
{
public:
    // The background alone, as the nametable makes it: each pixel's colour, and its 2-bit value (4 where
    // the tile's pixels are unknown) for the sprites behind the background to test. It changes only with
    // the nametable, so that a step that moves sprites composes them over it without making it again.
    struct Background
    {
        // A line's last word may be read past its end (masked off): eight bytes to spare after the last.
        std::array<std::uint8_t, PreviewFrame::Width * PreviewFrame::Height + 8> colour{};
        std::array<std::uint8_t, PreviewFrame::Width * PreviewFrame::Height + 8> value{};
    };

    // What a sprite shows on each of its eight lines, flips applied, ready to be laid over the columns:
    // the byte masks of its opaque pixels and their colours, pixel i in byte i. It depends on the
    // sprite's tile and attribute alone, so that a step that moves sprites makes none of them again.
    struct SpriteLook
    {
        std::uint8_t tile = 0, attribute = 0;
        bool made = false;
        std::array<std::uint64_t, 8> opaque{}, colour{};
    };
    using SpriteLooks = std::array<SpriteLook, PreviewFrame::SpriteCount>;

    explicit Compositor(const RomGraphics& graphics);

    // Makes again the looks of the frame's sprites in `changed` whose tile or attribute is not the look's.
    void updateLooks(const PreviewFrame& frame, SpriteList::LineSet changed, SpriteLooks& looks) const;

    // Makes the 8-pixel columns that hold pixels x0..x1 of line y of `background` from the frame's
    // nametable.
    void composeBackground(const PreviewFrame& frame, Background& background, int y, int x0, int x1) const;
    // A rectangle of game pixels, inclusive; empty when right < left.
    struct Area
    {
        int left = PreviewFrame::Width, top = PreviewFrame::Height, right = -1, bottom = -1;
    };
    // Composes into `frame`, on each line y from `top` to `bottom` where to[y] >= 0, the 8-pixel columns
    // that hold pixels from[y]..to[y]: `background` there (made from the frame's nametable), and over it
    // the sprites `sprites` keeps on the line (which `frame` holds too, and whose `looks` are made). With
    // `compare`, gives the smallest area that holds every pixel that differs from what the frame held;
    // without, every pixel composed.
    static Area composeLines(PreviewFrame& frame, const SpriteList& sprites, const Background& background,
                             const SpriteLooks& looks, int top, int bottom,
                             std::span<const int, PreviewFrame::Height> from,
                             std::span<const int, PreviewFrame::Height> to, bool compare);

private:
    static std::pair<int, int> composeColumns(PreviewFrame& frame, const SpriteList& sprites,
                                              const Background& background, const SpriteLooks& looks, int y,
                                              int c0, int c1, bool compare);

    const RomGraphics& m_graphics;
    // Each background palette's four colours, every byte of a word the same colour.
    std::array<std::array<std::uint64_t, 4>, 4> m_background{};
};

} // namespace corvane
