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

LayoutResult readTable(const std::filesystem::path& path, ScreenLayout& layout, TableSnapshot& seen,
                       SystemCalls& calls)
{
    TableFile file(calls);
    if (LayoutResult opened = file.open(path, TableFile::Mode::Read); !opened)
        return opened;

    // The whole span with one read, kept as it is for Save to compare with; the layout's bytes come out
    // of it. The file holds the whole table, so it has the four signature bytes too.
    TableSnapshot snapshot;
    snapshot.identity = file.identity();
    if (LayoutResult got = file.read(CharacterSelectTable::Offset, snapshot.table); !got)
        return got;
    std::array<std::uint8_t, InesHeader::Signature.size()> start{};
    if (LayoutResult got = file.read(0, start); !got)
        return got;
    snapshot.hasInesSignature = start == InesHeader::Signature;
    // Nothing was written, so a failing close of a read-only descriptor cannot have lost anything.
    (void)file.close();

    // Filled in only now, so that a read that fails half-way leaves the caller's layout as it was.
    layout = layoutFromTable(snapshot.table, layout);
    seen = snapshot;
    return LayoutResult::success();
}

} // namespace

LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout, SystemCalls& calls)
{
    TableSnapshot seen;
    return readTable(path, layout, seen, calls);
}

LayoutResult ReadLayout(const std::filesystem::path& path, ScreenLayout& layout, TableSnapshot& seen,
                        SystemCalls& calls)
{
    return readTable(path, layout, seen, calls);
}

ScreenLayout layoutFromTable(const TableBytes& table, ScreenLayout start)
{
    for (const TableField& field : readFieldOrder())
        storeTableByte(start, field, table[std::size_t(field.offset - CharacterSelectTable::Offset)]);
    return start;
}

ScreenLayout gameLayout()
{
    return layoutFromTable(CharacterSelectTable::GameTable, ScreenLayout());
}

} // namespace corvane
