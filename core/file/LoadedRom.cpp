#include "LoadedRom.h"

#include "TableFile.h"

#include <algorithm>

namespace corvane {

LayoutResult LoadedRom::read(const std::filesystem::path& path, LoadedRom& rom, SystemCalls& calls)
{
    TableFile file(calls);
    if (LayoutResult opened = file.open(path, TableFile::Mode::Read); !opened)
        return opened;
    // open() checked the file's length against the table's end: the bytes hold at least the table.
    std::vector<std::uint8_t> bytes;
    bool whole = false;
    if (LayoutResult got = RomImage::readFromStart(file, ProgramImageSize, bytes, whole); !got)
        return got;

    LoadedRom loaded;
    loaded.m_seen = TableSnapshot::of(file.identity(), bytes);
    if (whole)
        loaded.m_fingerprint = RomImage::fingerprintOf(bytes);
    else
        loaded.m_fingerprintProblem = RomImage::tooLargeToTakeWhole(file.quotedPath(), file.lengthAtOpen());
    loaded.m_bytes = std::move(bytes);
    rom = std::move(loaded);
    return LayoutResult::success();
}

} // namespace corvane
