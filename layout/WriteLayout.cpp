#include "WriteLayout.h"

#include "EncodedTable.h"
#include "TableFile.h"

namespace corvane {

namespace {

using Span = EncodedTable::Span;
constexpr std::int64_t Start = CharacterSelectTable::Offset;

const char* const NothingWritten = " Nothing was written: the file is as it was.";

// The absolute offsets among the first `count` bytes of the span where the new table differs from the
// old one, runs joined: "237764 to 237766, 237770". Only these bytes can differ after a failed save.
std::string changedOffsets(const Span& old, const Span& fresh, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (old[i] == fresh[i])
            continue;
        std::size_t last = i;
        while (last + 1 < count && old[last + 1] != fresh[last + 1])
            ++last;
        if (!text.empty())
            text += ", ";
        text += std::to_string(Start + std::int64_t(i));
        if (last > i)
            text += (last == i + 1 ? ", " : " to ") + std::to_string(Start + std::int64_t(last));
        i = last;
    }
    return text;
}

// What the file may hold when the first `written` bytes of the new span may have reached it.
std::string mayHoldPartOf(const Span& old, const Span& fresh, std::size_t written)
{
    if (written == 0)
        return NothingWritten;
    const std::string changed = changedOffsets(old, fresh, written);
    if (changed.empty())
        return " The bytes written equal the old ones: the file is as it was.";
    return " The file may hold part of the new table: the bytes at offsets " + changed +
           " may be old or new.";
}

// After the first `written` bytes of the new span reached the file and then a write or the sync failed:
// puts the old bytes back and syncs them, and says what the file holds now.
std::string putBack(TableFile& file, const Span& old, const Span& fresh, std::size_t written)
{
    if (changedOffsets(old, fresh, written).empty())
        return mayHoldPartOf(old, fresh, written);
    std::size_t restored = 0;
    LayoutResult back = file.write(Start, std::span(old).first(written), restored);
    if (back)
        back = file.sync();
    if (back)
        return " The old bytes were written back and synced: the file is as it was.";
    return " Putting the old bytes back failed too: " + back.error() + mayHoldPartOf(old, fresh, written);
}

} // namespace

LayoutResult WriteLayout(const std::filesystem::path& path, const ScreenLayout& layout, SystemCalls& calls)
{
    // Every position converted once; the bytes written are the ones checked here.
    const EncodedTable encoded = EncodedTable::encode(layout);
    if (!encoded.ok())
        return LayoutResult::failure(encoded.refusal(path));

    TableFile file(calls);
    if (LayoutResult opened = file.open(path, TableFile::Mode::Update); !opened)
        return opened;

    // The whole span goes back with one write, bytes 1 to 5 of each record and the class bytes of empty
    // slots exactly as read: a killed save leaves the old table or the new one, never a mix.
    Span old{};
    if (LayoutResult read = file.read(Start, old); !read)
        return LayoutResult::failure(read.error() + NothingWritten);
    const Span fresh = encoded.appliedTo(old);

    // Another program may have shortened the file since it was opened, and a write past its end would
    // lengthen it: the length is checked on the open file right before the write, and again after it.
    std::int64_t lengthBefore = 0;
    if (LayoutResult measured = file.length(lengthBefore); !measured)
        return LayoutResult::failure(measured.error() + NothingWritten);
    if (lengthBefore < CharacterSelectTable::End)
        return LayoutResult::failure(file.quotedPath() + " was shortened while saving: it is now " +
                                     std::to_string(lengthBefore) + " bytes long, the table needs " +
                                     std::to_string(CharacterSelectTable::End) + " bytes." + NothingWritten);

    std::size_t written = 0;
    if (LayoutResult wrote = file.write(Start, fresh, written); !wrote)
        return LayoutResult::failure(wrote.error() + putBack(file, old, fresh, written));
    if (LayoutResult synced = file.sync(); !synced)
        return LayoutResult::failure(synced.error() + putBack(file, old, fresh, fresh.size()));

    std::int64_t lengthAfter = 0;
    if (LayoutResult measured = file.length(lengthAfter); !measured)
        return LayoutResult::failure(measured.error() + mayHoldPartOf(old, fresh, fresh.size()));
    if (lengthAfter != lengthBefore)
        return LayoutResult::failure("The length of " + file.quotedPath() + " changed while saving, from " +
                                     std::to_string(lengthBefore) + " to " + std::to_string(lengthAfter) +
                                     " bytes: another program is changing the file." +
                                     mayHoldPartOf(old, fresh, fresh.size()));

    // Only what reads back as written counts as saved.
    Span back{};
    if (LayoutResult reread = file.read(Start, back); !reread)
        return LayoutResult::failure(reread.error() + mayHoldPartOf(old, fresh, fresh.size()));
    if (back != fresh)
        return LayoutResult::failure("Reading the table of " + file.quotedPath() +
                                     " back after saving gave other bytes than were written, at offsets " +
                                     changedOffsets(back, fresh, fresh.size()) +
                                     ": another program may be writing to the file." +
                                     mayHoldPartOf(old, fresh, fresh.size()));
    if (LayoutResult closed = file.close(); !closed)
        return LayoutResult::failure(closed.error() + " The new table was written, synced and read back.");
    return LayoutResult::success();
}

} // namespace corvane
