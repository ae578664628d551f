#pragma once

// The real system calls with faults put in where a test asks for them, so that the reader and the writer
// run unchanged on a real file while one call fails, falls short, is interrupted or pauses. Every call is
// logged. Standard library only: the probe program uses it too.

#include "SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace support {

class FaultyCalls : public corvane::SystemCalls
{
public:
    // Calls of each kind are numbered from 1 in the order they are made.
    std::set<int> failingWrites, failingSyncs, failingReads, failingFstats;
    // These closes close the descriptor (as Linux does even when close fails) and then report `error`.
    std::set<int> failingCloses;
    int error = EIO;
    // These reads and writes fail with EINTR before reaching the file, as when a signal interrupts them.
    std::set<int> interruptedReads, interruptedWrites;
    // These reads and writes move at most so many bytes and report that many; 0 reads as the end of the
    // file, and writes nothing.
    std::map<int, std::size_t> shortReads, shortWrites;
    // These writes put so many bytes into the file and then report failure with `error`: what a write
    // that is cut off by a failing device can leave.
    std::map<int, std::size_t> failingAfterWriting;
    // This read gives what the file holds with its first byte changed.
    int alteredRead = 0;
    // The calls that make and put in place a file that replaces another, numbered the same way.
    std::set<int> failingCreates, failingChmods, failingRenames, failingUnlinks;
    // The calls that give the new file the old one's owner and group, and its extended attributes.
    std::set<int> failingChowns, failingAttributeSets;
    // Called with the call's number before a write, a sync or an fstat reaches the file: another program
    // at work, or a pause.
    std::function<void(int)> beforeWrite, beforeSync, beforeFstat;
    // Called with the call's number and what an fstat that worked found, which it may change: the same
    // file as seen from another file system, say.
    std::function<void(int, struct stat&)> afterFstat;

    // Calls of every kind numbered together from 1: beforeCall gets each number before the call reaches
    // the file (a pause there, to be killed at), and the call numbered failingCall fails with `error`
    // (a close after closing, as Linux does).
    std::function<void(int)> beforeCall;
    int failingCall = 0;
    int calls = 0;

    // What happened, in order: one word per call ("open", "fstat", "pread", "pwrite", "fsync", "close",
    // "create", "fchmod", "rename", "unlink", "lstat", "readlink", "access", "fchown", "flistxattr",
    // "fgetxattr", "fsetxattr", "fremovexattr").
    std::vector<std::string> log;
    std::vector<int> openFlags;
    // The descriptors open gave and close was asked to close, in order.
    std::vector<int> openedFds, closedFds;
    // Offset and length of every pwrite, as asked for.
    struct Span
    {
        std::int64_t offset;
        std::size_t count;
        friend bool operator==(const Span&, const Span&) = default;
    };
    std::vector<Span> writeSpans;
    // The paths create, rename (its target) and unlink were given, in order.
    std::vector<std::string> createdPaths, renamedTo, unlinkedPaths;
    // The names of the extended attributes fsetxattr was given, in order.
    std::vector<std::string> attributesSet;
    int writes = 0, syncs = 0, reads = 0, fstats = 0, closes = 0, creates = 0, chmods = 0, renames = 0,
        unlinks = 0, chowns = 0, attributeSets = 0;

