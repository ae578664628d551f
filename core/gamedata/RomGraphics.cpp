#include "RomGraphics.h"

#include "GameCode.h"
#include "HexDigits.h"
#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

namespace {

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> rom) : m_rom(rom) {}

    std::uint8_t at(std::int64_t offset) const { return m_rom[std::size_t(offset)]; }
    int word(std::int64_t offset) const { return at(offset) | at(offset + 1) << 8; }
    // The operand of a site of the game's code: an immediate, or the address an absolute one names.
    std::uint8_t operand(const CodeSite& site) const { return at(site.operandOffset()); }
    int address(const CodeSite& site) const { return word(site.operandOffset()); }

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

LayoutResult unreachable(const char* what, int cpu)
{
    return LayoutResult::failure(std::string("The game reads ") + what + " from " + hexWord(cpu) +
                                 ", outside the part of the program the preview can follow.");
}

LayoutResult readPatternTables(const Reader& r, std::span<const std::uint8_t> rom, RomGraphics& g)
{
    // Pattern tables. The menu font and box pieces and the battle sprites are copied by code whose bank
    // and page operands say where from; 256-byte pages are copied whole.
    const int menuBank = r.operand(GameCode::site("menuGraphicsBank"));
    const int menuCpu = r.operand(GameCode::site("menuGraphicsPage")) << 8;
    const std::int64_t menu =
        Reader::resolve(menuCpu, 0x800, menuBank < PrgAddress::FixedBank ? menuBank : -2);
    if (menuBank >= PrgAddress::FixedBank || menu < 0 || menuCpu < 0x8000 || menuCpu >= 0xC000)
        return unreachable("the menu graphics", menuCpu);
    r.copy(menu, g.chr, 0x0800, 0x800);
    const int spriteBank = r.operand(GameCode::site("spriteGraphicsBank"));
    const int classCpu = r.operand(GameCode::site("classSpritesPage")) << 8;
    const int objectCpu = r.operand(GameCode::site("battleObjectsPage")) << 8;
    const bool spriteBankOk = spriteBank < PrgAddress::FixedBank;
    const std::int64_t classes = Reader::resolve(classCpu, 0xC00, spriteBankOk ? spriteBank : -2);
    const std::int64_t objects = Reader::resolve(objectCpu, 0x400, spriteBankOk ? spriteBank : -2);
    if (!spriteBankOk || classes < 0 || classCpu >= 0xC000)
        return unreachable("the class sprites", classCpu);
    if (objects < 0 || objectCpu >= 0xC000)
        return unreachable("the cursor's graphics", objectCpu);
    r.copy(classes, g.chr, 0x1000, 0xC00);
    constexpr int PoseBytes = RomGraphics::PoseBytes;
    for (int c = 0; c < RomGraphics::PoseClasses; ++c)
        if (const std::int64_t pose = Reader::resolve(classCpu + c * 0x200, PoseBytes, spriteBank); pose >= 0)
            r.copy(pose, g.classPoses, std::size_t(c * PoseBytes), PoseBytes);
    r.copy(objects, g.chr, 0x1C00, 0x400);
    // The orb graphics, reachable only through stray text bytes.
    r.copy(PrgAddress::fileOffset(PrgAddress::OrbsBank, 0xB600), g.chr, 0x0600, 0x200);
    // Tiles $00-$11 are the battle backdrop of a map tile the game has not set yet on this path; backdrop
    // 0's is the one the screen shows in every unmodified game, where all sixteen begin alike.
    auto backdrop = [](int n) {
        return PrgAddress::fileOffset(PrgAddress::BackdropsBank + n / 8, 0x8000 + (n % 8) * 0x800);
    };
    const std::int64_t shown =
        backdrop(r.at(PrgAddress::fileOffset(PrgAddress::BattleDataBank, 0xB300)) & 15);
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
    return LayoutResult::success();
}

LayoutResult readPaletteRam(const Reader& r, RomGraphics& g)
{
    // Palette RAM: the battle sprite palettes (their first colour is written last to the backdrop's
    // entry, as palette RAM mirrors it), the blue border palette as background palette 3, and palette 0
    // made from it with a colour of its own. Palettes 1 and 2 are whatever earlier screens left.
    const int spritePalettes = r.address(GameCode::site("spritePalettes"));
    const std::int64_t sprites = Reader::resolve(spritePalettes, 16, -1);
    if (sprites < 0)
        return unreachable("the sprite palettes", spritePalettes);
    std::array<std::uint8_t, 32> cur{};
    std::array<bool, 32> curUnknown{};
    r.copy(sprites, cur, 0x10, 16);
    cur[0x0D] = r.operand(GameCode::site("boxGrey"));
    cur[0x0E] = r.operand(GameCode::site("boxFillColour"));
    cur[0x0F] = r.operand(GameCode::site("boxWhite"));
    cur[0x01] = cur[0x0D];
    cur[0x02] = r.operand(GameCode::site("palette0Colour2"));
    cur[0x03] = cur[0x0F];
    for (int i = 4; i < 12; ++i)
        curUnknown[std::size_t(i)] = true;
    for (int i = 0; i < 32; ++i) {
        const int to = (i & 0x13) == 0x10 ? i - 0x10 : i;
        g.palette[std::size_t(to)] = cur[std::size_t(i)] & 0x3F;
        g.paletteUnknown[std::size_t(to)] = curUnknown[std::size_t(i)];
    }
    return LayoutResult::success();
}

