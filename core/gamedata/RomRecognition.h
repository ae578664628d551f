#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// Whether the preview can draw a ROM: the unmodified US game, a modified US ROM whose code still reads
// the screen's data where the preview looks, or neither. Every ROM's code is checked, whatever its
// checksum: the checksum only tells the game itself from a modified one. Every refusal is one sentence
// that names what did not match.
class RomRecognition
{
public:
    enum class Verdict
    {
        Unmodified,
        Modified,
        Refused,
    };

    static constexpr std::uint32_t UnmodifiedCrc = 0xCEBD2A31;
    static constexpr std::uint32_t JapaneseCrcs[] = {0x466EFDC2, 0xF71E7EDD};

    static RomRecognition recognise(std::span<const std::uint8_t> rom);
    // The same with the program banks' CRC-32 given, so that the verdicts of the game's own checksums
    // can be reached without the game.
    static RomRecognition recogniseWithCrc(std::span<const std::uint8_t> rom, std::uint32_t prgCrc);

    Verdict verdict() const { return m_verdict; }
    bool drawable() const { return m_verdict != Verdict::Refused; }
    // The refusal, or for a modified ROM the note shown with the picture; empty for the unmodified game.
    const std::string& message() const { return m_message; }

private:
    Verdict m_verdict = Verdict::Refused;
    std::string m_message;
};

} // namespace corvane
