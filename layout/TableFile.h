#pragma once

#include "LayoutResult.h"

#include <cstdint>
#include <filesystem>

namespace corvane {

// The ROM file while a read or a write runs: opened at the start of the call, closed before it returns.
// Only regular files that already hold the whole table are accepted; nothing is ever created, truncated
// or lengthened. Every byte is read or written on its own, at its absolute offset.
class TableFile
{
public:
    enum class Mode
    {
        Read,
        Update,
    };

    TableFile() = default;
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    ~TableFile(); // closes without reporting; call close() to learn whether that worked

    LayoutResult open(const std::filesystem::path& path, Mode mode);
    LayoutResult readByte(std::int64_t offset, std::uint8_t& byte);
    LayoutResult writeByte(std::int64_t offset, std::uint8_t byte);
    // Pushes what was written to the disk, so that a success means the bytes are there.
    LayoutResult sync();
    LayoutResult close();

private:
    LayoutResult systemFailure(const char* what, int error) const;

    int m_fd = -1;
    std::filesystem::path m_path;
};

} // namespace corvane
