// Preloaded into a program, makes it as if /proc were not there for readlink: what a program sees in a
// container or chroot without /proc mounted.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool inProc(const char* path)
{
    return std::strncmp(path, "/proc/", 6) == 0;
}

} // namespace

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size)
{
    if (inProc(path)) {
        errno = ENOENT;
        return -1;
    }
    using Real = ssize_t (*)(const char*, char*, size_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "readlink"));
    return real(path, buffer, size);
}

// What a call of readlink compiles to with _FORTIFY_SOURCE.
extern "C" ssize_t __readlink_chk(const char* path, char* buffer, size_t size, size_t)
{
    return readlink(path, buffer, size);
}
