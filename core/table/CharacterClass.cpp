/*
 * Maps a class to its selector name, where at() throws for a value past the array, and a byte to
 * its class.
 */
#include "CharacterClass.h"

namespace corvane {

std::string_view characterClassName(CharacterClass c)
{
    return CharacterClassNames.at(static_cast<std::size_t>(c));
}

std::optional<CharacterClass> characterClassFromByte(std::uint8_t byte)
{
    if (byte < CharacterClassCount)
        return static_cast<CharacterClass>(byte);
    return std::nullopt;
}

} // namespace corvane
