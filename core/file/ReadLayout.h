#pragma once

#include "LayoutFromTable.h"
#include "LayoutResult.h"
#include "ScreenLayout.h"
#include "SystemCalls.h"
#include "TableSnapshot.h"

#include <filesystem>

namespace corvane {

// Load's read (LoadedRom::read) of the file at `path`, its table put into `layout` by layoutFromTable: all
// twenty positions, and each class slot whose byte is a class code (0..5); other class bytes leave their
// slot as it was. On failure `layout` is untouched. The file is opened for reading only.
LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout,
                        SystemCalls& calls = SystemCalls::real());

// The same read, which also hands back what it saw of the file: its identity, the table's 64 bytes as
// read, and whether the file's first four bytes are the iNES signature 4E 45 53 1A (without it the file
// is most likely a bare dump, whose table lies 16 bytes earlier than the offsets read). `seen` too is
// untouched on failure.
LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout, TableSnapshot& seen,
                        SystemCalls& calls = SystemCalls::real());

} // namespace corvane
