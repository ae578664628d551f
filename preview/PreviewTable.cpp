/*
 * Builds the table by laying the layout's edits over a copy of the file's bytes: positions, then
 * class codes, then names. What the layout leaves unset keeps its file byte.
 */
#include "PreviewTable.h"

#include "PositionConversion.h"

namespace corvane {

PreviewTable::Bytes PreviewTable::fromLayout(const ScreenLayout& layout, const Bytes& file,
                                             std::vector<std::string>& unplaced)
{
    Bytes table = file;
    for (int i = 0; i < ScreenObject::Count; ++i) {
        const ScreenObject object(i);
        const auto x = canvasToByte(layout.positions[std::size_t(i)].x, object.unit());
        const auto y = canvasToByte(layout.positions[std::size_t(i)].y, object.unit());
        // Both coordinates must convert before either is written, so no object gets a new x beside
        // its old y.
        if (!x || !y) {
            unplaced.push_back(object.userName());
            continue;
        }
        // xOffset() counts from the start of the file, the array from the start of the table.
        const auto at = std::size_t(object.xOffset() - CharacterSelectTable::Offset);
        table[at] = *x;
        table[at + 1] = *y;
    }
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c)
        if (const auto& chosen = layout.classes[std::size_t(c)])
            table[std::size_t(c * CharacterSelectTable::RecordSize + CharacterRecord::ClassCode)] =
                static_cast<std::uint8_t>(*chosen);
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c)
        if (const auto& name = layout.names[std::size_t(c)])
            putNameInTable(table, c, *name);
    return table;
}

} // namespace corvane
