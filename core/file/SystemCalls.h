#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace corvane {

// The system's file calls that the reader, the writer and FileReplacement make, one virtual function each,
// with the system's own meaning: a result of -1 with errno set is a failure. real() makes the calls
// themselves and is what the program uses; tests derive from it to make one call fail, fall short or pause,
// while every other call still reaches a real file.
class SystemCalls
{
public:
    SystemCalls() = default;
    SystemCalls(const SystemCalls&) = delete;
    SystemCalls& operator=(const SystemCalls&) = delete;
    virtual ~SystemCalls() = default;

    static SystemCalls& real();

    virtual int open(const char* path, int flags);
    virtual int fstat(int fd, struct stat& info);
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset);
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset);
    virtual int fsync(int fd);
    virtual int close(int fd);

    // For a file that replaces another: open() with O_CREAT and the mode to create it with.
    virtual int create(const char* path, int flags, mode_t mode);
    virtual int fchmod(int fd, mode_t mode);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int lstat(const char* path, struct stat& info);
    virtual ssize_t readlink(const char* path, char* buffer, std::size_t size);
    // Whether the calling user may write `path`: access(W_OK).
    virtual int mayWrite(const char* path);
    // What a replaced file keeps: its owner and group, and its extended attributes (its ACL among them).
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual ssize_t flistxattr(int fd, char* names, std::size_t size);
    virtual ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size);
    virtual int fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags);
    virtual int fremovexattr(int fd, const char* name);
};

} // namespace corvane
