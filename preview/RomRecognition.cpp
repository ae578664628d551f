/*
 * Decides whether a ROM is the game the preview can draw, by tests that run from cheap and general
 * to specific. The header is checked first, then the length, then a checksum of the program banks,
 * which settles the known images at once. Other images must carry the expected opcodes at a list
 * of code places and still copy the table from where the editor edits it. The first failed test
 * ends the work with a refusal and its sentence, and later tests rely on what earlier ones proved.
 */
#include "RomRecognition.h"

#include "CharacterSelectTable.h"
#include "Crc32.h"
#include "HexDigits.h"
#include "InesHeader.h"
#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr std::int64_t bank0E(int cpu)
{
    // For example, $9C74 becomes 16 + 14 * 0x4000 + 0x1C74 = 0x39C84.
    return PrgAddress::fileOffset(0x0E, cpu);
}

constexpr std::int64_t fixed(int cpu)
{
    return PrgAddress::fixed(cpu);
}

std::string hexBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (std::uint8_t b : bytes)
        text += (text.empty() ? "" : " ") + hexDigits(b, 2);
    return text;
}

std::string hexOffset(std::int64_t offset)
{
    // Five digits are enough, as the last byte of the 262,160-byte image is at 0x4000F.
    return "0x" + hexDigits(std::uint64_t(offset), 5);
}

RomRecognition::Verdict refused()
{
    return RomRecognition::Verdict::Refused;
}

} // namespace

// Each entry starts at an opcode, and RomGraphics::extract reads many of the operands behind them:
// the entry at $E98E vouches for the bank number it takes from $E98F. An entry with the opcode
// alone lets a modified ROM change the operand; one that lists the operand too pins it. The sizes
// 0x0C and 0x04 are pinned because extract copies fixed lengths of 0xC00 and 0x400 bytes.
const std::vector<RomRecognition::Anchor>& RomRecognition::anchors()
{
    // LDA #, LDX #, LDY #, ADC #, LDA abs,X, ORA abs,X and CMP #; the operand follows each opcode.
    constexpr std::uint8_t LdaImm = 0xA9, LdxImm = 0xA2, LdyImm = 0xA0, AdcImm = 0x69, LdaAbsX = 0xBD;
    static const std::vector<Anchor> list = {
        {bank0E(0x9C74), {LdaAbsX}, "the copy of the character select table"},
        {bank0E(0x9C0F), {LdyImm}, "the screen's fill tile"},
        {bank0E(0x9C25), {LdaImm}, "the colour table's fill"},
        {bank0E(0x9C6D), {LdaImm}, "the third colour of background palette 0"},
        {bank0E(0x9EAF), {LdaImm}, "the boxes' size"},
        {bank0E(0x9EDA), {AdcImm}, "the class titles' first item"},
        {bank0E(0x9EDE), {LdaImm}, "the class titles' control code"},
        {bank0E(0x9F6D), {LdaAbsX}, "the classes' sprite palettes"},
        {bank0E(0xB78E), {LdaImm, 0x08}, "the screen's PPU control value"},
        {bank0E(0xB795), {LdaImm, 0x1E}, "the screen's PPU mask value"},
        {fixed(0xDE62), {0xC9, 0x7A}, "the text's pair codes"},
        {fixed(0xDE6A), {LdaAbsX}, "the first table of text pairs"},
        {fixed(0xDE70), {LdaAbsX}, "the second table of text pairs"},
        {fixed(0xDFFC), {LdaImm}, "the bank of the item names"},
        {fixed(0xE013), {LdaAbsX}, "the item names' pointer table"},
        {fixed(0xE10E), {LdaImm}, "the box's top left tile"},
        {fixed(0xE113), {LdaImm}, "the box's top tile"},
        {fixed(0xE11B), {LdaImm}, "the box's top right tile"},
        {fixed(0xE0B7), {LdaImm}, "the box's left tile"},
        {fixed(0xE0BC), {LdaImm}, "the box's fill tile"},
        {fixed(0xE0C4), {LdaImm}, "the box's right tile"},
        {fixed(0xE0E9), {LdaImm}, "the box's bottom left tile"},
        {fixed(0xE0EE), {LdaImm}, "the box's bottom tile"},
        {fixed(0xE0F6), {LdaImm}, "the box's bottom right tile"},
        {fixed(0xE98E), {LdaImm}, "the bank of the menu graphics"},
        {fixed(0xE993), {LdaImm}, "the place of the menu graphics"},
        {fixed(0xEAB9), {LdaImm}, "the bank of the battle sprites"},
        {fixed(0xEACB), {LdaImm}, "the place of the class sprites"},
        {fixed(0xEAD3), {LdxImm, 0x0C}, "the size of the class sprites"},
        {fixed(0xEAD8), {LdaImm}, "the place of the battle objects"},
        {fixed(0xEADC), {LdxImm, 0x04}, "the size of the battle objects"},
        {fixed(0xEB29), {LdaImm}, "the boxes' fill colour"},
        {fixed(0xEB37), {LdaImm}, "the boxes' grey"},
        {fixed(0xEB3C), {LdaImm}, "the boxes' white"},
        {fixed(0xEB9B), {LdaAbsX}, "the sprite palettes"},
        {fixed(0xEC95), {LdaImm}, "the cursor table's low byte"},
        {fixed(0xEC99), {LdaImm}, "the cursor table's high byte"},
        {fixed(0xEC9D), {LdaImm}, "the cursor's first tile"},
    };
    return list;
}

