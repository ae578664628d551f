#pragma once

#include "CharacterSelectTable.h"
#include "FileIdentity.h"
#include "LayoutResult.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane {

class TableFile;

// What one look at a ROM file saw: which file it was, the table's 64 bytes as they were read, and whether
// the file began with the iNES signature. Load keeps one, so that Save can tell whether the name still
// leads to that file and whether another program has changed the table since.
struct TableSnapshot
{
    FileIdentity identity;
    TableBytes table{};
    bool hasInesSignature = false;

    // A look at the open `file`: the table's 64 bytes with one read, then the four signature bytes with
    // another. On failure `seen` is untouched.
    static LayoutResult look(TableFile& file, TableSnapshot& seen);
    // What the bytes of `file` from its first on (up to the table's end at least) say, as read.
    static TableSnapshot of(const FileIdentity& file, std::span<const std::uint8_t> fromStart);

    // The characters (0..3) whose 16-byte records differ between this table and `other`'s, in order.
    std::vector<int> charactersDifferingFrom(const TableSnapshot& other) const;

    friend bool operator==(const TableSnapshot&, const TableSnapshot&) = default;
};

} // namespace corvane
