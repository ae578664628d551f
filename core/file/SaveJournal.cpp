/*
 * Keeps the old bytes of a Save in a file beside the ROM and puts them back when that Save did not
 * finish. write() encodes the contents into a new file and syncs both it and its folder; remove()
 * deletes it and syncs the folder again. recover() reads a journal left behind, lets decode()
 * check it as a whole, compares the ROM's identity and length with the recorded ones, and only
 * then writes. The journal goes last, so an interrupted recovery can be run again from the start.
 */
#include "SaveJournal.h"

#include "Crc32.h"
#include "TableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace corvane {

namespace {

constexpr char Magic[] = "Corvane journal\n";
// Leaves out the terminating zero, so the text takes 16 bytes in the file.
constexpr std::size_t MagicSize = sizeof(Magic) - 1;
// decode() takes this number only. A change to the layout needs a new one, or older journals would
// be read wrongly.
constexpr std::uint32_t Version = 1;
// Magic, version, count, device, inode, length; then the entries; then the checksum.
constexpr std::size_t HeadSize = MagicSize + 4 + 4 + 8 + 8 + 8;
constexpr std::size_t EntryHeadSize = 8 + 4;
// No Save's journal comes near this; a larger file beside the ROM is not read into memory.
constexpr std::int64_t LargestJournal = std::int64_t(1) << 26;

std::string quoted(const std::filesystem::path& path)
{
    std::string text;
    text.reserve(path.native().size() + 2);
    text.append(1, '"').append(path.native()).append(1, '"');
    return text;
}

std::string because(int error)
{
    return std::strerror(error);
}

// Writes the lowest byte first, whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01
// 00 00. Bits above the given width are dropped.
void putNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// The reverse of putNumber(). `at` must not be past the end of `in`, or the unsigned subtraction
// would wrap and the check would pass. When too few bytes are left, neither `at` nor `value`
// changes.
bool takeNumber(std::span<const std::uint8_t> in, std::size_t& at, int bytes, std::uint64_t& value)
{
    if (in.size() - at < std::size_t(bytes))
        return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(in[at + std::size_t(i)]) << (8 * i);
    at += std::size_t(bytes);
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& rom)
{
    // A bare file name has an empty parent path, which cannot be opened; "." is the same folder.
    const std::filesystem::path folder = rom.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// A new directory entry (the journal made) or one gone (the journal removed) is on the disk only once
// the folder is synced.
LayoutResult syncFolder(const std::filesystem::path& rom, SystemCalls& calls)
{
    const std::filesystem::path folder = folderOf(rom);
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LayoutResult::failure("Cannot open the folder " + quoted(folder) + ": " + because(errno) +
                                     ".");
    const bool synced = calls.fsync(fd) == 0;
    // Saved before close(), which may set errno itself.
    const int error = errno;
    calls.close(fd);
    if (!synced)
        return LayoutResult::failure("Cannot write the folder " + quoted(folder) +
                                     " to disk: " + because(error) + ".");
    return LayoutResult::success();
}

} // namespace

std::filesystem::path SaveJournal::pathFor(const std::filesystem::path& rom)
{
    std::filesystem::path journal = rom;
    // Appends to the file name without a separator, so the journal lies in the ROM's own folder.
    // syncFolder() relies on that: it is given the ROM's path and syncs the journal's entry.
    journal += Suffix;
    return journal;
}

std::vector<std::uint8_t> SaveJournal::encode(const Contents& contents)
{
    std::vector<std::uint8_t> out(Magic, Magic + MagicSize);
    putNumber(out, Version, 4);
    putNumber(out, contents.entries.size(), 4);
    putNumber(out, contents.identity.device, 8);
    putNumber(out, contents.identity.inode, 8);
    putNumber(out, std::uint64_t(contents.length), 8);
    for (const Entry& entry : contents.entries) {
        putNumber(out, std::uint64_t(entry.offset), 8);
        putNumber(out, entry.old.size(), 4);
        out.insert(out.end(), entry.old.begin(), entry.old.end());
    }
    // The checksum covers everything before it, the magic included. One entry of 64 bytes gives 48
    // + 12 + 64 + 4 = 128 bytes.
    putNumber(out, crc32(out), 4);
    return out;
}

std::optional<SaveJournal::Contents> SaveJournal::decode(std::span<const std::uint8_t> bytes)
{
    // The shortest journal, one without entries, is the 48-byte head and the 4-byte checksum. The
    // size is tested first because the later lines subtract 4 from it and read the magic.
    if (bytes.size() < HeadSize + 4 || !std::equal(Magic, Magic + MagicSize, bytes.begin()))
        return std::nullopt;
    std::uint64_t crc = 0;
    std::size_t crcAt = bytes.size() - 4;
    // Checked before any field is used, so that a journal cut off while it was written is refused
    // as a whole and not applied in part.
    if (!takeNumber(bytes, crcAt, 4, crc) || crc32(bytes.first(bytes.size() - 4)) != crc)
        return std::nullopt;
    const auto body = bytes.first(bytes.size() - 4);
    std::size_t at = MagicSize;
    std::uint64_t version = 0, count = 0, device = 0, inode = 0, length = 0;
    // A length above INT64_MAX would turn negative in the cast below. The offsets need no such
    // test, as they may not exceed the length.
    if (!takeNumber(body, at, 4, version) || version != Version || !takeNumber(body, at, 4, count) ||
        !takeNumber(body, at, 8, device) || !takeNumber(body, at, 8, inode) ||
        !takeNumber(body, at, 8, length) || length > std::uint64_t(INT64_MAX))
        return std::nullopt;
    Contents contents;
    contents.identity = {device, inode};
    contents.length = std::int64_t(length);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t offset = 0, size = 0;
        // The entry must lie inside both the journal and the ROM. The room left is found by
        // subtraction, since offset + size could overflow: with a length of 100 and an offset of
        // 90, a size of 10 passes and 11 is refused.
        if (!takeNumber(body, at, 8, offset) || !takeNumber(body, at, 4, size) || size == 0 ||
            body.size() - at < size || offset > length || size > length - offset)
            return std::nullopt;
        contents.entries.push_back(
            {std::int64_t(offset), std::vector<std::uint8_t>(body.begin() + std::ptrdiff_t(at),
                                                             body.begin() + std::ptrdiff_t(at + size))});
        at += size;
    }
    // Bytes left after the last entry mean that the count does not match the contents.
    if (at != body.size())
        return std::nullopt;
    return contents;
}

