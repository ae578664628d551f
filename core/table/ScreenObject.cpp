/*
 * Builds an object's name for messages from its group and character, counting characters from 1:
 * index 9 gives "box of character 2".
 */
#include "ScreenObject.h"

namespace corvane {

std::string ScreenObject::userName() const
{
    static constexpr const char* groupNames[GroupCount] = {"sprite", "cursor", "box", "class title",
                                                           "name field"};
    return std::string(groupNames[static_cast<int>(group())]) + " of character " +
           std::to_string(character() + 1);
}

} // namespace corvane
