#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace corvane {

// Bytes and addresses as the messages about the ROM write them: "$1A", "$A011", "BD 11 A0", "0x39E16".
inline std::string hexByteText(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", value & 0xFF);
    return text;
}

inline std::string cpuAddressText(int cpu)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", cpu & 0xFFFF);
    return text;
}

inline std::string hexBytesText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char cell[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%s%02X", text.empty() ? "" : " ", b);
        text += cell;
    }
    return text;
}

inline std::string fileOffsetText(std::int64_t offset)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%05llX", static_cast<long long>(offset));
    return text;
}

} // namespace corvane
