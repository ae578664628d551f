// ReadLayout and WriteLayout against the floor of the same system calls made directly, in one run.
// Usage: bench_layout [repetitions] [folder for the scratch file]
#include "ReadLayout.h"
#include "TableFieldOrder.h"
#include "WriteLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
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

// The floor: open, one pread/pwrite per table byte at the same offsets, optionally fsync, close.
void directRead(const char* path)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        fail("open");
    unsigned char byte;
    for (const TableField& field : readFieldOrder())
        if (::pread(fd, &byte, 1, field.offset) != 1)
            fail("pread");
    ::close(fd);
}

void directWrite(const char* path, bool sync)
{
    const int fd = ::open(path, O_RDWR);
    if (fd < 0)
        fail("open");
    const unsigned char byte = 1;
    for (const TableField& field : writeFieldOrder())
        if (::pwrite(fd, &byte, 1, field.offset) != 1)
            fail("pwrite");
    if (sync && ::fsync(fd) != 0)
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

    const double read = medianMicroseconds(repetitions, [&] { (void)ReadLayout(file, layout); });
    const double readFloor = medianMicroseconds(repetitions, [&] { directRead(file.c_str()); });
    const double write = medianMicroseconds(syncedRepetitions, [&] { (void)WriteLayout(file, layout); });
    const double writeFloor = medianMicroseconds(syncedRepetitions, [&] { directWrite(file.c_str(), true); });
    const double writeNoSyncFloor =
        medianMicroseconds(repetitions, [&] { directWrite(file.c_str(), false); });
    std::filesystem::remove(file);

    std::printf("repetitions: %d (writes with sync: %d), file in %s\n", repetitions, syncedRepetitions,
                folder.c_str());
    std::printf("%-34s %10s %10s %8s\n", "", "median us", "floor us", "ratio");
    std::printf("%-34s %10.1f %10.1f %8.2f\n", "ReadLayout vs open+44 pread+close", read, readFloor,
                read / readFloor);
    std::printf("%-34s %10.1f %10.1f %8.2f\n", "WriteLayout vs ...+44 pwrite+fsync", write, writeFloor,
                write / writeFloor);
    std::printf("%-34s %10.1f %10.1f %8.2f\n", "WriteLayout vs same without fsync", write, writeNoSyncFloor,
                write / writeNoSyncFloor);
    return 0;
}
