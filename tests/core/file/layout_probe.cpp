// Runs a read or a write in a process of its own, so that the tests can do so as an unprivileged user,
// under a file-size limit, or kill it in the middle of a save.
//
// layout_probe read PATH               prints the layout it read
// layout_probe write PATH [LIMIT]      writes layout A (below); with LIMIT, under a file-size limit of
//                                      LIMIT bytes
// layout_probe pause PATH write|sync N writes layout A, but prints "paused" and waits to be killed
//                                      right before its N-th write or sync reaches the file (if it makes
//                                      that many)
// layout_probe alternate PATH          prints "saving", then writes layout B and A by turns until killed
// layout_probe replace PATH write|sync N
//                                      replaces PATH with ReplacementBytes (below) as every file written
//                                      whole is, pausing as `pause` does; sync 2 is the folder's
// layout_probe places PATH [N]         saves the fixture's places with set A through the journal; with N,
//                                      prints "paused" and waits to be killed right before its N-th system
//                                      call of any kind (if it makes that many)
// layout_probe places-alternate PATH   prints "saving", then saves the places with set B and A by turns
//                                      until killed
//
// Layout A: every position as the bytes (i + 1, i + 2) in its own unit, every class Black Mage.
// Layout B: every position as the bytes (200 - i, 150 - i), every class Fighter. No byte of A equals the
// byte of B at the same place.
// ReplacementBytes: 5000 bytes 'n'.
// Exit code 0 on success; otherwise the error is printed and the code is 1.
#include "FaultyCalls.h"
#include "FileReplacement.h"
#include "PlaceFixture.h"
#include "PositionConversion.h"
#include "ReadLayout.h"
#include "RomImage.h"
#include "RomSave.h"
#include "WriteLayout.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace corvane;

namespace {

ScreenLayout layoutOf(int xBase, int yBase, int step, CharacterClass characterClass)
{
    ScreenLayout layout;
    for (int i = 0; i < ScreenObject::Count; ++i) {
        const auto unit = ScreenObject(i).unit();
        layout.positions[i] = {byteToCanvas(std::uint8_t(xBase + step * i), unit),
                               byteToCanvas(std::uint8_t(yBase + step * i), unit)};
    }
    layout.classes.fill(characterClass);
    return layout;
}

// One Save of the fixture's places, as the editor makes it: a look, then the write.
LayoutResult savePlaces(const char* path, bool setB, SystemCalls& calls = SystemCalls::real())
{
    RomImage image;
    if (LayoutResult read = RomImage::read(path, image); !read)
        return read;
    const RomEdits edits = support::fixtureEdits(image.bytes(), setB);
    RomSave save(calls);
    if (LayoutResult opened = save.open(path, edits); !opened)
        return opened;
    return save.write(edits);
}

void pauseForKill(int)
{
    std::printf("paused\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    // The editor's messages come in the user's language, as Qt sets the locale from the environment.
    std::setlocale(LC_ALL, "");
    if (argc < 3)
        return 2;
    const ScreenLayout layoutA = layoutOf(1, 2, 1, CharacterClass::BlackMage);
    const ScreenLayout layoutB = layoutOf(200, 150, -1, CharacterClass::Fighter);
    ScreenLayout layout;
    LayoutResult result = LayoutResult::success();
    if (std::strcmp(argv[1], "read") == 0) {
        result = ReadLayout(argv[2], layout);
        if (result)
            for (const CanvasPosition& p : layout.positions)
                std::printf("%g %g\n", double(p.x), double(p.y));
    } else if (std::strcmp(argv[1], "write") == 0) {
        if (argc > 3) {
            // A write past the limit fails with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlim_t limit = std::strtoull(argv[3], nullptr, 10);
            const rlimit rl{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                return 3;
        }
        result = WriteLayout(argv[2], layoutA);
    } else if ((std::strcmp(argv[1], "pause") == 0 || std::strcmp(argv[1], "replace") == 0) && argc == 5) {
        support::FaultyCalls calls;
        const int at = std::atoi(argv[4]);
        const auto pauseAt = [at](int n) {
            if (n == at)
                pauseForKill(n);
        };
        (std::strcmp(argv[3], "sync") == 0 ? calls.beforeSync : calls.beforeWrite) = pauseAt;
        if (std::strcmp(argv[1], "pause") == 0) {
            result = WriteLayout(argv[2], layoutA, calls);
        } else {
            const std::vector<std::uint8_t> bytes(5000, 'n');
            result = FileReplacement::write(argv[2], bytes, FileReplacement::NewFile::Shared, calls);
        }
    } else if (std::strcmp(argv[1], "alternate") == 0) {
        std::printf("saving\n");
        std::fflush(stdout);
        for (bool b = true; result; b = !b)
            result = WriteLayout(argv[2], b ? layoutB : layoutA);
    } else if (std::strcmp(argv[1], "places") == 0) {
        support::FaultyCalls calls;
        const int at = argc > 3 ? std::atoi(argv[3]) : 0;
        calls.beforeCall = [at](int n) {
            if (n == at)
                pauseForKill(n);
        };
        result = savePlaces(argv[2], false, calls);
    } else if (std::strcmp(argv[1], "places-alternate") == 0) {
        std::printf("saving\n");
        std::fflush(stdout);
        for (bool b = true; result; b = !b)
            result = savePlaces(argv[2], b);
    } else {
        return 2;
    }
    if (!result) {
        std::printf("%s\n", result.error().c_str());
        return 1;
    }
    return 0;
}
