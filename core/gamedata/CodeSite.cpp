/*
 * Compares a ROM's bytes with those a code site expects and words any difference; the ROM must
 * reach past the checked bytes.
 */
#include "CodeSite.h"

#include "HexDigits.h"

#include <algorithm>

namespace corvane {

std::string CodeSite::mismatchIn(std::span<const std::uint8_t> rom) const
{
    const auto found = rom.subspan(std::size_t(offset()), std::size_t(checkedLength()));
    const auto expected = checkedBytes();
    // checkedBytes returns a fixed-size array, so its unused tail is cut off before comparing and
    // printing.
    const auto wanted = std::span<const std::uint8_t>(expected.data(), found.size());
    if (std::equal(found.begin(), found.end(), wanted.begin()))
        return std::string();
    return "The code at " + hexOffset(offset()) + " (" + std::string(what) + ") holds " + hexBytes(found) +
           " where the US game has " + hexBytes(wanted);
}

} // namespace corvane
