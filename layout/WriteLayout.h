#pragma once

#include "LayoutResult.h"
#include "ScreenLayout.h"

#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

// The positions of `layout` that have no byte in the table, one line per offending axis, e.g.
// "box of character 2: X = 2100". Empty when every position fits.
std::vector<std::string> positionsWithoutByte(const ScreenLayout& layout);

// Writes `layout` into the table of the existing file at `path`, in place: the 40 position bytes and the
// class byte of every slot that holds a class (an empty slot leaves its byte as the file has it). The
// whole layout is checked before the file is opened; a refused save changes nothing. The file is never
// created, truncated or lengthened, and a success means the bytes have reached the disk.
LayoutResult WriteLayout(const std::filesystem::path& path, const ScreenLayout& layout);

} // namespace corvane
