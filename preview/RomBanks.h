#pragma once

#include "SystemCalls.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// The part of a ROM file the preview reads: the iNES header and the 16 program banks, read once and then
// kept, so that the file may change or go away afterwards. Anything after those bytes is never read, so a
// file of any length (a sparse one of a terabyte) loads at once; a shorter file gives what it holds.
class RomBanks
{
public:
    // Empty, with the reason, when the file cannot be opened or read.
    static RomBanks read(const std::filesystem::path& path, SystemCalls& calls = SystemCalls::real());
    static RomBanks fromBytes(std::vector<std::uint8_t> bytes);

    bool ok() const { return m_error.empty(); }
    // One sentence, in the system's words where the system refused.
    const std::string& error() const { return m_error; }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::string m_error;
};

} // namespace corvane
