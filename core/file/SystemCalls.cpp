/*
 * Passes each call straight to the system function behind it, so a caller gets the system's own
 * result and errno. Nothing here retries an interrupted call or completes a short read or write;
 * TableFile's loops do that for pread and pwrite. The class holds no state, so one shared object
 * can serve every caller, and a derived class can replace a single call while the rest still land
 * here.
 */
#include "SystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace corvane {

SystemCalls& SystemCalls::real()
{
    // Built on the first call, so it is ready even when used as a default argument during
    // start-up.
    static SystemCalls calls;
    return calls;
}

int SystemCalls::open(const char* path, int flags)
{
    // Without O_CREAT (create() makes files), so no mode is needed.
    return ::open(path, flags);
}

int SystemCalls::fstat(int fd, struct stat& info)
{
    return ::fstat(fd, &info);
}

ssize_t SystemCalls::pread(int fd, void* buffer, std::size_t count, off_t offset)
{
    return ::pread(fd, buffer, count, offset);
}

ssize_t SystemCalls::pwrite(int fd, const void* buffer, std::size_t count, off_t offset)
{
    return ::pwrite(fd, buffer, count, offset);
}

int SystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}

int SystemCalls::close(int fd)
{
    return ::close(fd);
}

int SystemCalls::create(const char* path, int flags, mode_t mode)
{
    // O_CREAT is added here, but O_EXCL is left to the caller's flags: without it an existing file
    // is opened instead of refused. The umask may clear bits of `mode`.
    return ::open(path, flags | O_CREAT, mode);
}

int SystemCalls::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int SystemCalls::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int SystemCalls::unlink(const char* path)
{
    return ::unlink(path);
}

int SystemCalls::lstat(const char* path, struct stat& info)
{
    return ::lstat(path, &info);
}

ssize_t SystemCalls::readlink(const char* path, char* buffer, std::size_t size)
{
    // The result is a byte count with no terminating zero, and a longer target is cut to `size`.
    return ::readlink(path, buffer, size);
}

int SystemCalls::mayWrite(const char* path)
{
    return ::access(path, W_OK);
}

int SystemCalls::fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

ssize_t SystemCalls::flistxattr(int fd, char* names, std::size_t size)
{
    return ::flistxattr(fd, names, size);
}

ssize_t SystemCalls::fgetxattr(int fd, const char* name, void* value, std::size_t size)
{
    return ::fgetxattr(fd, name, value, size);
}

int SystemCalls::fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags)
{
    return ::fsetxattr(fd, name, value, size, flags);
}

int SystemCalls::fremovexattr(int fd, const char* name)
{
    return ::fremovexattr(fd, name);
}

} // namespace corvane
