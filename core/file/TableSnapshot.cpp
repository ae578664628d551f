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

} // namespace corvane
