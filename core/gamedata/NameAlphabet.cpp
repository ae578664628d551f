/*
 * Finds the letters of the name-input screen by following the addresses inside the game's own
 * code, and refuses the ROM at the first thing laid out differently. Each check makes the next one
 * possible: the file's size, the code sites, the addresses in their operands, the row starts, the
 * grid of letters and last the title line. The address is stored only at the very end, and that is
 * what makes the alphabet count as read.
 */
#include "NameAlphabet.h"

#include "GameCode.h"
#include "HexDigits.h"
#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr std::uint8_t Spacer = 0xFF;
constexpr std::uint8_t RowEnd = 0x01; // a double line break
constexpr std::uint8_t TextEnd = 0x00;
// Codes below this are control codes or pairs of letters; a letter of the screen draws one tile.
constexpr std::uint8_t FirstTileCode = 0x7A;
// The title line is a line of the screen; anything longer has lost its end.
constexpr int LongestTitleLine = 64;

// Where the code, running with the screen's bank switched in, reads CPU address `cpu`; -1 outside the
// program.
std::int64_t fileOffsetOf(int cpu)
{
    if (PrgAddress::inWindow(PrgAddress::FixedBank, cpu))
        return PrgAddress::fixed(cpu);
    if (PrgAddress::inWindow(PrgAddress::ScreenBank, cpu))
        return PrgAddress::fileOffset(PrgAddress::ScreenBank, cpu);
    return -1;
}

// The file offset of `length` bytes at `cpu` when they all lie in one window; -1 otherwise.
std::int64_t spanAt(int cpu, int length)
{
    // Only the two ends are translated: the last byte must lie length - 1 bytes after the first in
    // the file. An unmapped last byte gives -1 and fails that test too, since first is then at
    // least 0.
    const std::int64_t first = fileOffsetOf(cpu);
    const std::int64_t last = fileOffsetOf(cpu + length - 1);
    return first >= 0 && last == first + length - 1 ? first : -1;
}

const char* const CannotTell = ", so Corvane cannot tell which letters this ROM's names are made of.";

} // namespace

bool NameAlphabet::holds(std::uint8_t code) const
{
    // Without ok() an alphabet not read would seem to hold code $00, because its letters are all
    // zero.
    return ok() && std::find(m_letters.begin(), m_letters.end(), code) != m_letters.end();
}

