/*
 * Fills a layout from the table's bytes, taking the fields in the order readFieldOrder() gives and
 * storing each as a position or a class. Names are not read here, so `start` keeps its own.
 */
#include "LayoutFromTable.h"

#include "PositionConversion.h"
#include "TableFieldOrder.h"

namespace corvane {

namespace {

void storeTableByte(ScreenLayout& layout, const TableField& field, std::uint8_t byte)
{
    switch (field.kind) {
    case TableField::Kind::X:
        // The object's unit sets the scale: byte 3 is 24 for a tile object and 3 for a pixel
        // object.
        layout.positions[field.index].x = byteToCanvas(byte, ScreenObject(field.index).unit());
        break;
    case TableField::Kind::Y:
        layout.positions[field.index].y = byteToCanvas(byte, ScreenObject(field.index).unit());
        break;
    case TableField::Kind::ClassCode:
        if (const auto characterClass = characterClassFromByte(byte))
            layout.classes[field.index] = *characterClass;
        break;
    }
}

} // namespace

ScreenLayout layoutFromTable(const TableBytes& table, ScreenLayout start)
{
    // `start` is the function's own copy.
    for (const TableField& field : readFieldOrder())
        storeTableByte(start, field, table[std::size_t(field.offset - CharacterSelectTable::Offset)]);
    return start;
}

ScreenLayout sampleLayout()
{
    return layoutFromTable(CharacterSelectTable::SampleTable, ScreenLayout());
}

} // namespace corvane
