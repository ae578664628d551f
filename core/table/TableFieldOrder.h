#pragma once

#include "CharacterSelectTable.h"
#include "ScreenObject.h"

#include <array>
#include <cstdint>

namespace corvane {

// One of the 44 bytes the editor reads and writes.
struct TableField
{
    enum class Kind
    {
        X,
        Y,
        ClassCode,
    };
    Kind kind;
    int index; // object index for X and Y, character for ClassCode
    std::int64_t offset;
};

using TableFieldList = std::array<TableField, CharacterSelectTable::EditedByteCount>;

// The reader and the writer visit the fields group by group, k = 0..3 within each group, X before Y, and
// the class codes last. The two differ in where the name fields and class titles come.
const TableFieldList& readFieldOrder();
const TableFieldList& writeFieldOrder();

} // namespace corvane
