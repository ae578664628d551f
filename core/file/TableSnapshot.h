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

// What a look saw at one place of the file besides the table.
struct PlaceBytes
{
    std::int64_t offset = 0;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const PlaceBytes&, const PlaceBytes&) = default;
};

// What one look at a ROM file saw: which file it was, the table's 64 bytes as they were read, whether the
// file began with the iNES signature, and the bytes of the other places Save writes that it read. Load
// keeps one, so that Save can tell whether the name still leads to that file and whether another program
// has changed the table, or another place, since.
struct TableSnapshot
{
    FileIdentity identity;
    TableBytes table{};
    bool hasInesSignature = false;
    // In the order of their offsets; a place not among them holds its bytes as loaded.
    std::vector<PlaceBytes> places;

    // The bytes seen at the place starting at `offset`, or null.
    const std::vector<std::uint8_t>* bytesAt(std::int64_t offset) const;
    // The same snapshot with `bytes` seen at `offset`, in place of what it had there.
    void see(std::int64_t offset, std::vector<std::uint8_t> bytes);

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