LayoutResult NameAlphabet::read(std::span<const std::uint8_t> rom, NameAlphabet& alphabet)
{
    // Cleared before any check, so that a caller's earlier letters never outlive a failed read.
    // The lambda clears again because the letters and the title line are stored while the checks
    // still run.
    alphabet = NameAlphabet();
    auto refuse = [&](std::string sentence) {
        alphabet = NameAlphabet();
        return LayoutResult::failure(std::move(sentence));
    };
    // Must come first: the reads below index the span without a bounds check.
    if (rom.size() < std::size_t(PrgAddress::ImageSize))
        return refuse("The file is too short to hold the game's 16 program banks" + std::string(CannotTell));
    auto at = [&](std::int64_t offset) { return rom[std::size_t(offset)]; };

    // The operands mean addresses only once the instructions around them match, so all the sites
    // are checked before one is read.
    for (const CodeSite& site : GameCode::nameInputSites())
        if (std::string mismatch = site.mismatchIn(rom); !mismatch.empty())
            return refuse(mismatch + CannotTell);
    auto operand = [&](const CodeSite& site) { return site.operandOffset(); };
    constexpr const CodeSite& takenSite = GameCode::site("nameLetterTaken");
    // The operand holds its low byte first: $34 $12 makes $1234.
    const int taken = at(operand(takenSite)) | at(operand(takenSite) + 1) << 8;
    // Here the address is split over two instructions, each with one byte of it as its operand.
    const int drawn =
        at(operand(GameCode::site("nameLettersLow"))) | at(operand(GameCode::site("nameLettersHigh"))) << 8;
    if (taken != drawn)
        return refuse("The name-input screen draws its letters from " + hexWord(drawn) +
                      " but takes the one chosen from " + hexWord(taken) + CannotTell);

    // The letter under the cursor is the (row start + column)-th; the rows drawn hold ten each.
    constexpr const CodeSite& rowSite = GameCode::site("nameRowStarts");
    const int rowsCpu = at(operand(rowSite)) | at(operand(rowSite) + 1) << 8;
    const std::int64_t rows = spanAt(rowsCpu, Rows);
    if (rows < 0)
        return refuse("The name-input screen reads where its rows start from " + hexWord(rowsCpu) +
                      ", outside the part of the program Corvane can follow.");
    // Row r must start at letter 10 * r, so the third row's byte must be 20. The grid loop below
    // counts on this when it works out the cells without looking at the row starts again.
    for (int r = 0; r < Rows; ++r)
        if (at(rows + r) != r * Columns)
            return refuse("The name-input screen takes row " + std::to_string(r + 1) +
                          "'s letters from letter " + std::to_string(at(rows + r) + 1) +
                          " on, where it draws "
                          "letter " +
                          std::to_string(r * Columns + 1) +
                          ", so the letter taken would not be "
                          "the one shown.");

    // Each letter and the byte after it, row by row, then one more line break.
    constexpr int GridBytes = LetterCount * 2 + 1;
    // 70 letters with a byte after each and one closing break: 141 bytes, which must be contiguous
    // in the file.
    const std::int64_t grid = spanAt(taken, GridBytes);
    if (grid < 0)
        return refuse("The name-input screen's letters lie at " + hexWord(taken) +
                      ", outside the part of the program Corvane can follow.");
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            // Two bytes a cell: r = 2, c = 3 is letter 23, so it lies at grid + 46 and the byte
            // after it at grid + 47.
            const std::int64_t cell = grid + 2 * (r * Columns + c);
            const std::string place = "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1);
            const std::uint8_t letter = at(cell);
            if (letter < FirstTileCode)
                return refuse("The name-input screen's letter at " + place + " is the code " +
                              hexByte(letter) + ", which the game draws as no single letter" + CannotTell);
            const std::uint8_t after = at(cell + 1);
            // Columns 0 to 8 want the blank, column 9 the line break.
            const std::uint8_t wanted = c + 1 < Columns ? Spacer : RowEnd;
            if (after != wanted)
                return refuse("The name-input screen's letter at " + place + " is followed by " +
                              hexByte(after) + " where the US game has " + hexByte(wanted) + CannotTell);
            alphabet.m_letters[std::size_t(r * Columns + c)] = letter;
        }
    // The last letter's own break is at grid + 139; this is the extra one, at grid + 140.
    if (at(grid + GridBytes - 1) != RowEnd)
        return refuse("The name-input screen's letters are followed by " + hexByte(at(grid + GridBytes - 1)) +
                      " where the US game has " + hexByte(RowEnd) + CannotTell);
    const int titleCpu = taken + GridBytes;
    for (int i = 0;; ++i) {
        const std::int64_t offset = fileOffsetOf(titleCpu + i);
        // Each byte must follow the grid without a gap in the file. The limit is tested before the
        // byte is read, so the end code must be among the first 64 bytes and the line holds at
        // most 63.
        if (i == LongestTitleLine || offset < 0 || offset != grid + GridBytes + i)
            return refuse("The line under the name-input screen's letters has no end" +
                          std::string(CannotTell));
        if (at(offset) == TextEnd)
            break;
        alphabet.m_titleLine.push_back(at(offset));
    }
    // Set last, since ok() tests for an address other than 0: a read that stops earlier leaves an
    // alphabet that is not ok.
    alphabet.m_address = taken;
    return LayoutResult::success();
}

} // namespace corvane
