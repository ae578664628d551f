/*
 * Compares source and target at equal positions and writes the result as a patch: make() puts the
 * lengths first, then one action for each run, then the three checksums, with appendNumber()
 * encoding every length and action.
 */
#include "BpsPatch.h"

#include "Crc32.h"

namespace corvane {

namespace {

enum Action : std::uint64_t
{
    SourceRead = 0,
    TargetRead = 1,
};

void appendCrc(std::vector<std::uint8_t>& out, std::uint32_t crc)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(crc >> shift));
}

} // namespace

void BpsPatch::appendNumber(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    // 300 leaves 0x2C and 2; the 2 drops to 1 and ends the number as 0x81, giving 2C 81.
    for (;;) {
        const std::uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

std::vector<std::uint8_t> BpsPatch::make(std::span<const std::uint8_t> source,
                                         std::span<const std::uint8_t> target)
{
    std::vector<std::uint8_t> out = {'B', 'P', 'S', '1'};
    appendNumber(out, source.size());
    appendNumber(out, target.size());
    appendNumber(out, 0); // no metadata
    // Past the source's end nothing counts as the same, so a longer target's tail is carried in
    // the patch.
    const auto same = [&](std::size_t i) { return i < source.size() && source[i] == target[i]; };
    std::size_t i = 0;
    while (i < target.size()) {
        const bool copy = same(i);
        std::size_t end = i + 1;
        while (end < target.size() && same(end) == copy)
            ++end;
        // Five carried bytes give (4 << 2) | 1 = 17.
        appendNumber(out, ((end - i - 1) << 2) | (copy ? SourceRead : TargetRead));
        if (!copy)
            out.insert(out.end(), target.begin() + std::ptrdiff_t(i), target.begin() + std::ptrdiff_t(end));
        i = end;
    }
    appendCrc(out, crc32(source));
    appendCrc(out, crc32(target));
    // This sum covers the two before it, so it must come last.
    appendCrc(out, crc32(out));
    return out;
}

} // namespace corvane
