#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// Upper-case hexadecimal digits of `value`, at least `digits` of them, more where the value needs them:
// hexDigits(0x3A, 2) is "3A", hexDigits(0x3A0BE, 5) is "3A0BE". Every hexadecimal number the program
// shows is written with it, behind whatever mark the text puts in front ("$41", "0x3A0BE", "4E 45").
std::string hexDigits(std::uint64_t value, int digits);

} // namespace corvane
