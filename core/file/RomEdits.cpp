/*
 * Keeps a list of byte ranges to change in a ROM, each with its bytes as loaded and as they are to
 * be written. put() keeps the list sorted by offset and free of overlaps, and the other methods
 * lean on that order. writeInto() and putLoadedInto() copy one or the other set of bytes into a
 * caller's buffer.
 */
#include "RomEdits.h"

#include "HexDigits.h"

#include <algorithm>

namespace corvane {

RomPlace RomEdits::tablePlace(const TableBytes& loaded, const TableBytes& toWrite)
{
    return RomPlace{.name = TableName,
                    .offset = CharacterSelectTable::Offset,
                    .loaded = {loaded.begin(), loaded.end()},
                    .toWrite = {toWrite.begin(), toWrite.end()}};
}

LayoutResult RomEdits::put(RomPlace place)
{
    if (place.loaded.size() != place.toWrite.size() || place.loaded.empty() || place.offset < 0)
        return LayoutResult::failure("The bytes for " + place.name + " at " + hexOffset(place.offset) +
                                     " are not as many as the place holds.");
    const auto after =
        std::lower_bound(m_places.begin(), m_places.end(), place.offset,
                         [](const RomPlace& p, std::int64_t offset) { return p.offset < offset; });
    // The same offset and size replaces the earlier entry; the same offset with another size falls
    // through and is refused as an overlap.
    if (after != m_places.end() && after->offset == place.offset && after->size() == place.size()) {
        *after = std::move(place);
        return LayoutResult::success();
    }
    // Only the two neighbours need checking, as the list is sorted and has no overlaps. With 4
    // bytes held at 0x100, a place at 0x102 is refused, while one at 0x104 only touches and is
    // accepted.
    const bool overlapsNext = after != m_places.end() && after->offset < place.end();
    const bool overlapsPrevious = after != m_places.begin() && std::prev(after)->end() > place.offset;
    if (overlapsNext || overlapsPrevious) {
        const RomPlace& other = overlapsNext ? *after : *std::prev(after);
        return LayoutResult::failure(place.name + " at " + hexOffset(place.offset) + " overlaps " +
                                     other.name + " at " + hexOffset(other.offset) + ".");
    }
    m_places.insert(after, std::move(place));
    return LayoutResult::success();
}

const RomPlace* RomEdits::at(std::int64_t offset) const
{
    for (const RomPlace& place : m_places)
        if (place.offset == offset)
            return &place;
    return nullptr;
}

// `current` is matched by index, so it must follow the list's order; a place without an entry
// there counts as differing. The pointers lead into the list, and a later put() that inserts can
// invalidate them.
std::vector<const RomPlace*>
RomEdits::differingFrom(const std::vector<std::vector<std::uint8_t>>& current) const
{
    std::vector<const RomPlace*> differing;
    for (std::size_t i = 0; i < m_places.size(); ++i)
        if (i >= current.size() || current[i] != m_places[i].toWrite)
            differing.push_back(&m_places[i]);
    return differing;
}

bool RomEdits::anyChanged() const
{
    return std::any_of(m_places.begin(), m_places.end(), [](const RomPlace& p) { return p.changed(); });
}

// The last place by offset also ends last, because none overlap.
std::int64_t RomEdits::end() const
{
    return m_places.empty() ? 0 : m_places.back().end();
}

// `bytes` must start at file offset 0 and reach at least end(), since nothing is checked here.
void RomEdits::writeInto(std::span<std::uint8_t> bytes) const
{
    for (const RomPlace& place : m_places)
        std::copy(place.toWrite.begin(), place.toWrite.end(), bytes.begin() + std::ptrdiff_t(place.offset));
}

void RomEdits::putLoadedInto(std::span<std::uint8_t> bytes) const
{
    for (const RomPlace& place : m_places)
        std::copy(place.loaded.begin(), place.loaded.end(), bytes.begin() + std::ptrdiff_t(place.offset));
}

} // namespace corvane
