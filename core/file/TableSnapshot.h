#pragma once

#include "CharacterSelectTable.h"
#include "FileIdentity.h"

#include <array>
#include <cstdint>
#include <vector>

namespace corvane {

// What one look at a ROM file saw: which file it was, the table's 64 bytes as they were read, and whether
// the file began with the iNES signature. Load keeps one, so that Save can tell whether the name still
// leads to that file and whether another program has changed the table since.
struct TableSnapshot
{
    FileIdentity identity;
    TableBytes table{};
    bool hasInesSignature = false;

    // The characters (0..3) whose 16-byte records differ between this table and `other`'s, in order.
    std::vector<int> charactersDifferingFrom(const TableSnapshot& other) const;

    friend bool operator==(const TableSnapshot&, const TableSnapshot&) = default;
};

} // namespace corvane
