#pragma once

#include "LayoutResult.h"
#include "ScreenLayout.h"
#include "TableFieldOrder.h"

#include <filesystem>

namespace corvane {

// Reads the 44 bytes of the table into `layout`: all twenty positions, and each class slot whose byte is a
// class code (0..5); other class bytes leave their slot as it was. On failure `layout` is untouched.
LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout);

// What the reader does with one byte of the table: a position converted with its object's unit, or a class
// code when the byte is one (0..5); any other class byte leaves the slot as it was.
void storeTableByte(ScreenLayout& layout, const TableField& field, std::uint8_t byte);

} // namespace corvane
