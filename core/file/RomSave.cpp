/*
 * Replaces bytes of a ROM file in place and undoes the change when a step fails. open() keeps a
 * snapshot of the places, and write() reads them again, stops if they no longer match it, and
 * picks the direct or the journaled path for those that differ. Both paths write, sync and read
 * back, and both hand a failure to rollBack(), whose text ends the error message. The old bytes
 * used for the journal and the rollback are the ones write() has just read, so they are the file's
 * own and not those of the Load.
 */
#include "RomSave.h"

#include "HexDigits.h"
#include "SaveJournal.h"


namespace corvane {

namespace {

// Starts with a space because it is appended to another sentence. It is true only before the first
// write to the ROM; later failures end with what rollBack() reports instead.
const char* const NothingWritten = " Nothing was written: the file is as it was.";

std::string placeName(const RomPlace& place)
{
    return place.name + " (offset " + hexOffset(place.offset) + ")";
}

// A disk writes a 512-byte sector whole or not at all, and one write inside it reaches the page cache
// whole even when the process is killed; a place across two sectors could be torn by a power cut.
bool inOneSector(const RomPlace& place)
{
    // Compares the sectors of the first and the last byte. Offset 500 with 12 bytes ends at byte
    // 511, so both are in sector 0; with 13 bytes the last is byte 512, in sector 1, and the place
    // needs the journal.
    return place.offset / 512 == (place.end() - 1) / 512;
}

std::string placeList(const std::vector<const RomPlace*>& places)
{
    // Three places read "a, b and c", two read "a and b": the last one gets " and ", the first
    // gets nothing before it.
    std::string text;
    for (std::size_t i = 0; i < places.size(); ++i)
        text += (i == 0 ? "" : i + 1 == places.size() ? " and " : ", ") + placeName(*places[i]);
    return text;
}

} // namespace

RomSave::RomSave(SystemCalls& calls) : m_calls(calls), m_file(calls) {}

// Reads as many bytes at each place as were loaded there, in the order of places(), so that
// bytes[i] belongs to places()[i]. Both callers run it before they write anything, which is why
// its errors can say so.
LayoutResult RomSave::readPlaces(const RomEdits& places, std::vector<std::vector<std::uint8_t>>& bytes)
{
    bytes.clear();
    for (const RomPlace& place : places.places()) {
        std::vector<std::uint8_t> seen(place.loaded.size());
        if (LayoutResult read = m_file.read(place.offset, seen); !read)
            return LayoutResult::failure(read.error() + NothingWritten);
        bytes.push_back(std::move(seen));
    }
    return LayoutResult::success();
}

LayoutResult RomSave::open(const std::filesystem::path& path, const RomEdits& places)
{
    m_path = path;
    if (LayoutResult opened = m_file.open(path, TableFile::Mode::Update); !opened)
        return opened;
    // Checked before any read, so that the message can name the place that does not fit and the
    // length it needs.
    for (const RomPlace& place : places.places())
        if (place.end() > m_file.lengthAtOpen())
            return LayoutResult::failure(m_file.quotedPath() + " is too short to hold " + placeName(place) +
                                         ": it is " + std::to_string(m_file.lengthAtOpen()) +
                                         " bytes long, the place needs " + std::to_string(place.end()) +
                                         " bytes." + NothingWritten);
    TableSnapshot found;
    if (LayoutResult looked = TableSnapshot::look(m_file, found); !looked)
        return LayoutResult::failure(looked.error() + NothingWritten);
    std::vector<std::vector<std::uint8_t>> bytes;
    if (LayoutResult read = readPlaces(places, bytes); !read)
        return read;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        found.see(places.places()[i].offset, std::move(bytes[i]));
    // Kept only once everything was read: after a failed open() found() does not show a
    // half-filled snapshot. write() later compares its places with m_looked.
    m_looked = places.places();
    m_found = std::move(found);
    return LayoutResult::success();
}

LayoutResult RomSave::write(const RomEdits& edits)
{
    const std::vector<RomPlace>& places = edits.places();
    bool same = places.size() == m_looked.size();
    // Only offsets and lengths have to match. The bytes to write may differ from those given to
    // open(), since the caller can work them out anew from what was found.
    for (std::size_t i = 0; same && i < places.size(); ++i)
        same = places[i].offset == m_looked[i].offset && places[i].size() == m_looked[i].size();
    if (!same)
        return LayoutResult::failure("The places to save in " + m_file.quotedPath() +
                                     " are not the ones looked at." + NothingWritten);

    // Read once more right before the write: what was shown to the user is what gets overwritten, or
    // nothing.
    std::vector<std::vector<std::uint8_t>> old;
    if (LayoutResult read = readPlaces(edits, old); !read)
        return read;
    std::vector<const RomPlace*> changedMeanwhile;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::vector<std::uint8_t>* seen = m_found.bytesAt(places[i].offset);
        // The table is compared with the snapshot's own `table`, every other place with the bytes
        // see() recorded for its offset. A place without recorded bytes counts as changed, because
        // nothing shows what the user was told about it.
        const bool isTable = places[i].offset == CharacterSelectTable::Offset &&
                             places[i].size() == CharacterSelectTable::Size;
        if (isTable ? !std::equal(old[i].begin(), old[i].end(), m_found.table.begin())
                    : (!seen || *seen != old[i]))
            changedMeanwhile.push_back(&places[i]);
    }
    if (!changedMeanwhile.empty())
        return LayoutResult::failure(placeList(changedMeanwhile) + " of " + m_file.quotedPath() +
                                     " changed while saving: another program is writing to the file." +
                                     NothingWritten);

