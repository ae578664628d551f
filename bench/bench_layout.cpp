// Save's look (TableSave::open), Load's read (LoadedRom) and WriteLayout against the floor of the same
// system calls made directly, in one run.
// Usage: bench_layout [repetitions] [folder for the scratch file]
#include "CharacterSelectTable.h"
#include "Crc32.h"
#include "LoadedRom.h"
#include "ReadLayout.h"
#include "TableFieldOrder.h"
#include "TableSave.h"
#include "WriteLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace corvane;

namespace {

using Clock = std::chrono::steady_clock;

double medianMicroseconds(int repetitions, const std::function<void()>& work)
{
    std::vector<double> times;
    times.reserve(repetitions);
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + repetitions / 2, times.end());
    return times[repetitions / 2];
}

void fail(const char* what)
{
    std::perror(what);
    std::exit(1);
}

void directStat(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        fail("fstat");
}

// The floors: the system calls of a look and of a save, made directly. A look is an open for update,
// fstat, one pread of the table's 64 bytes, one of the four signature bytes, close.
void directLook(const char* path)
{
    const int fd = ::open(path, O_RDWR);
    if (fd < 0)
        fail("open");
    directStat(fd);
    unsigned char span[CharacterSelectTable::Size];
    if (::pread(fd, span, sizeof span, CharacterSelectTable::Offset) != sizeof span)
        fail("pread");
    if (::pread(fd, span, 4, 0) != 4)
        fail("pread");
    ::close(fd);
}

// Load's read: open, fstat, one pread of the whole file, close, and the file's CRC-32 for Export.
std::uint32_t directLoad(const char* path, std::vector<unsigned char>& bytes)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        fail("open");
    directStat(fd);
    if (::pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        fail("pread");
    ::close(fd);
    return crc32(bytes);
}

// A save: open, fstat, pread of the 64-byte span and of the signature (the look the window's questions
// come from), pread of the span again right before the write, fstat, one pwrite of the span, fsync,
// fstat, pread of the span to check it, close.
void directSave(const char* path, bool sync)
{
    const int fd = ::open(path, O_RDWR);
    if (fd < 0)
        fail("open");
    directStat(fd);
    unsigned char span[CharacterSelectTable::Size];
    if (::pread(fd, span, sizeof span, CharacterSelectTable::Offset) != sizeof span)
        fail("pread");
    if (::pread(fd, span, 4, 0) != 4)
        fail("pread");
    if (::pread(fd, span, sizeof span, CharacterSelectTable::Offset) != sizeof span)
        fail("pread");
    directStat(fd);
    if (::pwrite(fd, span, sizeof span, CharacterSelectTable::Offset) != sizeof span)
        fail("pwrite");
    if (sync && ::fsync(fd) != 0)
        fail("fsync");
    directStat(fd);
    if (::pread(fd, span, sizeof span, CharacterSelectTable::Offset) != sizeof span)
        fail("pread");
    ::close(fd);
}

// What a save was before it wrote the span whole: open, one pwrite per table byte, fsync, close.
void byteByByteSave(const char* path)
{
    const int fd = ::open(path, O_RDWR);
    if (fd < 0)
        fail("open");
    const unsigned char byte = 1;
    for (const TableField& field : writeFieldOrder())
        if (::pwrite(fd, &byte, 1, field.offset) != 1)
            fail("pwrite");
    if (::fsync(fd) != 0)
        fail("fsync");
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 2000;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const std::filesystem::path file = folder / ("corvane-bench-" + std::to_string(::getpid()) + ".nes");
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f)
            fail("fopen");
        const std::vector<char> zeros(262160, 0);
        std::fwrite(zeros.data(), 1, zeros.size(), f);
        std::fclose(f);
    }
    ScreenLayout layout;
    if (!ReadLayout(file, layout))
        fail("ReadLayout");
    const int syncedRepetitions = std::max(3, repetitions / 10);

    const double look = medianMicroseconds(repetitions, [&] {
        TableSave save(layout);
        if (!save.open(file))
            fail("TableSave::open");
    });
    const double lookFloor = medianMicroseconds(repetitions, [&] { directLook(file.c_str()); });
    LoadedRom rom;
    const double load = medianMicroseconds(repetitions, [&] {
        if (!LoadedRom::read(file, rom))
            fail("LoadedRom::read");
    });
    std::vector<unsigned char> whole(262160);
    std::uint32_t sums = 0; // printed, so that the compiler cannot drop the sums
    const double loadFloor =
        medianMicroseconds(repetitions, [&] { sums ^= directLoad(file.c_str(), whole); });
    const double write = medianMicroseconds(syncedRepetitions, [&] {
        if (!WriteLayout(file, layout))
            fail("WriteLayout");
    });
    const double writeFloor = medianMicroseconds(syncedRepetitions, [&] { directSave(file.c_str(), true); });
    const double writeNoSyncFloor = medianMicroseconds(repetitions, [&] { directSave(file.c_str(), false); });
    const double byteByByte = medianMicroseconds(syncedRepetitions, [&] { byteByByteSave(file.c_str()); });
    std::filesystem::remove(file);

    std::printf("repetitions: %d (writes with sync: %d), file in %s (sums %08X)\n", repetitions,
                syncedRepetitions, folder.c_str(), unsigned(sums));
    std::printf("%-40s %10s %10s %8s\n", "", "median us", "floor us", "ratio");
    const auto row = [](const char* what, double measured, double floor) {
        std::printf("%-40s %10.1f %10.1f %8.2f\n", what, measured, floor, measured / floor);
    };
    row("Save's look vs open+fstat+2 pread+close", look, lookFloor);
    row("LoadedRom::read vs its calls and CRC-32", load, loadFloor);
    row("WriteLayout vs its calls (see source)", write, writeFloor);
    row("WriteLayout vs same without fsync", write, writeNoSyncFloor);
    row("WriteLayout vs open+44 pwrite+fsync+close", write, byteByByte);
    return 0;
}
