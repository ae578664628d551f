#include "TableSave.h"

namespace corvane {

namespace {

using Marks = std::array<bool, CharacterSelectTable::Size>;
constexpr std::int64_t Start = CharacterSelectTable::Offset;

const char* const NothingWritten = " Nothing was written: the file is as it was.";

Marks differing(const TableBytes& a, const TableBytes& b)
{
    Marks marks{};
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = a[i] != b[i];
    return marks;
}

Marks either(const Marks& a, const Marks& b)
{
    Marks marks{};
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = a[i] || b[i];
    return marks;
}

// The absolute offsets of the marked bytes, runs joined: "237764 to 237766, 237770"; two in a row are
// both named, "237760, 237761".
std::string offsetRuns(const Marks& marks)
{
    std::string text;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i])
            continue;
        std::size_t last = i;
        while (last + 1 < marks.size() && marks[last + 1])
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

std::string mayBeOldOrNew(const Marks& marks)
{
    return " The file may hold part of the new table: the bytes at offsets " + offsetRuns(marks) +
           " may be old or new.";
}

// After the whole new span was written and synced, when a later check fails: only the bytes where the new
// table differs from the old one can be other than before.
std::string mayHoldPartOf(const TableBytes& old, const TableBytes& fresh)
{
    if (old == fresh)
        return " The bytes written equal the old ones: the file is as it was.";
    return mayBeOldOrNew(differing(old, fresh));
}

} // namespace

TableSave::TableSave(const ScreenLayout& layout, SystemCalls& calls)
    : TableSave(EncodedTable::encode(layout), calls)
{
}

TableSave::TableSave(EncodedTable encoded, SystemCalls& calls) : m_encoded(std::move(encoded)), m_file(calls)
{
}

LayoutResult TableSave::open(const std::filesystem::path& path)
{
    // Every position converted once; the bytes written are the ones checked here.
    m_path = path;
    if (!m_encoded.ok())
        return LayoutResult::failure(m_encoded.refusal(path));
    if (LayoutResult opened = m_file.open(path, TableFile::Mode::Update); !opened)
        return opened;
    if (LayoutResult looked = TableSnapshot::look(m_file, m_found); !looked)
        return LayoutResult::failure(looked.error() + NothingWritten);
    return LayoutResult::success();
}

LayoutResult TableSave::write()
{
    // Read once more right before the write: the user may have been asked meanwhile, and what was shown
    // to them is what gets overwritten, or nothing.
    TableBytes old{};
    if (LayoutResult read = m_file.read(Start, old); !read)
        return LayoutResult::failure(read.error() + NothingWritten);
    if (old != m_found.table)
        return LayoutResult::failure("The character select table of " + m_file.quotedPath() +
                                     " changed while saving, at offsets " +
                                     offsetRuns(differing(old, m_found.table)) +
                                     ": another program is writing to the file." + NothingWritten);
    // The whole span goes back with one write: a killed save leaves the old table or the new one, never a
    // mix.
    const TableBytes fresh = m_encoded.appliedTo(old);

    // Another program may have shortened the file since it was opened, and a write past its end would
    // lengthen it: the length is checked on the open file right before the write, and again after it.
    std::int64_t lengthBefore = 0;
    if (LayoutResult measured = m_file.length(lengthBefore); !measured)
        return LayoutResult::failure(measured.error() + NothingWritten);
    if (lengthBefore < CharacterSelectTable::End)
        return LayoutResult::failure(m_file.quotedPath() + " was shortened while saving: it is now " +
                                     std::to_string(lengthBefore) + " bytes long, the table needs " +
                                     std::to_string(CharacterSelectTable::End) + " bytes." + NothingWritten);

    std::size_t written = 0;
    if (LayoutResult wrote = m_file.write(Start, fresh, written); !wrote)
        return LayoutResult::failure(wrote.error() + reportAfterFailure(old, fresh));
    if (LayoutResult synced = m_file.sync(); !synced)
        return LayoutResult::failure(synced.error() + reportAfterFailure(old, fresh));

    std::int64_t lengthAfter = 0;
    if (LayoutResult measured = m_file.length(lengthAfter); !measured)
        return LayoutResult::failure(measured.error() + mayHoldPartOf(old, fresh));
    if (lengthAfter != lengthBefore)
        return LayoutResult::failure("The length of " + m_file.quotedPath() + " changed while saving, from " +
                                     std::to_string(lengthBefore) + " to " + std::to_string(lengthAfter) +
                                     " bytes: another program is changing the file." +
                                     mayHoldPartOf(old, fresh));

    // Only what reads back as written counts as saved.
    TableBytes back{};
    if (LayoutResult reread = m_file.read(Start, back); !reread)
        return LayoutResult::failure(reread.error() + mayHoldPartOf(old, fresh));
    if (back != fresh)
        return LayoutResult::failure("Reading the table of " + m_file.quotedPath() +
                                     " back after saving gave other bytes than were written, at offsets " +
                                     offsetRuns(differing(back, fresh)) +
                                     ": another program may be writing to the file." +
                                     mayHoldPartOf(old, fresh));
    m_written = fresh;
    if (LayoutResult closed = m_file.close(); !closed)
        return LayoutResult::failure(closed.error() + " The new table was written, synced and read back.");
    return LayoutResult::success();
}

TableSnapshot TableSave::written() const
{
    TableSnapshot now = m_found;
    now.table = m_written;
    return now;
}

// A write or the sync failed, after which nobody can say from the call alone what reached the file (a
// write may put some bytes and still fail). So the span is read back, the old bytes are put back where
// it differs, and the message says what the file holds as read, or which bytes may be new where reading
// or syncing failed.
std::string TableSave::reportAfterFailure(const TableBytes& old, const TableBytes& fresh)
{
    TableBytes seen{};
    if (LayoutResult reread = m_file.read(Start, seen); !reread)
        return " Reading the table back failed too: " + reread.error() + mayBeOldOrNew(differing(old, fresh));
    if (seen == old)
        return " Reading the table back gave the old bytes: the file is as it was.";

    // Only the stretch that reads otherwise: what never changed is not written again, so that a limit
    // that stopped the first write (a full disk, a size limit) does not stop this one.
    const Marks changed = differing(old, seen);
    std::size_t first = 0, last = changed.size() - 1;
    while (!changed[first])
        ++first;
    while (!changed[last])
        --last;
    std::size_t restored = 0;
    LayoutResult putBack =
        m_file.write(Start + std::int64_t(first), std::span(old).subspan(first, last - first + 1), restored);
    if (putBack)
        putBack = m_file.sync();
    TableBytes after{};
    const LayoutResult reread = m_file.read(Start, after);
    if (putBack && reread && after == old)
        return " The old bytes were written back and synced: the file is as it was.";

    // Until a sync succeeds, the disk may hold either value of every byte that was ever new.
    Marks uncertain = changed;
    std::string text;
    if (!putBack) {
        text = " Putting the old bytes back failed too: " + putBack.error();
    } else if (!reread) {
        text = " The old bytes were written back and synced, but reading them back failed: " + reread.error();
    } else {
        text = " The old bytes were written back and synced, but the table reads otherwise at offsets " +
               offsetRuns(differing(old, after)) + ": another program may be writing to the file.";
    }
    uncertain = either(uncertain, reread ? differing(old, after) : differing(old, fresh));
    return text + mayBeOldOrNew(uncertain);
}

} // namespace corvane
