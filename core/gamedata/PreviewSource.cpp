/*
 * Runs recognition on the ROM's bytes, then takes the graphics and the character select table out
 * of a ROM that passes, or keeps only the sentence of refusal.
 */
#include "PreviewSource.h"

#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

// The preview reads what Load read and no more: the header and the 16 banks.
static_assert(LoadedRom::ProgramImageSize == PrgAddress::ImageSize);

PreviewSource PreviewSource::fromRom(const LoadedRom& rom)
{
    return fromBytes(rom.program());
}

PreviewSource PreviewSource::fromBytes(std::span<const std::uint8_t> rom)
{
    PreviewSource source;
    const RomRecognition recognition = RomRecognition::recognise(rom);
    source.m_message = recognition.message();
    if (!recognition.drawable())
        return source;
    RomGraphics graphics;
    if (const LayoutResult extracted = RomGraphics::extract(rom, graphics); !extracted) {
        // Replaces the note recognition may have left for a modified ROM; the verdict keeps its
        // initial Refused.
        source.m_message = extracted.error();
        return source;
    }
    source.m_graphics = std::move(graphics);
    source.m_verdict = recognition.verdict();
    // Recognition has refused files shorter than the image, so the copy has its bytes.
    std::copy_n(rom.begin() + CharacterSelectTable::Offset, CharacterSelectTable::Size,
                source.m_fileTable.begin());
    return source;
}

} // namespace corvane
