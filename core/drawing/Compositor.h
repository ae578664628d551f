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
    explicit Compositor(const RomGraphics& graphics);

    // Composes pixels x0..x1 of line y into `frame`, from its nametable and the sprites `sprites` keeps
    // on the line (which `frame` holds too). With `compare`, gives the first and last column whose pixel
    // differs from what the frame held (none: first > last); without, x0 and x1.
    std::pair<int, int> composeLine(PreviewFrame& frame, const SpriteList& sprites, int y, int x0, int x1,
                                    bool compare) const;

private:
    const RomGraphics& m_graphics;
    // Each background palette's four colours, every byte of a word the same colour.
    std::array<std::array<std::uint64_t, 4>, 4> m_background{};
};

} // namespace corvane
