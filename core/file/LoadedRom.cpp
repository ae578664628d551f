#include "LoadedRom.h"

#include "TableFile.h"

#include <algorithm>

namespace corvane {

LayoutResult LoadedRom::read(const std::filesystem::path& path, LoadedRom& rom, SystemCalls& calls)
{
    TableFile file(calls);
    if (LayoutResult opened = file.open(path, TableFile::Mode::Read); !opened)
        return opened;
    // The length that open() checked against the table's end: the file holds at least the table.
    const std::int64_t length = file.lengthAtOpen();
    const bool whole = length <= RomImage::MaxSize;
    std::vector<std::uint8_t> bytes(std::size_t(whole ? length : ProgramImageSize));
    if (LayoutResult got = file.read(0, bytes); !got)
        return got;
    // Nothing was written: a failing close of a read-only descriptor cannot have lost anything.
    (void)file.close();

    LoadedRom loaded;
    loaded.m_seen.identity = file.identity();
    std::copy_n(bytes.begin() + CharacterSelectTable::Offset, loaded.m_seen.table.size(),
                loaded.m_seen.table.begin());
    loaded.m_seen.hasInesSignature =
        std::equal(InesHeader::Signature.begin(), InesHeader::Signature.end(), bytes.begin());
    if (whole)
        loaded.m_fingerprint = RomImage::fingerprintOf(bytes);
    else
        loaded.m_fingerprintProblem = RomImage::tooLargeToTakeWhole(file.quotedPath(), length);
    loaded.m_bytes = std::move(bytes);
    rom = std::move(loaded);
    return LayoutResult::success();
}

} // namespace corvane
