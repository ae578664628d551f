#pragma once

#include <cstdint>

namespace corvane {

// Which file an open descriptor is, as its fstat tells: the device and the inode. A name can be made to
// lead to another file (a rename over it, a symbolic link changed) while these stay with the file itself.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace corvane
