/*
 * Finds the file offset and the current byte of each colour slot by following the operands of six
 * code sites. The header and the sites are checked first, since an operand can be trusted to name
 * a colour or a table only when the code around it is the expected one. The slots are then filled
 * in a local object, and the caller's object receives it only when every step has succeeded.
 */
#include "RomColours.h"

#include "CharacterSelectTable.h"
#include "GameCode.h"
#include "HexDigits.h"
#include "InesHeader.h"
#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

namespace {

const char* const Refused =
    ", so Corvane cannot tell where this ROM keeps its colours and does not edit them.";

// The file offset of `length` bytes at `cpu`, read by code running with bank `bank` switched in (-1:
// any bank, so only the fixed bank's addresses can be followed), when they lie in one window; -1
// otherwise.
std::int64_t resolve(int cpu, int length, int bank)
{
    // Both ends are tested, so a table may not run from one window into the other: two bytes at
    // $BFFF end at $C000 and give -1.
    const int last = cpu + length - 1;
    if (PrgAddress::inWindow(PrgAddress::FixedBank, cpu) && PrgAddress::inWindow(PrgAddress::FixedBank, last))
        return PrgAddress::fixed(cpu);
    if (bank >= 0 && PrgAddress::inWindow(bank, cpu) && PrgAddress::inWindow(bank, last))
        return PrgAddress::fileOffset(bank, cpu);
    return -1;
}

} // namespace

LayoutResult RomColours::read(std::span<const std::uint8_t> rom, RomColours& colours)
{
    colours = RomColours();
    auto refuse = [&colours](std::string sentence) {
        // Copied before the move below, so that the object and the result carry the same text.
        colours.m_refusal = sentence;
        return LayoutResult::failure(std::move(sentence));
    };
    const InesHeader header(rom);
    if (!header.present() || header.programBanks() != PrgAddress::BankCount || header.characterBanks() != 0 ||
        header.mapper() != 1 || header.hasTrainer() || rom.size() < std::size_t(PrgAddress::ImageSize))
        return refuse("The file is not laid out as the US game's iNES image (16 program banks of mapper 1, "
                      "no character ROM, no trainer)" +
                      std::string(Refused));

    constexpr std::array<const CodeSite*, 6> Read = {
        &GameCode::site("classPalettes"),  &GameCode::site("battlePalettes"),
        &GameCode::site("spritePalettes"), &GameCode::site("boxGrey"),
        &GameCode::site("boxFillColour"),  &GameCode::site("boxWhite"),
    };
    for (const CodeSite* site : Read)
        if (std::string mismatch = site->mismatchIn(rom); !mismatch.empty())
            return refuse(mismatch + Refused);

    auto address = [&](const CodeSite& site) {
        // Low byte first, as the 6502 stores addresses: AE A0 in the file is $A0AE.
        return rom[std::size_t(site.operandOffset())] | rom[std::size_t(site.operandOffset() + 1)] << 8;
    };
    RomColours read;
    // A table the code names by its address, `length` bytes, each a slot from `first` on.
    auto table = [&](const CodeSite& site, int length, int bank, auto slotOf) -> LayoutResult {
        const int cpu = address(site);
        const std::int64_t at = resolve(cpu, length, bank);
        if (at < 0)
            return refuse("The game reads " + std::string(site.what) + " from " + hexWord(cpu) +
                          ", outside the part of the program Corvane can follow" + Refused);
        constexpr std::int64_t tableEnd = CharacterSelectTable::Offset + CharacterSelectTable::Size;
        // Both ranges exclude their end, so a table that stops just where the character select
        // table starts passes. A single shared byte is refused, as it would be a colour and a
        // table entry at once.
        if (at < tableEnd && at + length > CharacterSelectTable::Offset)
            return refuse("The game reads " + std::string(site.what) + " from " + hexWord(cpu) +
                          ", inside the character select table" + Refused);
        for (int i = 0; i < length; ++i)
            if (const int slot = slotOf(i); slot >= 0)
                read.m_offsets[std::size_t(slot)] = at + i;
        return LayoutResult::success();
    };
    if (LayoutResult r =
            table(GameCode::site("classPalettes"), ColourSlot::ClassCount, PrgAddress::ScreenBank,
                  [](int i) { return ColourSlot::classPalette(i).index(); });
        !r)
        return r;
    // A CPU address below $C000 is another byte here than in the screen's bank, so a class's two
    // slots can get one offset only when both reads name the fixed bank.
    if (LayoutResult r =
            table(GameCode::site("battlePalettes"), ColourSlot::ClassCount, PrgAddress::BattleBank,
                  [](int i) { return ColourSlot::battlePalette(i).index(); });
        !r)
        return r;
    // Colour 0 of palettes 1-3 is copied too but never shown: no slot.
    if (LayoutResult r = table(GameCode::site("spritePalettes"), 16, -1,
                               [](int i) {
                                   if (i == 0)
                                       return ColourSlot::backdrop().index();
                                   // For i = 6 this is colour 2 of palette 1; for 4, 8 and 12 the
                                   // -1 makes the loop in `table` skip the byte.
                                   return i % 4 == 0 ? -1 : ColourSlot::spriteColour(i / 4, i % 4).index();
                               });
        !r)
        return r;
    // These three colours are immediates, so the slot's place is the operand itself and no address
    // is followed.
    read.m_offsets[std::size_t(ColourSlot::boxGrey().index())] = GameCode::site("boxGrey").operandOffset();
    read.m_offsets[std::size_t(ColourSlot::boxFill().index())] =
        GameCode::site("boxFillColour").operandOffset();
    read.m_offsets[std::size_t(ColourSlot::boxWhite().index())] = GameCode::site("boxWhite").operandOffset();
    // Needs an offset in each slot by now: one left at 0 would take the header's first byte as its
    // colour.
    for (std::size_t i = 0; i < read.m_offsets.size(); ++i)
        read.m_values[i] = rom[std::size_t(read.m_offsets[i])];
    read.m_ok = true;
    colours = read;
    return LayoutResult::success();
}

} // namespace corvane
