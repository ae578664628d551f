#pragma once

namespace corvane {

// The console's picture, in the game's pixels, which the table's positions are on.
struct NesScreen
{
    static constexpr int Width = 256;
    static constexpr int Height = 240;
    // Lines at the top and at the bottom that an NTSC television does not show.
    static constexpr int OverscanLines = 6;
};

} // namespace corvane
