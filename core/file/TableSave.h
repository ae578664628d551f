#pragma once

#include "EncodedTable.h"
#include "LayoutResult.h"
#include "ScreenLayout.h"
#include "SystemCalls.h"
#include "TableFile.h"
#include "TableSnapshot.h"

#include <filesystem>

namespace corvane {

// One Save, in two steps on one open file. open() checks every position, opens the file for update and
// reads what it holds now (found()), so that the caller can compare that with what Load saw and ask the
// user before write() puts the layout in. Both steps use the same descriptor: whatever the name leads to
// by the time of the write, the bytes go into the file that was looked at.
//
// The write is all or nothing: the table's 64 bytes are read once more, changed in the copy (byte 1 of each
// record, the names the user did not give and the class bytes of empty slots exactly as read) and written
// back with one write, then synced and read back. A success means the new table is on the disk. When a write
// or the sync fails, the span is read back and the old bytes put back, and the message says what the file
// holds as read then. The file is never created, truncated or lengthened by a save that succeeds; a save that
// finds the file's length or table changed under it says so.
class TableSave
{
public:
    explicit TableSave(const ScreenLayout& layout, SystemCalls& calls = SystemCalls::real());
    // The bytes as the editor has them converted (EncodedTable::encode with what it showed last).
    explicit TableSave(EncodedTable encoded, SystemCalls& calls = SystemCalls::real());

    LayoutResult open(const std::filesystem::path& path);
    // What the open file held when open() looked: its identity, its table, its signature.
    const TableSnapshot& found() const { return m_found; }
    // After a successful open(). Writes nothing when the table is no longer what found() says.
    LayoutResult write();
    // After a successful write(): what the file holds now.
    TableSnapshot written() const;

private:
    std::string reportAfterFailure(const TableBytes& old, const TableBytes& fresh);

    EncodedTable m_encoded;
    std::filesystem::path m_path;
    TableFile m_file;
    TableSnapshot m_found;
    TableBytes m_written{};
};

} // namespace corvane
