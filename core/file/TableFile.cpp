/*
 * Opens an existing file, accepts it only if it is regular and long enough for the table, and then
 * moves bytes at absolute offsets through the system calls it was given. open() has to succeed
 * first, since read(), write(), length() and sync() all work on the descriptor it stores. Failures
 * come back as sentences that name the path, so callers can append what they know about the file's
 * state. close() gives the descriptor up and reports the result; the destructor covers every path
 * that never got that far.
 */
#include "TableFile.h"

#include "CharacterSelectTable.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

namespace corvane {

namespace {

std::string quoted(const std::filesystem::path& path)
{
    // Appended, not concatenated: GCC 12 warns falsely (-Wrestrict) about "\"" + std::string.
    std::string text;
    text.reserve(path.native().size() + 2);
    text.append(1, '"').append(path.native()).append(1, '"');
    return text;
}

} // namespace

TableFile::~TableFile()
{
    // Also closes a file that open() turned away after getting a descriptor; after close() the
    // field is -1 and nothing is closed twice.
    if (m_fd >= 0)
        m_calls.close(m_fd);
}

std::string TableFile::quotedPath() const
{
    return quoted(m_path);
}

LayoutResult TableFile::systemFailure(const std::string& what, int error) const
{
    // `error` is a copy of errno taken by the caller, so the string building here cannot change
    // it.
    return LayoutResult::failure(what + " " + quoted(m_path) + ": " + std::strerror(error) + ".");
}

LayoutResult TableFile::open(const std::filesystem::path& path, Mode mode)
{
    // Stored before anything can fail, because systemFailure() names m_path.
    m_path = path;
    // No O_CREAT, no O_TRUNC: the file must already be there and keeps its length. O_NONBLOCK keeps a FIFO
    // from hanging the editor before the regular-file check below turns it away.
    const int access = mode == Mode::Read ? O_RDONLY : O_RDWR;
    m_fd = m_calls.open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        // A folder fails here only when opened for writing; opened read only it yields a
        // descriptor, and the S_ISDIR check below catches it.
        if (errno == EISDIR)
            return LayoutResult::failure(quoted(path) + " is a folder, not a ROM file.");
        return systemFailure("Cannot open", errno);
    }

    struct stat info
    {
    };
    if (m_calls.fstat(m_fd, info) != 0)
        return systemFailure("Cannot examine", errno);
    // Device and inode number together tell one file from another, and both come from the
    // descriptor, not from a second look at the path.
    m_identity = {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
    m_lengthAtOpen = info.st_size;
    if (S_ISDIR(info.st_mode))
        return LayoutResult::failure(quoted(path) + " is a folder, not a ROM file.");
    if (!S_ISREG(info.st_mode))
        return LayoutResult::failure(quoted(path) + " is not a regular file.");
    // End is one past the table's last byte, so a file of exactly End bytes is accepted.
    if (info.st_size < CharacterSelectTable::End)
        return LayoutResult::failure(quoted(path) +
                                     " is too short to hold the character select table: it is " +
                                     std::to_string(info.st_size) + " bytes long, the table needs " +
                                     std::to_string(CharacterSelectTable::End) + " bytes.");
    return LayoutResult::success();
}

LayoutResult TableFile::read(std::int64_t offset, std::span<std::uint8_t> bytes)
{
    // An empty span succeeds without a system call.
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Continues after a short read: with offset 100 and 64 bytes wanted, a first result of 40
        // makes the next call ask for 24 bytes at 140.
        const std::int64_t at = offset + std::int64_t(done);
        const ssize_t n = m_calls.pread(m_fd, bytes.data() + done, bytes.size() - done, off_t(at));
        if (n > 0) {
            done += std::size_t(n);
        } else if (n == 0) {
            // Outside the table only a whole-file read or the signature's ends early, and neither asks for
            // more than the file held when it was opened: it was cut short since.
            const bool inTable = at >= CharacterSelectTable::Offset && at < CharacterSelectTable::End;
            return LayoutResult::failure(quoted(m_path) + " ended before byte " + std::to_string(at) +
                                         (inTable ? " of the character select table."
                                                  : ": another program shortened it while it was read."));
        } else if (errno != EINTR) {
            // EINTR alone gets past this branch: `done` is unchanged, so the loop asks for the
            // same bytes again.
            return systemFailure("Cannot read byte " + std::to_string(at) + " of", errno);
        }
    }
    return LayoutResult::success();
}

LayoutResult TableFile::write(std::int64_t offset, std::span<const std::uint8_t> bytes, std::size_t& written)
{
    // Reset before the first call, then raised with each piece that goes out, so the count is
    // right on every failure return.
    written = 0;
    while (written < bytes.size()) {
        const std::int64_t at = offset + std::int64_t(written);
        const ssize_t n = m_calls.pwrite(m_fd, bytes.data() + written, bytes.size() - written, off_t(at));
        if (n > 0) {
            written += std::size_t(n);
        } else if (n == 0) {
            // Treated as a failure because repeating a call that makes no progress could loop
            // forever; errno is not used, as a result of 0 does not set it.
            return LayoutResult::failure("Cannot write byte " + std::to_string(at) + " of " + quoted(m_path) +
                                         ": nothing was written.");
        } else if (errno != EINTR) {
            return systemFailure("Cannot write byte " + std::to_string(at) + " of", errno);
        }
    }
    return LayoutResult::success();
}

LayoutResult TableFile::length(std::int64_t& length)
{
    struct stat info
    {
    };
    // Asks the system again instead of returning m_lengthAtOpen, which is how TableSave notices a
    // file that changed length during a save.
    if (m_calls.fstat(m_fd, info) != 0)
        return systemFailure("Cannot examine", errno);
    length = info.st_size;
    return LayoutResult::success();
}

LayoutResult TableFile::sync()
{
    // Any failure is reported at once, EINTR included, unlike in read() and write().
    if (m_calls.fsync(m_fd) != 0)
        return systemFailure("Cannot write to disk", errno);
    return LayoutResult::success();
}

LayoutResult TableFile::close()
{
    const int fd = m_fd;
    // Cleared before the call, so that even after a failed close the destructor cannot close a
    // number the system may have given to another file.
    m_fd = -1;
    // On Linux the descriptor is gone even when close fails, so it is never retried.
    if (m_calls.close(fd) != 0)
        return systemFailure("Cannot close", errno);
    return LayoutResult::success();
}

} // namespace corvane
