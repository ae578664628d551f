#pragma once

#include "CodeSite.h"

#include <span>
#include <string_view>

namespace corvane {

// The sites of the game's code the preview reads, one line each: recognition checks every opcode (and
// every fixed operand), the graphics are taken out through the operands, and the sample ROM plants the
// opcodes from here. The name-input screen's sites are a group of their own: only name editing checks
// them, so a hack that changed that screen keeps its preview. A site is named in the code by
// `site("name")`, checked when compiling. Colour editing reads five sites of the screen's group and one
// of its own, in the battle's code; only colour editing checks that one.
class GameCode
{
public:
    static std::span<const CodeSite> sites() { return Sites; }
    static std::span<const CodeSite> nameInputSites() { return NameInputSites; }
    static std::span<const CodeSite> colourSites() { return ColourSites; }

    static consteval const CodeSite& site(std::string_view name)
    {
        for (const CodeSite& s : Sites)
            if (s.name == name)
                return s;
        for (const CodeSite& s : NameInputSites)
            if (s.name == name)
                return s;
        for (const CodeSite& s : ColourSites)
            if (s.name == name)
                return s;
        throw "no code site of that name"; // not a constant expression: the call does not compile
    }

private:
    static constexpr int Screen = PrgAddress::ScreenBank, Fixed = PrgAddress::FixedBank,
                         Battle = PrgAddress::BattleBank;
    static constexpr int Any = CodeSite::AnyOperand;
    static constexpr std::uint8_t Lda = CodeSite::LdaImmediate, Ldx = CodeSite::LdxImmediate,
                                  Ldy = CodeSite::LdyImmediate, Adc = CodeSite::AdcImmediate,
                                  Cmp = CodeSite::CmpImmediate, LdaX = CodeSite::LdaAbsoluteX,
                                  LdaY = CodeSite::LdaAbsoluteY, StaZp = CodeSite::StaZeroPage,
                                  Clc = CodeSite::Clc;

    // In the order they are checked: the first that does not match is the one a refusal names.
    static constexpr CodeSite Sites[] = {
        {"tableCopy", Screen, 0x9C74, LdaX, Any, "the copy of the character select table"},
        {"fillTile", Screen, 0x9C0F, Ldy, Any, "the screen's fill tile"},
        {"attributeFill", Screen, 0x9C25, Lda, Any, "the colour table's fill"},
        {"palette0Colour2", Screen, 0x9C6D, Lda, Any, "the third colour of background palette 0"},
        {"boxSize", Screen, 0x9EAF, Lda, Any, "the boxes' size"},
        {"titleItemBase", Screen, 0x9EDA, Adc, Any, "the class titles' first item"},
        {"titleControlCode", Screen, 0x9EDE, Lda, Any, "the class titles' control code"},
        {"classPalettes", Screen, 0x9F6D, LdaX, Any, "the classes' sprite palettes"},
        {"ppuControl", Screen, 0xB78E, Lda, 0x08, "the screen's PPU control value"},
        {"ppuMask", Screen, 0xB795, Lda, 0x1E, "the screen's PPU mask value"},
        {"pairCodes", Fixed, 0xDE62, Cmp, 0x7A, "the text's pair codes"},
        {"pairFirst", Fixed, 0xDE6A, LdaX, Any, "the first table of text pairs"},
        {"pairSecond", Fixed, 0xDE70, LdaX, Any, "the second table of text pairs"},
        {"itemBank", Fixed, 0xDFFC, Lda, Any, "the bank of the item names"},
        {"itemPointers", Fixed, 0xE013, LdaX, Any, "the item names' pointer table"},
        {"boxTopLeft", Fixed, 0xE10E, Lda, Any, "the box's top left tile"},
        {"boxTop", Fixed, 0xE113, Lda, Any, "the box's top tile"},
        {"boxTopRight", Fixed, 0xE11B, Lda, Any, "the box's top right tile"},
        {"boxLeft", Fixed, 0xE0B7, Lda, Any, "the box's left tile"},
        {"boxFill", Fixed, 0xE0BC, Lda, Any, "the box's fill tile"},
        {"boxRight", Fixed, 0xE0C4, Lda, Any, "the box's right tile"},
        {"boxBottomLeft", Fixed, 0xE0E9, Lda, Any, "the box's bottom left tile"},
        {"boxBottom", Fixed, 0xE0EE, Lda, Any, "the box's bottom tile"},
        {"boxBottomRight", Fixed, 0xE0F6, Lda, Any, "the box's bottom right tile"},
        {"menuGraphicsBank", Fixed, 0xE98E, Lda, Any, "the bank of the menu graphics"},
        {"menuGraphicsPage", Fixed, 0xE993, Lda, Any, "the place of the menu graphics"},
        {"spriteGraphicsBank", Fixed, 0xEAB9, Lda, Any, "the bank of the battle sprites"},
        {"classSpritesPage", Fixed, 0xEACB, Lda, Any, "the place of the class sprites"},
        {"classSpritesSize", Fixed, 0xEAD3, Ldx, 0x0C, "the size of the class sprites"},
        {"battleObjectsPage", Fixed, 0xEAD8, Lda, Any, "the place of the battle objects"},
        {"battleObjectsSize", Fixed, 0xEADC, Ldx, 0x04, "the size of the battle objects"},
        {"boxFillColour", Fixed, 0xEB29, Lda, Any, "the boxes' fill colour"},
        {"boxGrey", Fixed, 0xEB37, Lda, Any, "the boxes' grey"},
        {"boxWhite", Fixed, 0xEB3C, Lda, Any, "the boxes' white"},
        {"spritePalettes", Fixed, 0xEB9B, LdaX, Any, "the sprite palettes"},
        {"cursorTableLow", Fixed, 0xEC95, Lda, Any, "the cursor table's low byte"},
        {"cursorTableHigh", Fixed, 0xEC99, Lda, Any, "the cursor table's high byte"},
        {"cursorBase", Fixed, 0xEC9D, Lda, Any, "the cursor's first tile"},
    };

    // Where the name-input screen reads its letters: the row starts and the letters through LDA abs,X, the
    // letter's place as (row start + column at $64) * 2, and the text pointer ($3E, $3F) the screen draws
    // them from. In the order they are checked.
    static constexpr CodeSite NameInputSites[] = {
        {"nameRowStarts", Screen, 0x9DF6, LdaX, Any, "the first letter of each row of the name-input screen"},
        {"nameLetterIndex",
         Screen,
         0x9DF9,
         Clc,
         Any,
         "the place of the letter under the name-input screen's cursor",
         {0x65, 0x64, 0x0A, 0xAA},
         4},
        {"nameLetterTaken", Screen, 0x9E06, LdaX, Any,
         "the letter a press of A takes on the name-input screen"},
        {"nameLettersLow", Screen, 0x9FF1, Lda, Any,
         "the address of the letters the name-input screen draws"},
        {"nameLettersLowStored", Screen, 0x9FF3, StaZp, 0x3E, "the text the name-input screen draws"},
        {"nameLettersHigh", Screen, 0x9FF5, Lda, Any,
         "the address of the letters the name-input screen draws"},
        {"nameLettersHighStored", Screen, 0x9FF7, StaZp, 0x3F, "the text the name-input screen draws"},
    };

    // Where a battle looks up the sprite palette of each character's class: a table of its own, apart
    // from the one this screen and the menus read (classPalettes).
    static constexpr CodeSite ColourSites[] = {
        {"battlePalettes", Battle, 0xAD0A, LdaY, Any, "the classes' sprite palettes in battle"},
    };
};

} // namespace corvane
