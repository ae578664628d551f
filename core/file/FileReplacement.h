#pragma once

#include "LayoutResult.h"
#include "SystemCalls.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace corvane {

// Writes a whole file, new or in place of the one there, all or nothing: the bytes go into a hidden file
// beside it, every write, the sync and the close are checked, it is renamed over the name and the folder is
// synced; only then has it been written. On any failure the file that was there stays as it was, the new one
// is removed, and the message gives the system's reason.
//
// Only a regular file or nothing may be at the name: a folder, a FIFO, a device or a socket is refused before
// anything is written. A symbolic link is followed (the file it leads to is replaced, the link stays a
// link); one that leads to nothing is refused with where it points. The new file keeps the old one's
// permissions (without setuid, setgid and sticky), owner, group, ACL and other extended attributes (without
// file capabilities, which like setuid were given to the old content). Where the owner or group cannot be
// kept, or the file has other names (hard links) that would go on holding the old content, nothing is
// written until the caller has asked the user (`Question`) and passes the answer (`Consent`).
class FileReplacement
{
public:
    // Whom a file that is not there yet is made for.
    enum class NewFile
    {
        Shared,    // as any new file: read and write for all, less the umask
        OwnerOnly, // read and write for the owner alone
    };

    // What replacing the file would change that only the user can allow.
    struct Question
    {
        // Names of the file besides this one: they would keep the old content.
        std::uint64_t otherNames = 0;
        // The new file cannot have the old one's owner or group; the names are the users' and groups'
        // (numbers where the system has no name).
        bool ownerChanges = false;
        std::string owner, group;
        std::string newOwner, newGroup;

        bool asks() const { return otherNames > 0 || ownerChanges; }
    };

    // What the user allowed when asked.
    struct Consent
    {
        bool otherNames = false;
        bool ownerChange = false;
    };

    struct Outcome
    {
        // Success, or why nothing was written (or why what was written is not known to last).
        LayoutResult result;
        // When it asks(), nothing was written because of it; `result` then refuses in the core's words.
        Question question;
    };

    static Outcome replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           NewFile newFile, const Consent& consent, SystemCalls& calls = SystemCalls::real());

    // replace() allowing nothing that would need a question: such a replacement is refused.
    static LayoutResult write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                              NewFile newFile = NewFile::Shared, SystemCalls& calls = SystemCalls::real());

    // Removes the hidden files that a Corvane killed while it replaced `path` left beside it: only
    // Corvane's own for that name, this user's, and only once the process that wrote each is gone and
    // holds its lock no more. Each replacement does it for its own name first.
    static void removeLeftovers(const std::filesystem::path& path);
};

} // namespace corvane
