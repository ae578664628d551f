#pragma once

#include <cstdint>
#include <span>

namespace corvane {

// CRC-32 as zip, PNG and the ROM catalogues compute it (reflected polynomial EDB88320, initial value and
// final XOR all ones). Feed a long file in pieces: pass the previous result as `crc`.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

} // namespace corvane
