#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// The six starting classes; the code is the byte stored in the ROM and the item index in the selectors.
enum class CharacterClass : std::uint8_t
{
    Fighter = 0,
    Thief = 1,
    BlackBelt = 2,
    RedMage = 3,
    WhiteMage = 4,
    BlackMage = 5,
};

inline constexpr int CharacterClassCount = 6;

// The names the class selectors show, spelled exactly so: the selectors have always shown "Theif", and
// users, tests and bug reports know the class by that text. The code says Thief.
inline constexpr std::array<std::string_view, CharacterClassCount> CharacterClassNames = {
    "Fighter", "Theif", "Black Belt", "Red Mage", "White Mage", "Black Mage",
};

std::string_view characterClassName(CharacterClass c);

// Bytes 6..255 are no class.
std::optional<CharacterClass> characterClassFromByte(std::uint8_t byte);

} // namespace corvane
