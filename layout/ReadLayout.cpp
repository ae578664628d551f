#include "ReadLayout.h"

#include "PositionConversion.h"
#include "TableFile.h"

namespace corvane {

LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout)
{
    TableFile file;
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
    // Nothing was written, so a failing close of a read-only descriptor cannot have lost anything.
    (void)file.close();
    layout = read;
    return LayoutResult::success();
}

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

} // namespace corvane
