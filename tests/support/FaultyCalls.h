#pragma once

// The real system calls with faults put in where a test asks for them, so that the reader and the writer
// run unchanged on a real file while one call fails, falls short or pauses. Every call is logged.
// Standard library only: the probe program uses it too.

#include "SystemCalls.h"

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace support {

class FaultyCalls : public corvane::SystemCalls
{
public:
    // Calls of each kind are numbered from 1 in the order they are made.
    std::set<int> failingWrites, failingSyncs, failingReads, failingFstats;
    int error = EIO;
    // This write writes only its first shortWriteBytes bytes and reports that many.
    int shortWrite = 0;
    std::size_t shortWriteBytes = 0;
    // This read gives what the file holds with its first byte changed.
    int alteredRead = 0;
    // Called with the call's number before a write, a sync or an fstat reaches the file: another program
    // at work, or a pause.
    std::function<void(int)> beforeWrite, beforeSync, beforeFstat;

    // What happened, in order: one word per call ("open", "fstat", "pread", "pwrite", "fsync", "close").
    std::vector<std::string> log;
    std::vector<int> openFlags;
    int writes = 0, syncs = 0, reads = 0, fstats = 0;

    int open(const char* path, int flags) override
    {
        log.push_back("open");
        openFlags.push_back(flags);
        return SystemCalls::open(path, flags);
    }

    int fstat(int fd, struct stat& info) override
    {
        log.push_back("fstat");
        const int n = ++fstats;
        if (beforeFstat)
            beforeFstat(n);
        if (failingFstats.count(n))
            return fail();
        return SystemCalls::fstat(fd, info);
    }

    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override
    {
        log.push_back("pread");
        const int n = ++reads;
        if (failingReads.count(n))
            return fail();
        const ssize_t got = SystemCalls::pread(fd, buffer, count, offset);
        if (n == alteredRead && got > 0)
            static_cast<unsigned char*>(buffer)[0] ^= 0xFF;
        return got;
    }

    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override
    {
        log.push_back("pwrite");
        const int n = ++writes;
        if (beforeWrite)
            beforeWrite(n);
        if (failingWrites.count(n))
            return fail();
        if (n == shortWrite && count > shortWriteBytes)
            count = shortWriteBytes;
        return SystemCalls::pwrite(fd, buffer, count, offset);
    }

    int fsync(int fd) override
    {
        log.push_back("fsync");
        const int n = ++syncs;
        if (beforeSync)
            beforeSync(n);
        if (failingSyncs.count(n))
            return fail();
        return SystemCalls::fsync(fd);
    }

    int close(int fd) override
    {
        log.push_back("close");
        return SystemCalls::close(fd);
    }

private:
    int fail()
    {
        errno = error;
        return -1;
    }
};

} // namespace support
