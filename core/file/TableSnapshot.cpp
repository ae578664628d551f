/*
 * Captures what a ROM file's table, signature and other places hold at one moment, and compares
 * two such captures. A snapshot comes from an open file through look, or from bytes already in
 * memory through of; both leave places empty, to be filled by see. Because see keeps places sorted
 * with one entry per offset, the defaulted equality does not depend on the order in which the
 * places were seen.
 */
#include "TableSnapshot.h"

#include "InesHeader.h"
#include "TableFile.h"

#include <algorithm>

namespace corvane {

LayoutResult TableSnapshot::look(TableFile& file, TableSnapshot& seen)
{
    // Filled locally and handed over only after both reads succeed, so a failed second read cannot
    // leave seen half new.
    TableSnapshot snapshot;
    snapshot.identity = file.identity();
    if (LayoutResult got = file.read(CharacterSelectTable::Offset, snapshot.table); !got)
        return got;
    std::array<std::uint8_t, InesHeader::Signature.size()> start{};
    if (LayoutResult got = file.read(0, start); !got)
        return got;
    snapshot.hasInesSignature = start == InesHeader::Signature;
    seen = snapshot;
    return LayoutResult::success();
}

TableSnapshot TableSnapshot::of(const FileIdentity& file, std::span<const std::uint8_t> fromStart)
{
    TableSnapshot snapshot;
    snapshot.identity = file;
    std::copy_n(fromStart.begin() + CharacterSelectTable::Offset, snapshot.table.size(),
                snapshot.table.begin());
    snapshot.hasInesSignature =
        std::equal(InesHeader::Signature.begin(), InesHeader::Signature.end(), fromStart.begin());
    return snapshot;
}

std::vector<int> TableSnapshot::charactersDifferingFrom(const TableSnapshot& other) const
{
    std::vector<int> characters;
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k) {
        // Record k covers the 16 bytes from 16 * k, so character 2 is compared over bytes 32 to
        // 47.
        const auto from = std::size_t(k * CharacterSelectTable::RecordSize);
        if (!std::equal(table.begin() + from, table.begin() + from + CharacterSelectTable::RecordSize,
                        other.table.begin() + from))
            characters.push_back(k);
    }
    return characters;
}

const std::vector<std::uint8_t>* TableSnapshot::bytesAt(std::int64_t offset) const
{
    // Searches places only: table bytes that see put into the table member are not found here.
    for (const PlaceBytes& place : places)
        if (place.offset == offset)
            return &place.bytes;
    return nullptr;
}

void TableSnapshot::see(std::int64_t offset, std::vector<std::uint8_t> bytes)
{
    // The table has its own member, which every look fills.
    if (offset == CharacterSelectTable::Offset && bytes.size() == table.size()) {
        std::copy(bytes.begin(), bytes.end(), table.begin());
        return;
    }
    // Finds the entry to replace or the point where an insertion keeps the order: with 10 and 30
    // held, 20 goes in before 30.
    const auto at = std::lower_bound(places.begin(), places.end(), offset,
                                     [](const PlaceBytes& p, std::int64_t o) { return p.offset < o; });
    if (at != places.end() && at->offset == offset)
        at->bytes = std::move(bytes);
    else
        places.insert(at, PlaceBytes{offset, std::move(bytes)});
}

} // namespace corvane
