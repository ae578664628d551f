#include "HexDigits.h"

namespace corvane {

std::string hexDigits(std::uint64_t value, int digits)
{
    static constexpr char Digit[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), Digit[value & 0xF]);
        value >>= 4;
    } while (value != 0 || int(text.size()) < digits);
    return text;
}

} // namespace corvane
