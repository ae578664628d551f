#include "FileReplacement.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>

namespace corvane {

namespace {

// As the kernel follows them (its own limit is 40).
constexpr int MaxLinks = 40;
// Tries at a free temporary name before giving up.
constexpr int MaxNameTries = 100;
// What of the file's own name the temporary name keeps, so that it stays within the 255 bytes of a name.
constexpr std::size_t MaxNameKept = 200;

LayoutResult failure(const std::filesystem::path& path, int error)
{
    std::string text = "Nothing was written to \"";
    text.append(path.native()).append("\": ").append(std::strerror(error)).append(".");
    return LayoutResult::failure(std::move(text));
}

std::string randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = letters[pick(random)];
    return suffix;
}

// The file a name leads to, following symbolic links; `info` is its lstat, `exists` false when there is
// none (a new file is made there). Errors leave errno set.
bool resolve(SystemCalls& calls, std::filesystem::path& target, struct stat& info, bool& exists)
{
    for (int links = 0; links <= MaxLinks; ++links) {
        if (calls.lstat(target.c_str(), info) != 0) {
            if (errno != ENOENT)
                return false;
            exists = false;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return true;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = calls.readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        if (std::size_t(n) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(std::size_t(n));
        const std::filesystem::path next(link);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    errno = ELOOP;
    return false;
}

} // namespace

LayoutResult FileReplacement::write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                    NewFile newFile, SystemCalls& calls)
{
    std::filesystem::path target = path;
    struct stat info
    {
    };
    bool exists = false;
    if (!resolve(calls, target, info, exists))
        return failure(path, errno);
    if (exists && S_ISDIR(info.st_mode))
        return failure(path, EISDIR);
    // A file the user may not change is not replaced either, though the folder would allow it.
    if (exists && calls.mayWrite(target.c_str()) != 0)
        return failure(path, errno);
    // Setuid, setgid and sticky bits are not carried over to a file with new content.
    const mode_t mode =
        exists ? mode_t(info.st_mode & 0777) : (newFile == NewFile::OwnerOnly ? mode_t(0600) : mode_t(0666));

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string name = target.filename().native().substr(0, MaxNameKept);
    std::filesystem::path temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < MaxNameTries; ++tries) {
        temporary = folder / ("." + name + "." + randomSuffix());
        // Owner-only until the content is whole, and then the old file's permissions; a new file's come
        // from the umask as for any other.
        fd = calls.create(temporary.c_str(), O_WRONLY | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          exists ? mode_t(0600) : mode);
        if (fd < 0 && errno != EEXIST)
            return failure(path, errno);
    }
    if (fd < 0)
        return failure(path, EEXIST);

    const auto abandon = [&](int error) {
        if (fd >= 0)
            calls.close(fd);
        calls.unlink(temporary.c_str());
        return failure(path, error);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = calls.pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n > 0)
            done += std::size_t(n);
        else if (n == 0)
            // A write that moves nothing on a regular file is a device that has no room left.
            return abandon(ENOSPC);
        else if (errno != EINTR)
            return abandon(errno);
    }
    if (exists && calls.fchmod(fd, mode) != 0)
        return abandon(errno);
    if (calls.fsync(fd) != 0)
        return abandon(errno);
    const int closing = fd;
    fd = -1;
    // On Linux the descriptor is gone even when close fails; what it reports may be a write that failed late.
    if (calls.close(closing) != 0)
        return abandon(errno);
    if (calls.rename(temporary.c_str(), target.c_str()) != 0)
        return abandon(errno);
    return LayoutResult::success();
}

} // namespace corvane
