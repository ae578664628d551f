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
    using Shown = std::array<std::uint8_t, SpritesPerLine>;

    // The sprites the game writes for `table`, with `cursorCharacter`'s cursor (none for another value),
    // and the warnings of where they leave the screen; then each line's sprites.
    void build(const RomGraphics& graphics, std::span<const std::uint8_t, CharacterSelectTable::Size> table,
               int cursorCharacter, PreviewWarnings& warnings);

    const Sprites& sprites() const { return m_sprites; }
    // The screen object each sprite draws, or NoObject.
    const Owners& owners() const { return m_owners; }
    // How many sprites cover line y, and the ones the hardware draws there, in their order.
    int countOn(int y) const { return m_count[std::size_t(y)]; }
    std::span<const std::uint8_t> shownOn(int y) const
    {
        return std::span<const std::uint8_t>(m_shown[std::size_t(y)].data(), m_shownCount[std::size_t(y)]);
    }
    // Whether some line holds more than eight sprites.
    bool crowded() const { return m_crowded; }
    // The same for any list of sprites: how many of `shown` it fills.
    static int shownOn(const Sprites& sprites, int y, Shown& shown);
    // One line for the lines that hold more than eight sprites and what is not drawn there; empty when
    // there are none.
    std::string droppedWarning() const;

private:
    void place(int object, int x, int y, int width, int height, PreviewWarnings& warnings);

    Sprites m_sprites{};
    Owners m_owners{};
    std::array<Shown, PreviewFrame::Height> m_shown{};
    std::array<std::uint8_t, PreviewFrame::Height> m_shownCount{};
    std::array<int, PreviewFrame::Height> m_count{};
    bool m_crowded = false; // some line holds more than eight
};

} // namespace corvane
