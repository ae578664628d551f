#pragma once

#include "LayoutResult.h"
#include "ScreenLayout.h"

#include <filesystem>

// Reads the 44 bytes of the table into `layout`: all twenty positions, and each class slot whose byte is a
// class code (0..5); other class bytes leave their slot as it was. On failure `layout` is untouched.
LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout);
