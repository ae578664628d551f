#pragma once

#include "CharacterSelectTable.h"
#include "LoadedRom.h"
#include "RomGraphics.h"
#include "RomRecognition.h"

#include <optional>
#include <span>
#include <string>

namespace corvane {

// What the preview draws from: the graphics of one ROM and its table as Load read them; or, for a ROM the
// preview cannot draw, the one sentence saying why.
class PreviewSource
{
public:
    static PreviewSource fromRom(const LoadedRom& rom);
    // The same from the header and the program banks in memory.
    static PreviewSource fromBytes(std::span<const std::uint8_t> rom);

    bool drawable() const { return m_graphics.has_value(); }
    // Refused too for a ROM whose graphics could not be taken out.
    RomRecognition::Verdict verdict() const { return m_verdict; }
    const RomGraphics& graphics() const { return *m_graphics; }
    const TableBytes& fileTable() const { return m_fileTable; }
    // The refusal for a ROM that cannot be drawn; the note for a modified one; empty for the game itself.
    const std::string& message() const { return m_message; }

private:
    std::optional<RomGraphics> m_graphics;
    RomRecognition::Verdict m_verdict = RomRecognition::Verdict::Refused;
    TableBytes m_fileTable{};
    std::string m_message;
};

} // namespace corvane
