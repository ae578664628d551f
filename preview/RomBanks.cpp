/*
 * Loads the leading part of a ROM image, up to PrgAddress::ImageSize bytes, from disk or from
 * bytes already in memory. Reading goes through SystemCalls in the order open, fstat, pread,
 * close, and a refused call leaves an object with no bytes and an error sentence. A short file is
 * no error here: it keeps the bytes it has, and their number is left for recognition to judge.
 */
#include "RomBanks.h"

#include "PrgAddress.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace corvane {

namespace {

std::string quoted(const std::filesystem::path& path)
{
    std::string text;
    text.append(1, '"').append(path.native()).append(1, '"');
    return text;
}

} // namespace

RomBanks RomBanks::fromBytes(std::vector<std::uint8_t> bytes)
{
    RomBanks image;
    image.m_bytes = std::move(bytes);
    if (image.m_bytes.size() > std::size_t(PrgAddress::ImageSize))
        image.m_bytes.resize(std::size_t(PrgAddress::ImageSize));
    return image;
}

RomBanks RomBanks::read(const std::filesystem::path& path, SystemCalls& calls)
{
    RomBanks image;
    auto fail = [&](const std::string& what, int error) {
        image.m_bytes.clear();
        image.m_error = what + " " + quoted(path) + ": " + std::strerror(error) + ".";
        return image;
    };
    // O_NONBLOCK keeps a FIFO from hanging the editor before the regular-file check turns it away.
    const int fd = calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail("Cannot open", errno);
    struct stat info
    {
    };
    if (calls.fstat(fd, info) != 0) {
        // close may set errno itself, so the reason fstat failed is saved first.
        const int error = errno;
        calls.close(fd);
        return fail("Cannot examine", error);
    }
    if (!S_ISREG(info.st_mode)) {
        calls.close(fd);
        image.m_error = quoted(path) + " is not a regular file.";
        return image;
    }
    image.m_bytes.resize(std::size_t(PrgAddress::ImageSize));
    std::size_t got = 0;
    // pread may return fewer bytes than asked, so got is both the write position and the file
    // offset of the next call. An interrupted call leaves it unchanged and is tried again.
    while (got < image.m_bytes.size()) {
        const ssize_t n = calls.pread(fd, image.m_bytes.data() + got, image.m_bytes.size() - got, off_t(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            calls.close(fd);
            return fail("Cannot read", error);
        }
        if (n == 0)
            break; // the end of a short file: recognition says what is missing
        got += std::size_t(n);
    }
    image.m_bytes.resize(got);
    calls.close(fd);
    return image;
}

} // namespace corvane
