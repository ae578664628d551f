#pragma once

#include "PreviewFrame.h"
#include "RomGraphics.h"
#include "SpriteList.h"

#include <array>
#include <cstdint>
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

    explicit Compositor(const RomGraphics& graphics);

    // Makes the 8-pixel columns that hold pixels x0..x1 of line y of `background` from the frame's
    // nametable.
    void composeBackground(const PreviewFrame& frame, Background& background, int y, int x0, int x1) const;
    // Composes the 8-pixel columns that hold pixels x0..x1 of line y into `frame`: `background` there
    // (made from the frame's nametable), and over it the sprites `sprites` keeps on the line (which
    // `frame` holds too). With `compare`, gives the first and last pixel that differs from what the frame
    // held (none: first > last); without, the first and last pixel of those columns.
    std::pair<int, int> composeLine(PreviewFrame& frame, const SpriteList& sprites, const Background& background,
                                    int y, int x0, int x1, bool compare) const;

private:
    const RomGraphics& m_graphics;
    // Each background palette's four colours, every byte of a word the same colour.
    std::array<std::array<std::uint64_t, 4>, 4> m_background{};
};

} // namespace corvane
