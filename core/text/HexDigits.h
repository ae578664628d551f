#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// Upper-case hexadecimal digits of `value`, at least `digits` of them, more where the value needs them:
// hexDigits(0x3A, 2) is "3A", hexDigits(0x3A0BE, 5) is "3A0BE". Every hexadecimal number the program
// shows is written with it, through the forms below where the text is one of theirs.
std::string hexDigits(std::uint64_t value, int digits);

// A byte as the game's texts are written about: "$41" (the low 8 bits of `value`).
std::string hexByte(int value);
// A 16-bit address or pointer of the console: "$A0AE" (the low 16 bits of `value`).
std::string hexWord(int value);
// An offset in the file: "0x3A0BE", five digits at least, as the ROM's offsets are written.
std::string hexOffset(std::int64_t offset);
// Bytes as a dump shows them: "4E 45 53 1A".
std::string hexBytes(std::span<const std::uint8_t> bytes);

} // namespace corvane
