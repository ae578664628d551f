// layout_probe read PATH            prints the layout it read
// layout_probe write PATH [LIMIT]   writes every position as (i + 1, i + 2) in its own unit and every class
//                                   as Black Mage; with LIMIT, under a file-size limit of LIMIT bytes
// Exit code 0 on success; otherwise the error is printed and the code is 1.
#include "PositionConversion.h"
#include "ReadLayout.h"
#include "WriteLayout.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

using namespace corvane;

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    ScreenLayout layout;
    LayoutResult result = LayoutResult::success();
    if (std::strcmp(argv[1], "read") == 0) {
        result = ReadLayout(argv[2], layout);
        if (result)
            for (const CanvasPosition& p : layout.positions)
                std::printf("%g %g\n", double(p.x), double(p.y));
    } else {
        for (int i = 0; i < ScreenObject::Count; ++i) {
            const auto unit = ScreenObject(i).unit();
            layout.positions[i] = {byteToCanvas(std::uint8_t(i + 1), unit),
                                   byteToCanvas(std::uint8_t(i + 2), unit)};
        }
        layout.classes.fill(CharacterClass::BlackMage);
        if (argc > 3) {
            // A write past the limit fails with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlim_t limit = std::strtoull(argv[3], nullptr, 10);
            const rlimit rl{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                return 3;
        }
        result = WriteLayout(argv[2], layout);
    }
    if (!result) {
        std::printf("%s\n", result.error().c_str());
        return 1;
    }
    return 0;
}
