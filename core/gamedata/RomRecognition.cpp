/*
 * Sorts a ROM into unmodified, modified or refused by a chain of checks that stops at the first
 * failure. The header comes first, then the file's length, the Japanese checksums, the code sites
 * and the address the table is copied from. The order matters, because the later checks look at
 * file offsets that hold only for the layout the earlier ones have established. The checksum of
 * the program banks is worked out beforehand and handed in.
 */
#include "RomRecognition.h"

#include "CharacterSelectTable.h"
#include "Crc32.h"
#include "GameCode.h"
#include "HexDigits.h"
#include "InesHeader.h"
#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

RomRecognition RomRecognition::recognise(std::span<const std::uint8_t> rom)
{
    std::uint32_t crc = 0;
    // A shorter file keeps 0, which decides nothing, as the length check refuses it before the
    // checksum is compared. The 16 header bytes are left out, so a change in them does not alter
    // the checksum.
    if (rom.size() >= std::size_t(PrgAddress::ImageSize))
        crc = crc32(rom.subspan(PrgAddress::HeaderSize, PrgAddress::ImageSize - PrgAddress::HeaderSize));
    return recogniseWithCrc(rom, crc);
}

RomRecognition RomRecognition::recogniseWithCrc(std::span<const std::uint8_t> rom, std::uint32_t prgCrc)
{
    RomRecognition result;
    auto refuse = [&](std::string sentence) {
        result.m_verdict = Verdict::Refused;
        result.m_message = std::move(sentence);
        return result;
    };
    const InesHeader header(rom);
    if (!header.present())
        return refuse("The file does not begin with an iNES header (4E 45 53 1A), so the preview cannot "
                      "tell where the game's data lies in it.");
    if (header.programBanks() != PrgAddress::BankCount)
        return refuse("The header says " + std::to_string(header.programBanks()) +
                      " program banks where the US game has 16, so this is not the game the preview "
                      "is made for.");
    if (header.characterBanks() != 0)
        return refuse("The header says " + std::to_string(header.characterBanks()) +
                      " character ROM banks where the US game has none, so this is not the game the "
                      "preview is made for.");
    if (header.mapper() != 1)
        return refuse("The header says mapper " + std::to_string(header.mapper()) +
                      " where the US game has mapper 1 (MMC1), so this is not the game the preview is "
                      "made for.");
    // Offsets are counted from a 16-byte header; with a trainer, bank 0 would start at 528 instead
    // of 16.
    if (header.hasTrainer())
        return refuse("The header says a 512-byte trainer comes before the program, which moves every "
                      "offset the preview reads.");
    if (rom.size() < std::size_t(PrgAddress::ImageSize))
        return refuse("The file holds " + std::to_string(rom.size()) +
                      " bytes, fewer than the 262,160 bytes of the header and the game's 16 program "
                      "banks.");
    // Comes before the code sites so that a Japanese ROM is named as such and not refused for some
    // mismatch in its code.
    if (std::find(std::begin(JapaneseCrcs), std::end(JapaneseCrcs), prgCrc) != std::end(JapaneseCrcs))
        return refuse("Japanese version: the game preview and the table offsets are made for the US ROM.");
    // A checksum is four bytes anyone can set: the code the screen runs is looked at in every ROM.
    for (const CodeSite& site : GameCode::sites())
        if (std::string mismatch = site.mismatchIn(rom); !mismatch.empty())
            return refuse(mismatch + ", so the preview cannot tell what this ROM draws.");
    // The editor edits the table where the game keeps it; a copy loop that reads it from elsewhere means
    // the screen shows another table than the one being edited.
    constexpr const CodeSite& copy = GameCode::site("tableCopy");
    // Low byte first: AE A0 gives $A0AE, the one value that passes below.
    const int source = rom[std::size_t(copy.operandOffset())] | rom[std::size_t(copy.operandOffset() + 1)]
                                                                    << 8;
    constexpr int tableCpu = PrgAddress::cpu(PrgAddress::ScreenBank, CharacterSelectTable::Offset);
    if (source != tableCpu)
        return refuse("The game copies the character select table from " + hexWord(source) +
                      ", not from $A0AE where the editor edits it, so the table has moved.");
    // The message stays empty on this path; only a modified ROM gets a note along with a drawable
    // verdict.
    if (prgCrc == UnmodifiedCrc) {
        result.m_verdict = Verdict::Unmodified;
        return result;
    }
    result.m_verdict = Verdict::Modified;
    result.m_message = "modified ROM: drawn from its data, layout checks passed";
    return result;
}

} // namespace corvane