    int open(const char* path, int flags) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("open");
        openFlags.push_back(flags);
        const int fd = SystemCalls::open(path, flags);
        if (fd >= 0)
            openedFds.push_back(fd);
        return fd;
    }

    int fstat(int fd, struct stat& info) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("fstat");
        const int n = ++fstats;
        if (beforeFstat)
            beforeFstat(n);
        if (failingFstats.count(n))
            return fail(error);
        const int result = SystemCalls::fstat(fd, info);
        if (result == 0 && afterFstat)
            afterFstat(n, info);
        return result;
    }

    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("pread");
        const int n = ++reads;
        if (failingReads.count(n))
            return fail(error);
        if (interruptedReads.count(n))
            return fail(EINTR);
        if (const auto cut = shortReads.find(n); cut != shortReads.end() && count > cut->second)
            count = cut->second;
        const ssize_t got = count == 0 ? 0 : SystemCalls::pread(fd, buffer, count, offset);
        if (n == alteredRead && got > 0)
            static_cast<unsigned char*>(buffer)[0] ^= 0xFF;
        return got;
    }

    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("pwrite");
        writeSpans.push_back({std::int64_t(offset), count});
        const int n = ++writes;
        if (beforeWrite)
            beforeWrite(n);
        if (failingWrites.count(n))
            return fail(error);
        if (interruptedWrites.count(n))
            return fail(EINTR);
        if (const auto part = failingAfterWriting.find(n); part != failingAfterWriting.end()) {
            if (SystemCalls::pwrite(fd, buffer, part->second < count ? part->second : count, offset) < 0)
                return -1;
            return fail(error);
        }
        if (const auto cut = shortWrites.find(n); cut != shortWrites.end() && count > cut->second)
            count = cut->second;
        return count == 0 ? 0 : SystemCalls::pwrite(fd, buffer, count, offset);
    }

    int fsync(int fd) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("fsync");
        const int n = ++syncs;
        if (beforeSync)
            beforeSync(n);
        if (failingSyncs.count(n))
            return fail(error);
        return SystemCalls::fsync(fd);
    }

    int close(int fd) override
    {
        const bool failsHere = failsAsCall();
        log.push_back("close");
        closedFds.push_back(fd);
        const int n = ++closes;
        const int result = SystemCalls::close(fd);
        if (failingCloses.count(n) || failsHere)
            return fail(error);
        return result;
    }

    int create(const char* path, int flags, mode_t mode) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("create");
        createdPaths.push_back(path);
        if (failingCreates.count(++creates))
            return fail(error);
        const int fd = SystemCalls::create(path, flags, mode);
        if (fd >= 0)
            openedFds.push_back(fd);
        return fd;
    }

    int fchmod(int fd, mode_t mode) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("fchmod");
        if (failingChmods.count(++chmods))
            return fail(error);
        return SystemCalls::fchmod(fd, mode);
    }

    int rename(const char* from, const char* to) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("rename");
        renamedTo.push_back(to);
        if (failingRenames.count(++renames))
            return fail(error);
        return SystemCalls::rename(from, to);
    }

    int unlink(const char* path) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("unlink");
        unlinkedPaths.push_back(path);
        if (failingUnlinks.count(++unlinks))
            return fail(error);
        return SystemCalls::unlink(path);
    }

    int lstat(const char* path, struct stat& info) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("lstat");
        return SystemCalls::lstat(path, info);
    }

    ssize_t readlink(const char* path, char* buffer, std::size_t size) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("readlink");
        return SystemCalls::readlink(path, buffer, size);
    }

    int mayWrite(const char* path) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("access");
        return SystemCalls::mayWrite(path);
    }

    int fchown(int fd, uid_t owner, gid_t group) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("fchown");
        if (failingChowns.count(++chowns))
            return fail(error);
        return SystemCalls::fchown(fd, owner, group);
    }

    ssize_t flistxattr(int fd, char* names, std::size_t size) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("flistxattr");
        return SystemCalls::flistxattr(fd, names, size);
    }

    ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("fgetxattr");
        return SystemCalls::fgetxattr(fd, name, value, size);
    }

    int fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("fsetxattr");
        attributesSet.push_back(name);
        if (failingAttributeSets.count(++attributeSets))
            return fail(error);
        return SystemCalls::fsetxattr(fd, name, value, size, flags);
    }

    int fremovexattr(int fd, const char* name) override
    {
        if (failsAsCall())
            return fail(error);
        log.push_back("fremovexattr");
        return SystemCalls::fremovexattr(fd, name);
    }

private:
    bool failsAsCall()
    {
        const int n = ++calls;
        if (beforeCall)
            beforeCall(n);
        return n == failingCall;
    }

    static int fail(int code)
    {
        errno = code;
        return -1;
    }
};

// Standard input closed while it lives, as for a program started with it closed: the next file opened
// gets descriptor 0. `wasOpenAtEnd()` tells whether descriptor 0 was still open when it ended.
class StandardInputClosed
{
public:
    StandardInputClosed() : m_saved(::dup(STDIN_FILENO)) { ::close(STDIN_FILENO); }
    StandardInputClosed(const StandardInputClosed&) = delete;
    StandardInputClosed& operator=(const StandardInputClosed&) = delete;
    ~StandardInputClosed() { restore(); }
    bool isValid() const { return m_saved > STDIN_FILENO; }
    // Gives standard input back; returns whether descriptor 0 was open until then.
    bool restore()
    {
        if (m_saved < 0)
            return false;
        const bool open = ::fcntl(STDIN_FILENO, F_GETFD) != -1;
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
        m_saved = -1;
        return open;
    }

private:
    int m_saved;
};

} // namespace support
