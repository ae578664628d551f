/*
 * Converts a layout into one optional byte for each position of the table, where an empty entry
 * leaves the file's byte alone. The first encode() converts and notes the positions that fit no
 * byte; the second starts from its result and adds bytes that have to return to the file.
 * placedInto() lays the entries over a given table, and appliedTo() does so only when ok().
 */
#include "EncodedTable.h"

#include "PositionConversion.h"
#include "TableFieldOrder.h"

#include <charconv>

namespace corvane {

namespace {

std::string shortest(float v)
{
    // Without a precision, to_chars writes the fewest digits that read back as the same float. It
    // adds no terminating zero, so `end` bounds the text.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

} // namespace

EncodedTable EncodedTable::encode(const ScreenLayout& layout)
{
    EncodedTable table;
    for (const TableField& field : writeFieldOrder()) {
        // Field offsets count from the start of the file, entries from the start of the table: the
        // second record's class code is entry 16.
        std::optional<std::uint8_t>& byte = table.m_bytes[field.offset - CharacterSelectTable::Offset];
        if (field.kind == TableField::Kind::ClassCode) {
            if (const auto& slot = layout.classes[field.index])
                byte = static_cast<std::uint8_t>(*slot);
            continue;
        }
        const ScreenObject object(field.index);
        const CanvasPosition& p = layout.positions[field.index];
        const bool isX = field.kind == TableField::Kind::X;
        const float v = isX ? p.x : p.y;
        // Halves go to the even neighbour: a tile object at 20 gives 20 / 8 = 2.5 and is stored as
        // 2.
        byte = canvasToByte(v, object.unit());
        if (!byte) {
            table.m_withoutByte[std::size_t(field.index)] = true;
            // The upper tile bound comes from rounding twice: 2043.5 becomes 2044, then 2044 / 8 =
            // 255.5 becomes 256, one past a byte.
            const char* range = object.unit() == PositionUnit::Pixel
                                    ? "pixel objects fit from -0.5 to below 255.5"
                                    : "tile objects fit from -4.5 to below 2043.5";
            table.m_positionsWithoutByte.push_back(object.userName() + (isX ? ": X = " : ": Y = ") +
                                                   shortest(v) + " (" + range + ")");
        }
    }
    // A name the user gave goes in whole; any other stays as the file has it.
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        if (const auto& name = layout.names[std::size_t(k)])
            for (std::size_t i = 0; i < name->size(); ++i)
                table.m_bytes[std::size_t(k * CharacterSelectTable::RecordSize + CharacterRecord::Name) + i] =
                    (*name)[i];
    // An object goes in with both of its bytes or none.
    for (int i = 0; i < ScreenObject::Count; ++i)
        if (table.m_withoutByte[std::size_t(i)]) {
            // Waits until all fields are converted, since either axis may be the one that failed,
            // and clears the good one too. Y is the byte after X.
            const auto at = std::size_t(ScreenObject(i).xOffset() - CharacterSelectTable::Offset);
            table.m_bytes[at].reset();
            table.m_bytes[at + 1].reset();
        }
    return table;
}

EncodedTable EncodedTable::encode(const ScreenLayout& layout, const TableBytes& underLayout,
                                  const TableBytes& lastSaved)
{
    EncodedTable table = encode(layout);
    if (!table.ok())
        return table;
    const TableBytes shown = table.placedInto(underLayout);
    // With a class slot now empty over a loaded 2 and last saved as 4, the 2 is written back. Had
    // 2 been shown then as well, the entry would stay empty.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (!table.m_bytes[i] && shown[i] != lastSaved[i])
            table.m_bytes[i] = shown[i];
    return table;
}

std::string EncodedTable::refusal(const std::filesystem::path& path) const
{
    std::string message = "Nothing was saved to \"" + path.string() +
                          "\": these positions are outside what the table can hold:";
    for (const std::string& problem : m_positionsWithoutByte)
        message += "\n" + problem;
    return message;
}

TableBytes EncodedTable::appliedTo(const TableBytes& current) const
{
    return ok() ? placedInto(current) : current;
}

TableBytes EncodedTable::placedInto(const TableBytes& current) const
{
    TableBytes span = current;
    for (std::size_t i = 0; i < span.size(); ++i)
        if (m_bytes[i])
            span[i] = *m_bytes[i];
    return span;
}

std::vector<int> EncodedTable::objectsWithoutByte() const
{
    std::vector<int> objects;
    for (int i = 0; i < ScreenObject::Count; ++i)
        if (m_withoutByte[std::size_t(i)])
            objects.push_back(i);
    return objects;
}

} // namespace corvane
