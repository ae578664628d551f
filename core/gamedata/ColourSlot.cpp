/*
 * Words a colour slot for the colours panel and undo steps. title picks the phrase by kind and
 * asks for the class, palette or colour only where that kind has one.
 */
#include "ColourSlot.h"

#include <array>

namespace corvane {

std::string_view ColourSlot::className(int cls)
{
    // Ordered by class index, which must be 0 to 11; class c of the first six becomes c + 6, as
    // Thief 1 becomes Ninja 7.
    static constexpr std::array<std::string_view, ClassCount> Names = {
        "Fighter", "Thief", "Black Belt", "Red Mage",   "White Mage",   "Black Mage",
        "Knight",  "Ninja", "Master",     "Red Wizard", "White Wizard", "Black Wizard",
    };
    return Names[std::size_t(cls)];
}

std::string ColourSlot::title() const
{
    switch (kind()) {
    case Kind::ClassPalette:
        return "Palette of the " + std::string(className(classIndex()));
    case Kind::BattlePalette:
        return "Palette of the " + std::string(className(classIndex())) + " in battle";
    case Kind::Backdrop:
        return "Backdrop";
    case Kind::SpriteColour:
        // Slot 29 is 4 past the first sprite colour at 25: palette 4 / 3 = 1, colour 4 % 3 + 1 =
        // 2.
        return "Colour " + std::to_string(colour()) + " of sprite palette " + std::to_string(palette());
    case Kind::BoxGrey:
        return "Grey of the boxes";
    case Kind::BoxFill:
        return "Fill of the boxes";
    case Kind::BoxWhite:
        return "White of the boxes";
    }
    return {};
}

} // namespace corvane
