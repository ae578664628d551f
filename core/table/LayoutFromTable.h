#pragma once

#include "CharacterSelectTable.h"
#include "ScreenLayout.h"

namespace corvane {

// The table's 44 bytes put into `start`: all twenty positions, each converted with its object's unit, and
// each class slot whose byte is a class code (0..5); any other class byte leaves its slot as it was. The
// one conversion from bytes to a layout; the one back is EncodedTable.
ScreenLayout layoutFromTable(const TableBytes& table, ScreenLayout start);

// The game's own table as a layout: where the game draws the twenty objects, and its four classes.
ScreenLayout gameLayout();

} // namespace corvane
