/*
 * Walks two images of equal length side by side and writes a record for each stretch that differs,
 * between the opening and closing marks. The result is built in a local buffer and handed over
 * only once the whole walk has succeeded.
 */
#include "IpsPatch.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace corvane {

namespace {

constexpr std::size_t OffsetLimit = 0x1000000;
constexpr std::size_t LengthLimit = 0xFFFF;
// A record at this offset would read as the "EOF" mark that ends the patch.
constexpr std::size_t EofOffset = 0x454F46;

void append(std::vector<std::uint8_t>& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(std::uint8_t(*text));
}

} // namespace

LayoutResult IpsPatch::make(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                            std::vector<std::uint8_t>& patch)
{
    assert(source.size() == target.size());
    std::vector<std::uint8_t> out;
    append(out, "PATCH");
    std::size_t i = 0;
    while (i < target.size()) {
        if (source[i] == target[i]) {
            ++i;
            continue;
        }
        std::size_t start = i;
        // One unchanged byte more in front keeps the record off the end mark.
        if (start == EofOffset)
            --start;
        // From 0x1000000 on, the three offset bytes below would drop the top bits and point to a
        // wrong place.
        if (start >= OffsetLimit)
            return LayoutResult::failure("Byte " + std::to_string(start) +
                                         " differs, beyond the 16777216 bytes that an IPS patch can reach.");
        std::size_t end = i + 1;
        // Counting from `start` keeps the length within its two bytes. A run of 70000 becomes
        // records of 65535 and 4465.
        while (end < target.size() && end - start < LengthLimit && source[end] != target[end])
            ++end;
        const std::size_t length = end - start;
        out.insert(out.end(), {std::uint8_t(start >> 16), std::uint8_t(start >> 8), std::uint8_t(start),
                               std::uint8_t(length >> 8), std::uint8_t(length)});
        // Copied from `start`, so a byte added in front is written with the target's own value.
        out.insert(out.end(), target.begin() + std::ptrdiff_t(start), target.begin() + std::ptrdiff_t(end));
        i = end;
    }
    append(out, "EOF");
    patch = std::move(out);
    return LayoutResult::success();
}

} // namespace corvane
