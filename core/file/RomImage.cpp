/*
 * Takes a ROM file into memory as one byte vector and changes or measures it there; nothing here
 * writes to the disk. read() must succeed first, since the table methods and fingerprint() index
 * straight into the bytes at the table's offset. Edits go in through write() or putLoaded(), which
 * share one length check and never change the image's size.
 */
#include "RomImage.h"

#include "Crc32.h"
#include "TableFile.h"

#include <algorithm>
#include <string>

namespace corvane {

LayoutResult RomImage::read(const std::filesystem::path& path, RomImage& image, SystemCalls& calls)
{
    TableFile file(calls);
    if (LayoutResult opened = file.open(path, TableFile::Mode::Read); !opened)
        return opened;
    // readFromStart() fills its buffer with zeros before it reads, so a local one takes the bytes
    // and `image` keeps its own on failure. The 0 asks for nothing of a file over MaxSize, which
    // is then refused.
    std::vector<std::uint8_t> bytes;
    bool whole = false;
    if (LayoutResult got = readFromStart(file, 0, bytes, whole); !got)
        return got;
    if (!whole)
        return LayoutResult::failure(tooLargeToTakeWhole(file.quotedPath(), file.lengthAtOpen()));
    image.m_bytes = std::move(bytes);
    return LayoutResult::success();
}

LayoutResult RomImage::readFromStart(TableFile& file, std::int64_t ofLargerFile,
                                     std::vector<std::uint8_t>& bytes, bool& whole)
{
    // The length open() found: a file larger than that by now is read no further, and one shortened since
    // ends the read with a message saying so.
    const std::int64_t length = file.lengthAtOpen();
    // The limit itself still counts as whole: 16777216 bytes are read in full, while for 16777217
    // the buffer is only `ofLargerFile` bytes and the read stops there.
    whole = length <= MaxSize;
    bytes.assign(std::size_t(whole ? length : ofLargerFile), 0);
    if (LayoutResult got = file.read(0, bytes); !got)
        return got;
    // Nothing was written: a failing close of a read-only descriptor cannot have lost anything.
    (void)file.close();
    return LayoutResult::success();
}

TableBytes RomImage::table() const
{
    TableBytes table{};
    std::copy_n(m_bytes.begin() + CharacterSelectTable::Offset, table.size(), table.begin());
    return table;
}

void RomImage::setTable(const TableBytes& table)
{
    std::copy(table.begin(), table.end(), m_bytes.begin() + CharacterSelectTable::Offset);
}

namespace {

LayoutResult holdsAll(const RomEdits& edits, std::size_t size, const std::string& quotedPath)
{
    // Places are in offset order and do not overlap, so the end of the last one is the furthest
    // byte needed: with an end of 1000 a file of 1000 bytes passes and one of 999 is refused.
    // Without places the end is 0 and any size passes.
    if (edits.end() <= std::int64_t(size))
        return LayoutResult::success();
    return LayoutResult::failure(quotedPath + " is too short to hold every place the editing writes: it is " +
                                 std::to_string(size) + " bytes long, the places need " +
                                 std::to_string(edits.end()) + " bytes.");
}

} // namespace

LayoutResult RomImage::write(const RomEdits& edits, const std::string& quotedPath)
{
    if (LayoutResult fits = holdsAll(edits, m_bytes.size(), quotedPath); !fits)
        return fits;
    edits.writeInto(m_bytes);
    return LayoutResult::success();
}

LayoutResult RomImage::putLoaded(const RomEdits& edits, const std::string& quotedPath)
{
    if (LayoutResult fits = holdsAll(edits, m_bytes.size(), quotedPath); !fits)
        return fits;
    edits.putLoadedInto(m_bytes);
    return LayoutResult::success();
}

std::string RomImage::tooLargeToTakeWhole(const std::string& quotedPath, std::int64_t length)
{
    return quotedPath + " is " + std::to_string(length) + " bytes long: only a ROM image of at most " +
           std::to_string(MaxSize) + " bytes is taken whole, for a patch or a copy to play.";
}

RomImage::Fingerprint RomImage::fingerprintOf(std::span<const std::uint8_t> bytes)
{
    Fingerprint fingerprint{std::int64_t(bytes.size()), crc32(bytes), {}};
    std::copy_n(bytes.begin() + CharacterSelectTable::Offset, fingerprint.table.size(),
                fingerprint.table.begin());
    return fingerprint;
}

RomImage::Fingerprint RomImage::fingerprint() const
{
    return fingerprintOf(m_bytes);
}

} // namespace corvane
