#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// One stretch of the ROM file that the editing writes: where it starts, what the file held there at Load,
// and what Save, Play and Export put there. `loaded` and `toWrite` are always of the same length.
struct RomPlace
{
    // What the place is, as the messages name it: "the character select table".
    std::string name;
    std::int64_t offset = 0;
    std::vector<std::uint8_t> loaded;
    std::vector<std::uint8_t> toWrite;

    std::int64_t size() const { return std::int64_t(loaded.size()); }
    // One past its last byte.
    std::int64_t end() const { return offset + size(); }
    // Whether the editing changed any of its bytes from what Load read.
    bool changed() const { return toWrite != loaded; }
    // The same place, as loaded, to be written with `bytes` (of the place's length).
    RomPlace writing(std::vector<std::uint8_t> bytes) const
    {
        RomPlace place = *this;
        place.toWrite = std::move(bytes);
        return place;
    }

    friend bool operator==(const RomPlace&, const RomPlace&) = default;
};

} // namespace corvane
