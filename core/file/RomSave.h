#pragma once

#include "LayoutResult.h"
#include "RomEdits.h"
#include "SystemCalls.h"
#include "TableFile.h"
#include "TableSnapshot.h"

#include <filesystem>
#include <vector>

namespace corvane {

// A Save of a set of places, all or nothing, in two steps on one open file as TableSave's: open() looks
// at what the file holds at every place (found()), so that the caller can compare that with what is
// known of it and ask the user; write() then puts in the places whose bytes differ from what the file
// holds. One place inside one 512-byte sector goes in with one write, as TableSave's table does. More
// than one, or one across sectors, goes through a SaveJournal: their old bytes are journaled and synced
// before the first write, the ROM is synced after the last, and only then is the journal removed, so that a
// Save killed or failed at any call leaves, after the next Load, the old bytes at every place or the new ones
// at every place.
class RomSave
{
public:
    explicit RomSave(SystemCalls& calls = SystemCalls::real());

    // Opens the file for update and reads every place of `places` (their offsets and lengths) and the
    // signature. A file too short to hold every place is refused.
    LayoutResult open(const std::filesystem::path& path, const RomEdits& places);
    // What the open file held when open() looked: identity, table, signature, and every place's bytes.
    const TableSnapshot& found() const { return m_found; }
    // After a successful open(), with the same places as open() looked at. Writes nothing when a place
    // no longer holds what found() says, or when the journal cannot be written.
    LayoutResult write(const RomEdits& edits);
    // After a successful write(): what the file holds now.
    const TableSnapshot& written() const { return m_written; }

private:
    LayoutResult readPlaces(const RomEdits& places, std::vector<std::vector<std::uint8_t>>& bytes);
    LayoutResult writeOne(const RomPlace& place, const std::vector<std::uint8_t>& old);
    LayoutResult writeJournaled(const std::vector<const RomPlace*>& places,
                                const std::vector<const std::vector<std::uint8_t>*>& old,
                                std::int64_t length);
    std::string rollBack(const std::vector<const RomPlace*>& places,
                         const std::vector<const std::vector<std::uint8_t>*>& old, bool journaled);

    SystemCalls& m_calls;
    std::filesystem::path m_path;
    TableFile m_file;
    std::vector<RomPlace> m_looked; // offsets and lengths open() looked at
    TableSnapshot m_found;
    TableSnapshot m_written;
};

} // namespace corvane
