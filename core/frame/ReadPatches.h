#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// An edit given to a running core as read patches: for each edited byte that differs from the ROM the
// core has loaded, a code "AAAA?CC:VV" that makes a read of CPU address AAAA answer VV while the byte
// there is CC. The compare byte keeps the patch to the one bank that holds the byte, whichever else is
// switched in at that address.
class ReadPatches
{
public:
    // The CPU address the game reads the file's byte at `offset` at, for a ROM that switches 16 KiB banks
    // at $8000 and keeps its last bank at $C000 (MMC1's own arrangement, and NROM's too); none for a byte
    // outside the program banks.
    static std::optional<std::uint16_t> cpuAddress(std::span<const std::uint8_t> rom, std::uint32_t offset);
    // The codes for `edited`, the bytes from `offset` on, against `rom`; none for an unchanged byte. Empty,
    // with `outside` set, when a changed byte lies outside the program banks.
    static std::vector<std::string> codes(std::span<const std::uint8_t> rom, std::uint32_t offset,
                                          std::span<const std::uint8_t> edited, bool* outside = nullptr);
};

} // namespace corvane