LayoutResult SaveJournal::write(const std::filesystem::path& rom, const Contents& contents,
                                SystemCalls& calls)
{
    const std::filesystem::path journal = pathFor(rom);
    const std::vector<std::uint8_t> bytes = encode(contents);
    // O_EXCL: a journal already there is another Save's, never overwritten.
    const int fd = calls.create(journal.c_str(), O_WRONLY | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        return LayoutResult::failure("A journal is already at " + quoted(journal) +
                                     ", left by another Save and not applied: move it away once you have "
                                     "looked at the file.");
    if (fd < 0)
        return LayoutResult::failure("Cannot make the journal " + quoted(journal) + ": " + because(errno) +
                                     ".");
    // The error number comes in as an argument, read before close() and unlink() can overwrite
    // errno. The unfinished journal is deleted, or it would block the next Save. `open` is false
    // once close() was called: the descriptor may already be released and its number in use
    // elsewhere.
    const auto failed = [&](const std::string& what, int error, bool open) {
        if (open)
            calls.close(fd);
        calls.unlink(journal.c_str());
        return LayoutResult::failure(what + " the journal " + quoted(journal) + ": " + because(error) + ".");
    };
    std::size_t done = 0;
    // A short write goes on from where it stopped, and an interrupted one is tried again. A write
    // of 0 bytes is treated as a full disk, because repeating it could loop forever.
    while (done < bytes.size()) {
        const ssize_t n = calls.pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n > 0)
            done += std::size_t(n);
        else if (n == 0)
            return failed("Cannot write", ENOSPC, true);
        else if (errno != EINTR)
            return failed("Cannot write", errno, true);
    }
    if (calls.fsync(fd) != 0)
        return failed("Cannot write to disk", errno, true);
    if (calls.close(fd) != 0)
        return failed("Cannot close", errno, false);
    // Without this a power cut could lose the journal's name while the ROM already holds new
    // bytes, so the Save must not start if it fails.
    if (LayoutResult synced = syncFolder(rom, calls); !synced) {
        calls.unlink(journal.c_str());
        return synced;
    }
    return LayoutResult::success();
}

LayoutResult SaveJournal::remove(const std::filesystem::path& rom, SystemCalls& calls, bool* removed)
{
    const std::filesystem::path journal = pathFor(rom);
    const bool unlinked = calls.unlink(journal.c_str()) == 0;
    // Tells the caller whether the file is gone even when the folder's sync fails afterwards;
    // RomSave rolls back in one case and not in the other.
    if (removed)
        *removed = unlinked;
    if (!unlinked)
        return LayoutResult::failure("Cannot remove the journal " + quoted(journal) + ": " + because(errno) +
                                     ".");
    return syncFolder(rom, calls);
}

