#include "TableSnapshot.h"

#include <algorithm>

namespace corvane {

std::vector<int> TableSnapshot::charactersDifferingFrom(const TableSnapshot& other) const
{
    std::vector<int> characters;
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k) {
        const auto from = std::size_t(k * CharacterSelectTable::RecordSize);
        if (!std::equal(table.begin() + from, table.begin() + from + CharacterSelectTable::RecordSize,
                        other.table.begin() + from))
            characters.push_back(k);
    }
    return characters;
}

const std::vector<std::uint8_t>* TableSnapshot::bytesAt(std::int64_t offset) const
{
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
    const auto at = std::lower_bound(places.begin(), places.end(), offset,
                                     [](const PlaceBytes& p, std::int64_t o) { return p.offset < o; });
    if (at != places.end() && at->offset == offset)
        at->bytes = std::move(bytes);
    else
        places.insert(at, PlaceBytes{offset, std::move(bytes)});
}

} // namespace corvane
