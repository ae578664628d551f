#pragma once

#include "LayoutResult.h"
#include "ScreenLayout.h"
#include "SystemCalls.h"

#include <filesystem>

namespace corvane {

// Writes `layout` into the table of the existing file at `path`, in place: the 40 position bytes, the
// class byte of every slot that holds a class (an empty slot leaves its byte as the file has it) and the
// four bytes of every name the layout gives (the others stay as the file has them). A
// TableSave's look and write in one, with nothing asked in between (see TableSave.h).
//
// All or nothing: the whole layout is checked before the file is opened, and the table's 64 bytes are
// read, changed in the copy and written back with one write, then synced and read back. A success means
// the new table is on the disk. On a failure the message says what the file holds as read back: the old
// table or, when a write or the sync failed and the old bytes could not be put back, the bytes that may
// be new. The file is never created, truncated or lengthened by a save that succeeds; a save that finds
// the file's length changed under it says so.
LayoutResult WriteLayout(const std::filesystem::path& path, const ScreenLayout& layout,
                         SystemCalls& calls = SystemCalls::real());

} // namespace corvane
