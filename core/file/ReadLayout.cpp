/*
 * Turns a ROM file's table into a layout; the shorter overload calls the longer one and drops the
 * snapshot.
 */
#include "ReadLayout.h"

#include "LoadedRom.h"

namespace corvane {

LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout, SystemCalls& calls)
{
    TableSnapshot seen;
    return ReadLayout(path, layout, seen, calls);
}

LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout, TableSnapshot& seen,
                        SystemCalls& calls)
{
    LoadedRom rom;
    if (LayoutResult read = LoadedRom::read(path, rom, calls); !read)
        return read;
    // Both outputs are assigned only here, after the read's last way to fail.
    layout = layoutFromTable(rom.table(), layout);
    seen = rom.seen();
    return LayoutResult::success();
}

} // namespace corvane
