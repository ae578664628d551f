/*
 * Passes each file operation straight to the POSIX call of the same name and hands back its raw
 * result, so short counts, and -1 with errno, reach the caller unhandled; real() lends out one
 * shared instance, built on first use.
 */
#include "SystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

SystemCalls& SystemCalls::real()
{
    static SystemCalls calls;
    return calls;
}

int SystemCalls::open(const char* path, int flags)
{
    // Never with O_CREAT, so no mode is needed.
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

} // namespace corvane