    // Measured again because the length open() found may be out of date. The journal also records
    // this length, and recovery refuses a file of any other length.
    std::int64_t length = 0;
    if (LayoutResult measured = m_file.length(length); !measured)
        return LayoutResult::failure(measured.error() + NothingWritten);
    if (length < edits.end())
        return LayoutResult::failure(m_file.quotedPath() + " was shortened while saving: it is now " +
                                     std::to_string(length) + " bytes long, the places need " +
                                     std::to_string(edits.end()) + " bytes." + NothingWritten);

    // Only the places whose bytes change are written.
    std::vector<const RomPlace*> toWrite;
    // Runs parallel to toWrite: oldOf[i] holds the old bytes of toWrite[i]. Both point into
    // `places` and `old`, which must stay unchanged until the write and a possible rollback are
    // over.
    std::vector<const std::vector<std::uint8_t>*> oldOf;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (old[i] != places[i].toWrite) {
            toWrite.push_back(&places[i]);
            oldOf.push_back(&old[i]);
        }
    LayoutResult result = LayoutResult::success();
    // The count is of places that differ, not of all places: with five places and one changed
    // inside a sector, no journal is made. With none changed nothing is written, and the Save
    // still goes on to close the file and succeeds.
    if (toWrite.size() == 1 && inOneSector(*toWrite.front()))
        result = writeOne(*toWrite.front(), *oldOf.front());
    else if (!toWrite.empty())
        result = writeJournaled(toWrite, oldOf, length);
    if (!result)
        return result;

    // Starting from the snapshot keeps the identity and the signature found by open(); then every
    // place is recorded, also those that already held the right bytes.
    m_written = m_found;
    for (const RomPlace& place : places)
        m_written.see(place.offset, place.toWrite);
    if (LayoutResult closed = m_file.close(); !closed)
        return LayoutResult::failure(closed.error() + " The new bytes were written, synced and read back.");
    return LayoutResult::success();
}

// One place inside one sector goes in with one write, as the table always has: no journal.
LayoutResult RomSave::writeOne(const RomPlace& place, const std::vector<std::uint8_t>& old)
{
    // rollBack() works on lists, so the single place and its old bytes are wrapped in lists of
    // one.
    const std::vector<const RomPlace*> places{&place};
    const std::vector<const std::vector<std::uint8_t>*> olds{&old};
    std::size_t written = 0;
    // The rollback runs while the message is put together. `written` is not looked at: even a
    // write that reports no bytes is undone in full.
    if (LayoutResult wrote = m_file.write(place.offset, place.toWrite, written); !wrote)
        return LayoutResult::failure(wrote.error() + rollBack(places, olds, false));
    if (LayoutResult synced = m_file.sync(); !synced)
        return LayoutResult::failure(synced.error() + rollBack(places, olds, false));
    // The sync comes first, so a mismatch here is found after the bytes were handed to the disk,
    // and the rollback needs a sync of its own.
    std::vector<std::uint8_t> back(place.toWrite.size());
    if (LayoutResult read = m_file.read(place.offset, back); !read)
        return LayoutResult::failure(read.error() + rollBack(places, olds, false));
    if (back != place.toWrite)
        return LayoutResult::failure("Reading " + placeName(place) + " of " + m_file.quotedPath() +
                                     " back after saving gave other bytes than were written: another program "
                                     "may be writing to the file." +
                                     rollBack(places, olds, false));
    return LayoutResult::success();
}

