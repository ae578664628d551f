#include "WriteLayout.h"

#include "PositionConversion.h"
#include "TableFieldOrder.h"
#include "TableFile.h"

#include <charconv>

namespace corvane {

namespace {

std::string shortest(float v)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

std::uint8_t positionByte(const ScreenLayout& layout, const TableField& field)
{
    const ScreenObject object(field.index);
    const CanvasPosition& p = layout.positions[field.index];
    // Checked by positionsWithoutByte before the file was opened.
    return *canvasToByte(field.kind == TableField::Kind::X ? p.x : p.y, object.unit());
}

} // namespace

std::vector<std::string> positionsWithoutByte(const ScreenLayout& layout)
{
    std::vector<std::string> problems;
    for (int i = 0; i < ScreenObject::Count; ++i) {
        const ScreenObject object(i);
        const CanvasPosition& p = layout.positions[i];
        const char* range = object.unit() == PositionUnit::Pixel
                                ? "pixel objects fit from -0.5 to below 255.5"
                                : "tile objects fit from -4.5 to below 2043.5";
        if (!canvasToByte(p.x, object.unit()))
            problems.push_back(object.userName() + ": X = " + shortest(p.x) + " (" + range + ")");
        if (!canvasToByte(p.y, object.unit()))
            problems.push_back(object.userName() + ": Y = " + shortest(p.y) + " (" + range + ")");
    }
    return problems;
}

LayoutResult WriteLayout(const std::filesystem::path& path, const ScreenLayout& layout)
{
    if (const std::vector<std::string> problems = positionsWithoutByte(layout); !problems.empty()) {
        std::string message = "Nothing was saved to \"" + path.string() +
                              "\": these positions are outside what the table can hold:";
        for (const std::string& problem : problems)
            message += "\n" + problem;
        return LayoutResult::failure(message);
    }

    TableFile file;
    if (LayoutResult opened = file.open(path, TableFile::Mode::Update); !opened)
        return opened;
    for (const TableField& field : writeFieldOrder()) {
        std::uint8_t byte = 0;
        if (field.kind == TableField::Kind::ClassCode) {
            const auto& slot = layout.classes[field.index];
            if (!slot)
                continue;
            byte = static_cast<std::uint8_t>(*slot);
        } else {
            byte = positionByte(layout, field);
        }
        if (LayoutResult written = file.writeByte(field.offset, byte); !written)
            return written;
    }
    if (LayoutResult synced = file.sync(); !synced)
        return synced;
    return file.close();
}

} // namespace corvane
