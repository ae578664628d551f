/*
 * Turns edited ROM bytes into read patch codes. codes walks the edit, skips bytes equal to the
 * ROM's and asks cpuAddress where each other one is read; a single changed byte without an address
 * discards the whole list.
 */
#include "ReadPatches.h"

#include "HexDigits.h"
#include "InesHeader.h"

namespace corvane {

std::optional<std::uint16_t> ReadPatches::cpuAddress(std::span<const std::uint8_t> rom, std::uint32_t offset)
{
    constexpr std::uint32_t Bank = 0x4000;
    if (rom.size() < InesHeader::Size)
        return std::nullopt;
    const std::uint32_t banks = rom[4];
    // Bit 2 of header byte 6 tells of a trainer between the header and the program banks.
    const std::uint32_t start =
        InesHeader::Size + ((rom[6] & 0x04) ? std::uint32_t(InesHeader::TrainerSize) : 0);
    if (banks == 0 || offset < start || offset - start >= banks * Bank)
        return std::nullopt;
    const std::uint32_t inProgram = offset - start;
    const bool last = inProgram / Bank == banks - 1;
    // With 16 banks and no trainer, offset 0x4010 starts bank 1 and gives 0x8000, while 0x3C010
    // starts bank 15, the last, and gives 0xC000.
    return std::uint16_t((last ? 0xC000 : 0x8000) + inProgram % Bank);
}

std::vector<std::string> ReadPatches::codes(std::span<const std::uint8_t> rom, std::uint32_t offset,
                                            std::span<const std::uint8_t> edited, bool* outside)
{
    std::vector<std::string> codes;
    if (outside)
        *outside = false;
    for (std::size_t i = 0; i < edited.size(); ++i) {
        // Added in 64 bits so that a large offset cannot wrap round to the ROM's start.
        const std::uint64_t at = std::uint64_t(offset) + i;
        if (at >= rom.size()) {
            if (outside)
                *outside = true;
            return {};
        }
        if (rom[at] == edited[i])
            continue;
        const std::optional<std::uint16_t> address = cpuAddress(rom, std::uint32_t(at));
        if (!address) {
            if (outside)
                *outside = true;
            return {};
        }
        codes.push_back(hexDigits(*address, 4) + "?" + hexDigits(rom[at], 2) + ":" + hexDigits(edited[i], 2));
    }
    return codes;
}

} // namespace corvane