// The immediates of the code that draws the boxes and the class titles.
void readDrawingOperands(const Reader& r, RomGraphics& g)
{
    g.fillTile = r.operand(GameCode::site("fillTile"));
    g.attributeFill = r.operand(GameCode::site("attributeFill"));
    g.boxSize = r.operand(GameCode::site("boxSize"));
    g.boxTiles = {r.operand(GameCode::site("boxTopLeft")),    r.operand(GameCode::site("boxTop")),
                  r.operand(GameCode::site("boxTopRight")),   r.operand(GameCode::site("boxLeft")),
                  r.operand(GameCode::site("boxFill")),       r.operand(GameCode::site("boxRight")),
                  r.operand(GameCode::site("boxBottomLeft")), r.operand(GameCode::site("boxBottom")),
                  r.operand(GameCode::site("boxBottomRight"))};
    g.titleItemBase = r.operand(GameCode::site("titleItemBase"));
    g.titleControlCode = r.operand(GameCode::site("titleControlCode"));
}

LayoutResult readSpriteTables(const Reader& r, RomGraphics& g)
{
    // The cursor table's address is built from two immediates; the table is read while the screen's
    // bank is switched in.
    g.cursorBase = r.operand(GameCode::site("cursorBase"));
    const int cursorCpu =
        r.operand(GameCode::site("cursorTableLow")) | r.operand(GameCode::site("cursorTableHigh")) << 8;
    const std::int64_t cursor = Reader::resolve(cursorCpu, 8, PrgAddress::ScreenBank);
    if (cursor < 0)
        return unreachable("the cursor table", cursorCpu);
    r.copy(cursor, g.cursorTable);
    const int attributesCpu = r.address(GameCode::site("classPalettes"));
    const std::int64_t attributes = Reader::resolve(attributesCpu, 256, PrgAddress::ScreenBank);
    if (attributes < 0)
        return unreachable("the classes' sprite palettes", attributesCpu);
    r.copy(attributes, g.classAttribute);
    return LayoutResult::success();
}

// The text pairs and the item names, which the class titles are drawn from.
LayoutResult readTextTables(const Reader& r, std::span<const std::uint8_t> rom, RomGraphics& g)
{
    const int firstCpu = r.address(GameCode::site("pairFirst"));
    const int secondCpu = r.address(GameCode::site("pairSecond"));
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
    const int itemBank = r.operand(GameCode::site("itemBank"));
    g.itemPointersHigh = r.address(GameCode::site("itemPointers"));
    g.itemPointersLow = g.itemPointersHigh - 0x100;
    if (itemBank >= PrgAddress::FixedBank)
        return unreachable("the item names", 0x8000);
    if (!PrgAddress::inWindow(itemBank, g.itemPointersLow) ||
        !PrgAddress::inWindow(itemBank, g.itemPointersHigh + 0xFF))
        return unreachable("the item names' pointers", g.itemPointersHigh);
    const std::int64_t bankStart = PrgAddress::fileOffset(itemBank, 0x8000);
    g.itemBank.assign(rom.begin() + bankStart, rom.begin() + bankStart + PrgAddress::BankSize);
    return LayoutResult::success();
}

} // namespace

LayoutResult RomGraphics::extract(std::span<const std::uint8_t> rom, RomGraphics& graphics)
{
    if (rom.size() < std::size_t(PrgAddress::ImageSize))
        return LayoutResult::failure("The file is too short to hold the game's 16 program banks.");
    const Reader r(rom);
    RomGraphics g;
    if (LayoutResult read = readPatternTables(r, rom, g); !read)
        return read;
    if (LayoutResult read = readPaletteRam(r, g); !read)
        return read;
    readDrawingOperands(r, g);
    if (LayoutResult read = readSpriteTables(r, g); !read)
        return read;
    if (LayoutResult read = readTextTables(r, rom, g); !read)
        return read;
    graphics = std::move(g);
    return LayoutResult::success();
}

} // namespace corvane