LayoutResult RomSave::writeJournaled(const std::vector<const RomPlace*>& places,
                                     const std::vector<const std::vector<std::uint8_t>*>& old,
                                     std::int64_t length)
{
    // Identity and length are what recover() checks to tell that the journal belongs to the file
    // it finds under the name.
    SaveJournal::Contents contents{.identity = m_file.identity(), .length = length, .entries = {}};
    // An entry has at least one byte, because only places whose bytes differ get here; decode()
    // would refuse an empty one.
    for (std::size_t i = 0; i < places.size(); ++i)
        contents.entries.push_back({places[i]->offset, *old[i]});
    if (LayoutResult journaled = SaveJournal::write(m_path, contents, m_calls); !journaled)
        return LayoutResult::failure("Saving " + placeList(places) + " together needs a journal beside " +
                                     m_file.quotedPath() + ", and it cannot be made. " + journaled.error() +
                                     NothingWritten);

    // One sync after the loop covers all places. Their order on the disk does not matter, since
    // the journal can restore each of them whichever arrived.
    for (const RomPlace* place : places) {
        std::size_t written = 0;
        if (LayoutResult wrote = m_file.write(place->offset, place->toWrite, written); !wrote)
            return LayoutResult::failure(wrote.error() + rollBack(places, old, true));
    }
    if (LayoutResult synced = m_file.sync(); !synced)
        return LayoutResult::failure(synced.error() + rollBack(places, old, true));
    for (const RomPlace* place : places) {
        std::vector<std::uint8_t> back(place->toWrite.size());
        if (LayoutResult read = m_file.read(place->offset, back); !read)
            return LayoutResult::failure(read.error() + rollBack(places, old, true));
        if (back != place->toWrite)
            return LayoutResult::failure("Reading " + placeName(*place) + " of " + m_file.quotedPath() +
                                         " back after saving gave other bytes than were written: another "
                                         "program may be writing to the file." +
                                         rollBack(places, old, true));
    }

    // The Save is done once the journal is gone: until then the next Load would undo it.
    bool removed = false;
    // remove() can fail in two ways. If the journal is still there, the new bytes must go, or the
    // next Load would undo a Save that was reported as done. If it is gone and only the folder's
    // sync failed, the new bytes stay, as there is no journal left to fall back on.
    if (LayoutResult done = SaveJournal::remove(m_path, m_calls, &removed); !done) {
        if (!removed)
            return LayoutResult::failure(done.error() + rollBack(places, old, true));
        return LayoutResult::failure("The new bytes were written and synced, and the journal removed, but " +
                                     done.error() +
                                     " After a power cut the journal may be back, and the next Load would "
                                     "then put the old bytes back.");
    }
    return LayoutResult::success();
}

// After a failed write or sync nobody can say from the call alone what reached the file, so every place
// gets its old bytes back, synced and read back. With a journal, it goes only once the file is as it was;
// while it stays, the next Load puts the old bytes back.
std::string RomSave::rollBack(const std::vector<const RomPlace*>& places,
                              const std::vector<const std::vector<std::uint8_t>*>& old, bool journaled)
{
    // Each step runs only while the ones before it succeeded, so putBack ends up holding the first
    // failure. Places the Save never reached are written too, which gives them the bytes they
    // already have.
    LayoutResult putBack = LayoutResult::success();
    for (std::size_t i = 0; putBack && i < places.size(); ++i) {
        std::size_t written = 0;
        putBack = m_file.write(places[i]->offset, *old[i], written);
    }
    if (putBack)
        putBack = m_file.sync();
    for (std::size_t i = 0; putBack && i < places.size(); ++i) {
        std::vector<std::uint8_t> back(old[i]->size());
        putBack = m_file.read(places[i]->offset, back);
        if (putBack && back != *old[i])
            putBack =
                LayoutResult::failure("Reading " + placeName(*places[i]) +
                                      " back gave other bytes: another program may be writing to the file.");
    }
    const std::string journal = "\"" + SaveJournal::pathFor(m_path).native() + "\"";
    // The journal must not be removed here: it is then the only complete copy of the old bytes on
    // the disk. Without one, the message can only name the places that may be mixed.
    if (!putBack) {
        if (journaled)
            return " Putting the old bytes back failed too: " + putBack.error() + " The journal " + journal +
                   " is kept: the next Load of the file puts the old bytes back.";
        return " Putting the old bytes back failed too: " + putBack.error() +
               " The file may hold part of the new "
               "bytes of " +
               placeList(places) + ".";
    }
    // A journal that cannot be removed does no harm to the bytes, so the text still says the file
    // is as it was and only adds why the journal remains.
    if (journaled)
        if (LayoutResult removed = SaveJournal::remove(m_path, m_calls); !removed)
            return " The old bytes were written back and synced: the file is as it was. " + removed.error() +
                   " The next Load puts the same old bytes back, which changes nothing.";
    return " The old bytes were written back and synced: the file is as it was.";
}

} // namespace corvane
