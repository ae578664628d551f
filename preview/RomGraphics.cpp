#include "RomGraphics.h"

#include "HexDigits.h"
#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int BankOfScreen = 0x0E; // the bank switched in while the screen's own code runs

std::int64_t bank0E(int cpu)
{
    return PrgAddress::fileOffset(BankOfScreen, cpu);
}

std::int64_t fixed(int cpu)
{
    return PrgAddress::fixed(cpu);
}

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> rom) : m_rom(rom) {}

    std::uint8_t at(std::int64_t offset) const { return m_rom[std::size_t(offset)]; }
    int word(std::int64_t offset) const { return at(offset) | at(offset + 1) << 8; }

    // The file offset of `length` bytes at `cpu`, seen through bank `bank` (or the fixed bank), when they
    // all lie in that window; -1 otherwise.
    static std::int64_t resolve(int cpu, int length, int bank)
    {
        if (PrgAddress::inWindow(PrgAddress::FixedBank, cpu) &&
            PrgAddress::inWindow(PrgAddress::FixedBank, cpu + length - 1))
            return PrgAddress::fixed(cpu);
        if (bank >= 0 && PrgAddress::inWindow(bank, cpu) && PrgAddress::inWindow(bank, cpu + length - 1))
            return PrgAddress::fileOffset(bank, cpu);
        return -1;
    }

    template <std::size_t N>
    void copy(std::int64_t offset, std::array<std::uint8_t, N>& to, std::size_t at = 0,
              std::size_t length = N) const
    {
        std::copy_n(m_rom.begin() + offset, length, to.begin() + at);
    }

private:
    std::span<const std::uint8_t> m_rom;
};

std::string cpuText(int cpu)
{
    return "$" + hexDigits(std::uint64_t(cpu & 0xFFFF), 4);
}

} // namespace

