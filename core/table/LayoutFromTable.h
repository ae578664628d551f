#pragma once

#include "CharacterSelectTable.h"
#include "ScreenLayout.h"

namespace corvane {

// The table's 44 bytes put into `start`: all twenty positions, each converted with its object's unit, and
// each class slot whose byte is a class code (0..5); any other class byte leaves its slot as it was. The
// one conversion from bytes to a layout; the one back is EncodedTable.
ScreenLayout layoutFromTable(const TableBytes& table, ScreenLayout start);

// The sample table as a layout: the places the editor starts from, and its four classes.
ScreenLayout sampleLayout();

} // namespace corvane
