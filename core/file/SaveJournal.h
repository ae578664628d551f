#pragma once

#include "FileIdentity.h"
#include "LayoutResult.h"
#include "SystemCalls.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// The rollback journal of a Save that writes more than one place of a ROM, kept as SQLite keeps its own:
// a file beside the ROM ("game.nes.corvane-journal") that holds which file is being saved and, for each
// place, its offset and the bytes it held before the Save, under a checksum. It is written and synced,
// and the folder synced, before the first byte of the ROM changes; it is removed, and the folder synced,
// once every new byte is on the disk. A journal found beside the ROM therefore means a Save that did not
// finish: recover() puts the old bytes back, so that the file holds all the old bytes or all the new
// ones. A journal that is torn or belongs to another file is never applied.
class SaveJournal
{
public:
    // What the ROM held at one place before the Save.
    struct Entry
    {
        std::int64_t offset = 0;
        std::vector<std::uint8_t> old;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Which ROM the journal belongs to (the file itself, whatever its name, and its length, which a
    // Save never changes) and what it held.
    struct Contents
    {
        FileIdentity identity;
        std::int64_t length = 0;
        std::vector<Entry> entries;

        friend bool operator==(const Contents&, const Contents&) = default;
    };

    static constexpr const char* Suffix = ".corvane-journal";

    // The journal of `rom`: in its folder, named after it.
    static std::filesystem::path pathFor(const std::filesystem::path& rom);

    // The journal's bytes, and the contents of bytes that make a whole journal (none for torn or foreign
    // bytes: a wrong start, a wrong length, a checksum that does not hold).
    static std::vector<std::uint8_t> encode(const Contents& contents);
    static std::optional<Contents> decode(std::span<const std::uint8_t> bytes);

    // Makes the journal of `rom` (it must not be there yet), writes and syncs it, then syncs the folder.
    // On failure nothing of it is left and the ROM was not touched: the message says why, for the Save
    // to refuse with.
    static LayoutResult write(const std::filesystem::path& rom, const Contents& contents,
                              SystemCalls& calls = SystemCalls::real());
    // Removes the journal and syncs the folder: the Save it kept is done. `removed` tells whether the
    // journal is gone, on failure too (the folder's sync may fail after the removal).
    static LayoutResult remove(const std::filesystem::path& rom, SystemCalls& calls = SystemCalls::real(),
                               bool* removed = nullptr);

    // What Load and Save found beside the ROM they are about to use.
    struct Recovery
    {
        enum class Found
        {
            Nothing,    // no journal: the last Save finished
            Applied,    // an interrupted Save's old bytes put back, the journal removed
            LeftAlone,  // torn, of another file, or unreadable: not applied, not removed
            NotApplied, // ours, but putting the old bytes back failed: the journal stays for next time
        };
        Found found = Found::Nothing;
        // One sentence for the user, naming the journal; empty for Nothing.
        std::string sentence;
    };
    static Recovery recover(const std::filesystem::path& rom, SystemCalls& calls = SystemCalls::real());
};

} // namespace corvane