LayoutResult RomGraphics::extract(std::span<const std::uint8_t> rom, RomGraphics& graphics)
{
    if (rom.size() < std::size_t(PrgAddress::ImageSize))
        return LayoutResult::failure("The file is too short to hold the game's 16 program banks.");
    const Reader r(rom);
    RomGraphics g;
    auto unreachable = [&](const char* what, int cpu) {
        return LayoutResult::failure(std::string("The game reads ") + what + " from " + cpuText(cpu) +
                                     ", outside the part of the program the preview can follow.");
    };

    // Pattern tables. The menu font and box pieces and the battle sprites are copied by code whose bank
    // and page operands say where from; 256-byte pages are copied whole.
    const int menuBank = r.at(fixed(0xE98F));
    const int menuCpu = r.at(fixed(0xE994)) << 8;
    const std::int64_t menu = Reader::resolve(menuCpu, 0x800, menuBank <= 0x0E ? menuBank : -2);
    if (menuBank > 0x0E || menu < 0 || menuCpu < 0x8000 || menuCpu >= 0xC000)
        return unreachable("the menu graphics", menuCpu);
    r.copy(menu, g.chr, 0x0800, 0x800);
    const int spriteBank = r.at(fixed(0xEABA));
    const int classCpu = r.at(fixed(0xEACC)) << 8;
    const int objectCpu = r.at(fixed(0xEAD9)) << 8;
    const bool spriteBankOk = spriteBank <= 0x0E;
    const std::int64_t classes = Reader::resolve(classCpu, 0xC00, spriteBankOk ? spriteBank : -2);
    const std::int64_t objects = Reader::resolve(objectCpu, 0x400, spriteBankOk ? spriteBank : -2);
    if (!spriteBankOk || classes < 0 || classCpu >= 0xC000)
        return unreachable("the class sprites", classCpu);
    if (objects < 0 || objectCpu >= 0xC000)
        return unreachable("the cursor's graphics", objectCpu);
    r.copy(classes, g.chr, 0x1000, 0xC00);
    r.copy(objects, g.chr, 0x1C00, 0x400);
    // The orb graphics, reachable only through stray text bytes.
    r.copy(PrgAddress::fileOffset(0x0D, 0xB600), g.chr, 0x0600, 0x200);
    // Tiles $00-$11 are the battle backdrop of a map tile the game has not set yet on this path; backdrop
    // 0's is the one the screen shows in every unmodified game, where all sixteen begin alike.
    auto backdrop = [](int n) {
        return n < 8 ? PrgAddress::fileOffset(0x07, 0x8000 + n * 0x800)
                     : PrgAddress::fileOffset(0x08, 0x8000 + (n - 8) * 0x800);
    };
    const std::int64_t shown = backdrop(r.at(PrgAddress::fileOffset(0x00, 0xB300)) & 15);
    r.copy(shown, g.chr, 0x0000, 0x120);
    for (int n = 0; n < 16 && !g.backdropsDiffer; ++n)
        g.backdropsDiffer =
            !std::equal(rom.begin() + shown, rom.begin() + shown + 16, rom.begin() + backdrop(n));
    for (int t = 0x12; t < 0x60; ++t)
        g.bgTileUnknown[std::size_t(t)] = true;
    for (std::size_t t = 0; t < 256; ++t)
        g.bgTileInked[t] =
            std::any_of(g.chr.begin() + std::ptrdiff_t(16 * t), g.chr.begin() + std::ptrdiff_t(16 * t + 16),
                        [](std::uint8_t b) { return b != 0; });

    // Palette RAM: the battle sprite palettes (their first colour is written last to the backdrop's
    // entry, as palette RAM mirrors it), the blue border palette as background palette 3, and palette 0
    // made from it with a colour of its own. Palettes 1 and 2 are whatever earlier screens left.
    const int spritePalettes = r.word(fixed(0xEB9C));
    const std::int64_t sprites = Reader::resolve(spritePalettes, 16, -1);
    if (sprites < 0)
        return unreachable("the sprite palettes", spritePalettes);
    std::array<std::uint8_t, 32> cur{};
    std::array<bool, 32> curUnknown{};
    r.copy(sprites, cur, 0x10, 16);
    cur[0x0D] = r.at(fixed(0xEB38));
    cur[0x0E] = r.at(fixed(0xEB2A));
    cur[0x0F] = r.at(fixed(0xEB3D));
    cur[0x01] = cur[0x0D];
    cur[0x02] = r.at(bank0E(0x9C6E));
    cur[0x03] = cur[0x0F];
    for (int i = 4; i < 12; ++i)
        curUnknown[std::size_t(i)] = true;
    for (int i = 0; i < 32; ++i) {
        const int to = (i & 0x13) == 0x10 ? i - 0x10 : i;
        g.palette[std::size_t(to)] = cur[std::size_t(i)] & 0x3F;
        g.paletteUnknown[std::size_t(to)] = curUnknown[std::size_t(i)];
    }

    g.fillTile = r.at(bank0E(0x9C10));
    g.attributeFill = r.at(bank0E(0x9C26));
    g.boxSize = r.at(bank0E(0x9EB0));
    const std::array<int, 9> boxOperands = {0xE10F, 0xE114, 0xE11C, 0xE0B8, 0xE0BD,
                                            0xE0C5, 0xE0EA, 0xE0EF, 0xE0F7};
    for (std::size_t i = 0; i < boxOperands.size(); ++i)
        g.boxTiles[i] = r.at(fixed(boxOperands[i]));
    g.titleItemBase = r.at(bank0E(0x9EDB));
    g.titleControlCode = r.at(bank0E(0x9EDF));

    // The cursor table's address is built from two immediates; the table is read while the screen's
    // bank is switched in.
    g.cursorBase = r.at(fixed(0xEC9E));
    const int cursorCpu = r.at(fixed(0xEC96)) | r.at(fixed(0xEC9A)) << 8;
    const std::int64_t cursor = Reader::resolve(cursorCpu, 8, BankOfScreen);
    if (cursor < 0)
        return unreachable("the cursor table", cursorCpu);
    r.copy(cursor, g.cursorTable);
    const int attributesCpu = r.word(bank0E(0x9F6E));
    const std::int64_t attributes = Reader::resolve(attributesCpu, 256, BankOfScreen);
    if (attributes < 0)
        return unreachable("the classes' sprite palettes", attributesCpu);
    r.copy(attributes, g.classAttribute);

    const int firstCpu = r.word(fixed(0xDE6B));
    const int secondCpu = r.word(fixed(0xDE71));
    const std::int64_t first = Reader::resolve(firstCpu, 96, -1);
    const std::int64_t second = Reader::resolve(secondCpu, 96, -1);
    if (first < 0)
        return unreachable("the first table of text pairs", firstCpu);
    if (second < 0)
        return unreachable("the second table of text pairs", secondCpu);
    r.copy(first, g.pairFirst);
    r.copy(second, g.pairSecond);

    // Item names: a bank switched in for them, and two pointer tables in it, for items below $80 and the
    // page after it for the others (the code names the latter).
    const int itemBank = r.at(fixed(0xDFFD));
    g.itemPointersHigh = r.word(fixed(0xE014));
    g.itemPointersLow = g.itemPointersHigh - 0x100;
    if (itemBank > 0x0E)
        return unreachable("the item names", 0x8000);
    if (!PrgAddress::inWindow(itemBank, g.itemPointersLow) ||
        !PrgAddress::inWindow(itemBank, g.itemPointersHigh + 0xFF))
        return unreachable("the item names' pointers", g.itemPointersHigh);
    const std::int64_t bankStart = PrgAddress::fileOffset(itemBank, 0x8000);
    g.itemBank.assign(rom.begin() + bankStart, rom.begin() + bankStart + PrgAddress::BankSize);
    graphics = std::move(g);
    return LayoutResult::success();
}

} // namespace corvane
