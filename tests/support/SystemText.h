#pragma once

// The system's own text for an error code, in the language the tests run in: what the program's
// messages carry after the file's name, whatever the user's language.

#include <QString>

#include <cstring>

namespace support {

inline QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace support
