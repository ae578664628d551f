/*
 * Turns ROM bytes into a preview source: recognition first, then graphics extraction, then a copy
 * of the table; a failure returns early with only a message.
 */
#include "PreviewSource.h"

#include "RomBanks.h"
#include "RomRecognition.h"

#include <algorithm>

namespace corvane {

PreviewSource PreviewSource::load(const std::filesystem::path& path, SystemCalls& calls)
{
    const RomBanks image = RomBanks::read(path, calls);
    if (!image.ok()) {
        PreviewSource source;
        source.m_message = image.error();
        return source;
    }
    return fromBytes(image.bytes());
}

PreviewSource PreviewSource::fromBytes(std::span<const std::uint8_t> rom)
{
    PreviewSource source;
    const RomRecognition recognition = RomRecognition::recognise(rom);
    // Kept for a drawable ROM too, unless extraction fails.
    source.m_message = recognition.message();
    if (!recognition.drawable())
        return source;
    RomGraphics graphics;
    // Extracted into a local, so a failure leaves no half-read graphics in the source.
    if (const LayoutResult extracted = RomGraphics::extract(rom, graphics); !extracted) {
        source.m_message = extracted.error();
        return source;
    }
    source.m_graphics = std::move(graphics);
    // copy_n checks no bounds: rom must reach Offset + Size.
    std::copy_n(rom.begin() + CharacterSelectTable::Offset, CharacterSelectTable::Size,
                source.m_fileTable.begin());
    return source;
}

} // namespace corvane
