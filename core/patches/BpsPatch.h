#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace corvane {

// A BPS patch: "BPS1", the source's and the target's length and an empty metadata field as variable-length
// numbers, a list of actions that build the target from front to back, then the CRC-32s of the source, the
// target and the patch itself (little-endian). A patcher refuses a source whose length or CRC-32 differs,
// so the patch only ever applies to the file it was made against.
class BpsPatch
{
public:
    // Copies the bytes that equal the source's at the same place (SourceRead) and carries the others
    // (TargetRead).
    static std::vector<std::uint8_t> make(std::span<const std::uint8_t> source,
                                          std::span<const std::uint8_t> target);

    // The format's number encoding: 7 bits a byte, low bits first, the last byte marked by its top bit,
    // and one taken off each continuation so that every number has exactly one encoding.
    static void appendNumber(std::vector<std::uint8_t>& out, std::uint64_t value);
};

} // namespace corvane
