#pragma once

#include "CharacterSelectTable.h"
#include "PreviewFrame.h"
#include "PreviewWarnings.h"
#include "RomGraphics.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// The sprites as the game writes them into the console's sprite memory (each character's class sprite
// of six, then the cursor of one character, four), and what the hardware makes of them line by line:
// a sprite shows one line below its stored Y, and of the sprites on a line only the first eight are
// drawn.
class SpriteList
{
public:
    static constexpr int SpritesPerCharacter = 6;
    static constexpr int CursorSprites = 4;
    static constexpr int SpritesPerLine = 8;
    using Sprites = std::array<PreviewFrame::Sprite, PreviewFrame::SpriteCount>;
    using Owners = std::array<std::int8_t, PreviewFrame::SpriteCount>;

    // The sprites the game writes for `table`, with `cursorCharacter`'s cursor (none for another value),
    // and the warnings of where they leave the screen; then each line's sprites.
    void build(const RomGraphics& graphics, std::span<const std::uint8_t, CharacterSelectTable::Size> table,
               int cursorCharacter, PreviewWarnings& warnings);

    const Sprites& sprites() const { return m_sprites; }
    // The screen object each sprite draws, or NoObject.
    const Owners& owners() const { return m_owners; }
    // Each line's sprites as a set of bits, bit s for sprite s: every sprite that covers the line, and
    // of those the first eight, the ones the hardware draws there. A set is read front to back, lowest
    // bit first.
    using LineSet = std::uint64_t;
    LineSet on(int y) const { return m_onLine[std::size_t(y)]; }
    LineSet shownOn(int y) const { return countOn(y) > SpritesPerLine ? firstEight(on(y)) : on(y); }
    int countOn(int y) const { return m_count[std::size_t(y)]; }
    // Whether some line holds more than eight sprites.
    bool crowded() const { return m_crowded; }
    // on() for any list of sprites, and of a set the first eight, as shownOn() keeps them.
    static LineSet on(const Sprites& sprites, int y);
    static LineSet firstEight(LineSet sprites);
    // The sprites whose entry the last build changed (all of them the first time).
    LineSet changed() const { return m_changed; }
    // One line for the lines that hold more than eight sprites and what is not drawn there; empty when
    // there are none.
    std::string droppedWarning() const;

private:
    void place(int object, int x, int y, int width, int height, PreviewWarnings& warnings);
    // Counts sprite number `s` on its lines (`in`) or takes it off them.
    void count(const PreviewFrame::Sprite& sprite, std::size_t s, bool in);

    Sprites m_sprites{};
    Owners m_owners{};
    // A bit a sprite: a drag step sets 28 sprites' eight lines, where lists a line cost several times
    // that to fill and to clear.
    std::array<LineSet, PreviewFrame::Height> m_onLine{};
    // How many sprites cover each line, a byte a line: a sprite's eight lines are one 8-byte add. Room
    // for the lines past the screen a sprite can reach (its stored Y wraps at 256).
    alignas(8) std::array<std::uint8_t, 256 + 8> m_count{};
    bool m_crowded = false; // some line holds more than eight
    bool m_counted = false; // m_onLine and m_count hold m_sprites
    LineSet m_changed = 0;
};

} // namespace corvane