SaveJournal::Recovery SaveJournal::recover(const std::filesystem::path& rom, SystemCalls& calls)
{
    using Found = Recovery::Found;
    const std::filesystem::path journal = pathFor(rom);
    const std::string named = quoted(journal);
    const auto leftAlone = [&](const std::string& why) {
        return Recovery{Found::LeftAlone, "The journal " + named + " beside " + quoted(rom) + " " + why +
                                              ": it was not applied and is left as it is."};
    };

    // O_NONBLOCK keeps the open from waiting if a pipe has this name. O_NOFOLLOW makes a symbolic
    // link fail with ELOOP, which gets its own message below.
    const int fd = calls.open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // No journal is the usual case: the default Recovery carries no message.
        if (errno == ENOENT)
            return {};
        if (errno == ELOOP)
            return leftAlone("is a symbolic link, not a journal of a Save");
        return leftAlone("cannot be read (" + because(errno) + ")");
    }
    std::vector<std::uint8_t> bytes;
    struct stat info
    {
    };
    int readError = 0;
    bool regular = false;
    if (calls.fstat(fd, info) != 0) {
        readError = errno;
    } else if (S_ISREG(info.st_mode) && info.st_size <= LargestJournal) {
        // Stays false for anything but a regular file of acceptable size; such a file is not read
        // and gets the same message as a damaged journal.
        regular = true;
        bytes.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = calls.pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
            if (n > 0)
                done += std::size_t(n);
            else if (n == 0)
                break;
            else if (errno != EINTR) {
                readError = errno;
                break;
            }
        }
        // If the file became shorter during the read, only the bytes that arrived are kept, and
        // decode() judges those.
        bytes.resize(done);
    }
    calls.close(fd);
    if (readError != 0)
        return leftAlone("cannot be read (" + because(readError) + ")");
    const std::optional<Contents> contents = regular ? decode(bytes) : std::nullopt;
    if (!contents)
        return leftAlone("is not a whole journal of a Save (it is torn, damaged, or some other file)");

    // Which file the name leads to now, before anything is written into it.
    const auto notApplied = [&](const std::string& why) {
        return Recovery{Found::NotApplied, "The last Save of " + quoted(rom) +
                                               " was interrupted, and the old bytes kept in " + named +
                                               " could not be put back: " + why +
                                               " The journal is kept, and the next Load puts them back."};
    };
    {
        // Looked at through a read-only open first, so a file the journal was not made for is not
        // even opened for writing. A Save does not change the length, so another length means
        // another file or a later change by someone else.
        TableFile look(calls);
        if (LayoutResult opened = look.open(rom, TableFile::Mode::Read); !opened)
            return notApplied(opened.error());
        if (look.identity() != contents->identity || look.lengthAtOpen() != contents->length)
            return leftAlone("belongs to another file (it was made for a file of " +
                             std::to_string(contents->length) + " bytes that is not this one)");
        (void)look.close();
    }

    TableFile file(calls);
    if (LayoutResult opened = file.open(rom, TableFile::Mode::Update); !opened)
        return notApplied(opened.error());
    // The name may lead to a different file since the first look, and this open is the one that
    // gets written to.
    if (file.identity() != contents->identity)
        return leftAlone("belongs to another file");
    // Every entry is written, whether or not the Save had reached it. Doing so twice gives the
    // same bytes, which is why a failure here can leave the rest to the next Load.
    for (const Entry& entry : contents->entries) {
        std::size_t written = 0;
        if (LayoutResult wrote = file.write(entry.offset, entry.old, written); !wrote)
            return notApplied(wrote.error());
    }
    if (LayoutResult synced = file.sync(); !synced)
        return notApplied(synced.error());
    for (const Entry& entry : contents->entries) {
        std::vector<std::uint8_t> back(entry.old.size());
        if (LayoutResult read = file.read(entry.offset, back); !read)
            return notApplied(read.error());
        if (back != entry.old)
            return notApplied(
                "reading them back gave other bytes: another program may be writing to the file.");
    }
    (void)file.close();

    std::string sentence = "The last Save of " + quoted(rom) +
                           " was interrupted: the old bytes it had begun to replace were put back from its "
                           "journal " +
                           named + ", so the file is as it was before that Save.";
    // The old bytes are synced and verified by now, so a journal that cannot be removed only adds
    // to the sentence and the result is still Applied.
    if (LayoutResult removed = remove(rom, calls); !removed)
        sentence +=
            " " + removed.error() + " It is put back once more at the next Load, which changes nothing.";
    return {Found::Applied, sentence};
}

} // namespace corvane
