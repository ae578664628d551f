#pragma once

#include "FileIdentity.h"
#include "LayoutResult.h"
#include "SystemCalls.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace corvane {

// The ROM file while a read or a write runs: opened at the start of the call, closed before it returns.
// Only regular files that already hold the whole table are accepted; nothing is ever created or
// truncated. Reads and writes go to absolute offsets, through `calls`.
class TableFile
{
public:
    enum class Mode
    {
        Read,   // read only: a write-protected file or medium can still be loaded
        Update, // read and write, in place
    };

    explicit TableFile(SystemCalls& calls = SystemCalls::real()) : m_calls(calls) {}
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    ~TableFile(); // closes without reporting; call close() to learn whether that worked

    LayoutResult open(const std::filesystem::path& path, Mode mode);
    // All of `bytes`, or a failure.
    LayoutResult read(std::int64_t offset, std::span<std::uint8_t> bytes);
    // Writes `bytes` at `offset`, going on after a short write. `written` tells how many of them, from the
    // first on, reached the file, on failure too.
    LayoutResult write(std::int64_t offset, std::span<const std::uint8_t> bytes, std::size_t& written);
    // The length of the open file now, whatever its name points to by now.
    LayoutResult length(std::int64_t& length);
    // The length open() found, from the same fstat as the identity.
    std::int64_t lengthAtOpen() const { return m_lengthAtOpen; }
    // Pushes what was written to the disk, so that a success means the bytes are there.
    LayoutResult sync();
    LayoutResult close();

    // The path in double quotes, as the messages name it.
    std::string quotedPath() const;
    // Which file open() opened, from the fstat of its descriptor: whatever the name leads to later.
    const FileIdentity& identity() const { return m_identity; }

private:
    // The reason of a failed call in the system's words: `Cannot open "game.nes": Permission denied.`
    LayoutResult systemFailure(const std::string& what, int error) const;

    SystemCalls& m_calls;
    int m_fd = -1;
    std::filesystem::path m_path;
    FileIdentity m_identity;
    std::int64_t m_lengthAtOpen = 0;
};

} // namespace corvane