RomRecognition RomRecognition::recognise(std::span<const std::uint8_t> rom)
{
    // The zero for a short file is never compared with a known checksum: recogniseWithCrc refuses
    // such a file before it looks at the value.
    std::uint32_t crc = 0;
    // The header is left out, so differences in its bytes do not change the checksum, and so is
    // anything after the last program bank.
    if (rom.size() >= std::size_t(PrgAddress::ImageSize))
        crc = crc32(rom.subspan(PrgAddress::HeaderSize, PrgAddress::ImageSize - PrgAddress::HeaderSize));
    return recogniseWithCrc(rom, crc);
}

// The checksum is taken as given and not compared with the bytes, so the caller answers for their
// belonging together.
RomRecognition RomRecognition::recogniseWithCrc(std::span<const std::uint8_t> rom, std::uint32_t prgCrc)
{
    RomRecognition result;
    auto refuse = [&](std::string sentence) {
        result.m_verdict = refused();
        result.m_message = std::move(sentence);
        return result;
    };
    // The length is tested first because std::equal takes no end for the ROM, and because the
    // header bytes are indexed directly below.
    if (rom.size() < std::size_t(InesHeader::Size) ||
        !std::equal(InesHeader::Signature.begin(), InesHeader::Signature.end(), rom.begin()))
        return refuse("The file does not begin with an iNES header (4E 45 53 1A), so the preview cannot "
                      "tell where the game's data lies in it.");
    if (rom[4] != PrgAddress::BankCount)
        return refuse("The header says " + std::to_string(rom[4]) +
                      " program banks where the US game has 16, so this is not the game the preview "
                      "is made for.");
    if (rom[5] != 0)
        return refuse("The header says " + std::to_string(rom[5]) +
                      " character ROM banks where the US game has none, so this is not the game the "
                      "preview is made for.");
    // An old header may carry junk in bytes 7-15 ("DiskDude!"); its mapper's high nibble is junk then.
    const bool cleanTail = rom[12] == 0 && rom[13] == 0 && rom[14] == 0 && rom[15] == 0;
    // With 0x10 in byte 6 and "DiskDude!" from byte 7 on, the tail is not zero, so the result is
    // 1; using the 'D' (0x44) as well would give 65.
    const int mapper = (rom[6] >> 4) | (cleanTail ? (rom[7] & 0xF0) : 0);
    if (mapper != 1)
        return refuse("The header says mapper " + std::to_string(mapper) +
                      " where the US game has mapper 1 (MMC1), so this is not the game the preview is "
                      "made for.");
    if (rom[6] & 0x04)
        return refuse("The header says a 512-byte trainer comes before the program, which moves every "
                      "offset the preview reads.");
    // Past this point every offset of the 16 banks can be read without a further length test. It
    // follows the header tests so that a short file of another kind is refused for its header.
    // Longer files pass.
    if (rom.size() < std::size_t(PrgAddress::ImageSize))
        return refuse("The file holds " + std::to_string(rom.size()) +
                      " bytes, fewer than the 262,160 bytes of the header and the game's 16 program "
                      "banks.");
    // A match skips the code checks and leaves the message unset.
    if (prgCrc == UnmodifiedCrc) {
        result.m_verdict = Verdict::Unmodified;
        return result;
    }
    if (std::find(std::begin(JapaneseCrcs), std::end(JapaneseCrcs), prgCrc) != std::end(JapaneseCrcs))
        return refuse("Japanese version: the game preview and the table offsets are made for the US ROM.");
    // The list's order decides which mismatch is reported, since the first one returns. The
    // offsets must stay inside the image, because subspan does not check them.
    for (const Anchor& anchor : anchors()) {
        const auto found = rom.subspan(std::size_t(anchor.offset), anchor.bytes.size());
        if (!std::equal(found.begin(), found.end(), anchor.bytes.begin()))
            return refuse("The code at " + hexOffset(anchor.offset) + " (" + anchor.what + ") holds " +
                          hexBytes(found) + " where the US game has " + hexBytes(anchor.bytes) +
                          ", so the preview cannot tell what this ROM draws.");
    }
    // The editor edits the table where the game keeps it; a copy loop that reads it from elsewhere means
    // the screen shows another table than the one being edited.
    const std::int64_t copy = bank0E(0x9C74);
    // The address follows the opcode, low byte first: AE A0 reads as $A0AE.
    const int source = rom[std::size_t(copy + 1)] | rom[std::size_t(copy + 2)] << 8;
    // Turns the table's file offset back into the address seen through bank 0x0E, which starts at
    // file offset 0x38010: 0x3A0BE would give 0x20AE + 0x8000 = $A0AE. The refusal below spells
    // that address out as text, so it does not follow a change of the offset.
    const int tableCpu = int(CharacterSelectTable::Offset - PrgAddress::fileOffset(0x0E, 0x8000)) + 0x8000;
    if (source != tableCpu)
        return refuse("The game copies the character select table from $" +
                      hexDigits(std::uint64_t(source), 4) +
                      ", not from $A0AE where the editor edits it, so the table has moved.");
    result.m_verdict = Verdict::Modified;
    result.m_message = "modified ROM: drawn from its data, layout checks passed";
    return result;
}

} // namespace corvane
