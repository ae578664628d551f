#include "ReadLayout.h"

#include "InesHeader.h"
#include "PositionConversion.h"
#include "TableFieldOrder.h"
#include "TableFile.h"

#include <algorithm>

namespace corvane {

namespace {

// What the reader does with one byte of the table: a position converted with its object's unit, or a
// class code when the byte is one (0..5); any other class byte leaves the slot as it was.
void storeTableByte(ScreenLayout& layout, const TableField& field, std::uint8_t byte)
{
    switch (field.kind) {
    case TableField::Kind::X:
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

LayoutResult readTable(const std::filesystem::path& path, ScreenLayout& layout, bool* hasInesSignature,
                       SystemCalls& calls)
{
    TableFile file(calls);
    if (LayoutResult opened = file.open(path, TableFile::Mode::Read); !opened)
        return opened;

    // Filled in a copy, so that a read that fails half-way leaves the caller's layout as it was.
    ScreenLayout read = layout;
    for (const TableField& field : readFieldOrder()) {
        std::uint8_t byte = 0;
        if (LayoutResult got = file.readByte(field.offset, byte); !got)
            return got;
        storeTableByte(read, field, byte);
    }
    if (hasInesSignature) {
        // The file holds the whole table, so it has these four bytes.
        std::array<std::uint8_t, InesHeader::Signature.size()> start{};
        if (LayoutResult got = file.read(0, start); !got)
            return got;
        *hasInesSignature = start == InesHeader::Signature;
    }
    // Nothing was written, so a failing close of a read-only descriptor cannot have lost anything.
    (void)file.close();
    layout = read;
    return LayoutResult::success();
}

} // namespace

LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout, SystemCalls& calls)
{
    return readTable(path, layout, nullptr, calls);
}

LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout, bool& hasInesSignature,
                        SystemCalls& calls)
{
    return readTable(path, layout, &hasInesSignature, calls);
}

ScreenLayout gameLayout()
{
    ScreenLayout layout;
    for (const TableField& field : readFieldOrder())
        storeTableByte(layout, field,
                       CharacterSelectTable::GameTable[field.offset - CharacterSelectTable::Offset]);
    return layout;
}

} // namespace corvane
