#pragma once

#include "LayoutResult.h"
#include "SystemCalls.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace corvane {

// Writes a whole file, new or in place of the one there, all or nothing: the bytes go into a new file beside
// it, every write, the sync and the close are checked, and only then is it renamed over the name. On any
// failure the file that was there stays as it was, the new one is removed, and the message gives the
// system's reason.
//
// A symbolic link at the name is followed: the file it leads to is replaced and the link stays a link. A file
// that is there keeps its permissions; one the user may not write, or a folder, is refused.
class FileReplacement
{
public:
    // Whom a file that is not there yet is made for.
    enum class NewFile
    {
        Shared,    // as any new file: read and write for all, less the umask
        OwnerOnly, // read and write for the owner alone
    };

    static LayoutResult write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                              NewFile newFile = NewFile::Shared, SystemCalls& calls = SystemCalls::real());
};

} // namespace corvane
