/*
 * Turns numbers and bytes into upper-case hexadecimal text; the other forms add a prefix, a mask
 * or blanks and leave the digits to hexDigits.
 */
#include "HexDigits.h"

namespace corvane {

std::string hexDigits(std::uint64_t value, int digits)
{
    static constexpr char Digit[] = "0123456789ABCDEF";
    std::string text;
    // The body runs before the test, so zero still gives a digit.
    do {
        text.insert(text.begin(), Digit[value & 0xF]);
        value >>= 4;
    } while (value != 0 || int(text.size()) < digits);
    return text;
}

std::string hexByte(int value)
{
    return "$" + hexDigits(std::uint64_t(value & 0xFF), 2);
}

std::string hexWord(int value)
{
    return "$" + hexDigits(std::uint64_t(value & 0xFFFF), 4);
}

std::string hexOffset(std::int64_t offset)
{
    // A negative offset becomes its 64-bit two's complement: -1 gives sixteen F digits.
    return "0x" + hexDigits(std::uint64_t(offset), 5);
}

std::string hexBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (const std::uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += hexDigits(b, 2);
    }
    return text;
}

} // namespace corvane
