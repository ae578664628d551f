#pragma once

#include "CharacterSelectTable.h"
#include "RomGraphics.h"
#include "SystemCalls.h"

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// What the preview draws from: the graphics of one ROM, read once from its file, and the table as the file
// held it then; or, for a ROM the preview cannot draw, the one sentence saying why.
class PreviewSource
{
public:
    static PreviewSource load(const std::filesystem::path& path, SystemCalls& calls = SystemCalls::real());
    static PreviewSource fromBytes(std::span<const std::uint8_t> rom);

    bool drawable() const { return m_graphics.has_value(); }
    const RomGraphics& graphics() const { return *m_graphics; }
    const TableBytes& fileTable() const { return m_fileTable; }
    // The refusal for a ROM that cannot be drawn; the note for a modified one; empty for the game itself.
    const std::string& message() const { return m_message; }

private:
    std::optional<RomGraphics> m_graphics;
    TableBytes m_fileTable{};
    std::string m_message;
};

} // namespace corvane
