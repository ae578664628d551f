#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// One colour of the screen the user can set, or one class's choice of sprite palette: what the colours
// panel shows and an undo step names. There are 40: the palette each of the 12 classes wears on this
// screen and in the menus, and the one it wears in battle; the backdrop and the three colours of each
// of the four sprite palettes (colour 0 of palettes 1-3 is never shown, so it is no slot); the boxes'
// grey, fill and white.
class ColourSlot
{
public:
    static constexpr int ClassCount = 12; // the six the screen offers and the six they become
    static constexpr int PaletteCount = 4;
    static constexpr int Count = 2 * ClassCount + 1 + 3 * PaletteCount + 3;

    enum class Kind : std::uint8_t
    {
        ClassPalette,  // the class's sprite palette here and in the menus
        BattlePalette, // the class's sprite palette in battle
        Backdrop,
        SpriteColour,
        BoxGrey,
        BoxFill,
        BoxWhite,
    };

    static constexpr ColourSlot classPalette(int cls) { return ColourSlot(cls); }
    static constexpr ColourSlot battlePalette(int cls) { return ColourSlot(ClassCount + cls); }
    static constexpr ColourSlot backdrop() { return ColourSlot(2 * ClassCount); }
    // Colour 1, 2 or 3 of sprite palette 0-3.
    static constexpr ColourSlot spriteColour(int palette, int colour)
    {
        return ColourSlot(2 * ClassCount + 1 + 3 * palette + colour - 1);
    }
    static constexpr ColourSlot boxGrey() { return ColourSlot(Count - 3); }
    static constexpr ColourSlot boxFill() { return ColourSlot(Count - 2); }
    static constexpr ColourSlot boxWhite() { return ColourSlot(Count - 1); }
    static constexpr ColourSlot fromIndex(int index) { return ColourSlot(index); }

    constexpr int index() const { return m_index; }
    constexpr Kind kind() const
    {
        if (m_index < ClassCount)
            return Kind::ClassPalette;
        if (m_index < 2 * ClassCount)
            return Kind::BattlePalette;
        if (m_index == 2 * ClassCount)
            return Kind::Backdrop;
        if (m_index < Count - 3)
            return Kind::SpriteColour;
        return m_index == Count - 3 ? Kind::BoxGrey : m_index == Count - 2 ? Kind::BoxFill : Kind::BoxWhite;
    }
    // Whether it holds one of the console's colours (every slot but the classes' palettes).
    constexpr bool isColour() const { return m_index >= 2 * ClassCount; }
    // The class of a class's palette.
    constexpr int classIndex() const { return m_index % ClassCount; }
    // The sprite palette and colour (1-3) of a sprite colour.
    constexpr int palette() const { return (m_index - 2 * ClassCount - 1) / 3; }
    constexpr int colour() const { return (m_index - 2 * ClassCount - 1) % 3 + 1; }
    // Where the backdrop or a sprite colour lies in the game's 16-byte table of sprite palettes.
    constexpr int tableIndex() const { return kind() == Kind::Backdrop ? 0 : 4 * palette() + colour(); }

    // A class's name as the colours panel says it: "Thief", "Red Wizard".
    static std::string_view className(int cls);
    // What the slot is, as an undo step begins: "Colour 2 of sprite palette 1", "Backdrop", "Palette of
    // the Thief in battle".
    std::string title() const;

    constexpr bool operator==(const ColourSlot&) const = default;

private:
    constexpr explicit ColourSlot(int index) : m_index(index) {}
    int m_index;
};

} // namespace corvane
