/*
 * Finds out which letters a ROM's name-input screen offers, by checking that the program holds the
 * instructions that draw and take them and then following their operands to the letters. The
 * checks in read() build on each other: the image's size, the sites of codeSites(), the agreement
 * of the two letter addresses, the row starts, the grid, and last the line under it. The first
 * check that fails ends the read with a sentence for the user and no letters. CPU addresses become
 * file offsets through fileOffsetOf() and spanAt(), which give -1 for what the screen's code
 * cannot reach.
 */
#include "NameAlphabet.h"

#include "HexText.h"
#include "PrgAddress.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int BankOfScreen = 0x0E; // the name-input screen's code and letters
constexpr std::uint8_t Spacer = 0xFF;
constexpr std::uint8_t RowEnd = 0x01; // a double line break
constexpr std::uint8_t TextEnd = 0x00;
// Codes below this are control codes or pairs of letters; a letter of the screen draws one tile.
constexpr std::uint8_t FirstTileCode = 0x7A;
// The title line is a line of the screen; anything longer has lost its end.
constexpr int LongestTitleLine = 64;

// Indices into codeSites(): the enumerators must stand in the order of that list, or read() takes
// its operands from the wrong instructions.
enum Site
{
    RowStarts,
    LetterIndex,
    LetterTaken,
    DrawnLow,
    DrawnLowStored,
    DrawnHigh,
    DrawnHighStored,
};

// Where the code, running with the screen's bank switched in, reads CPU address `cpu`; -1 outside the
// program.
std::int64_t fileOffsetOf(int cpu)
{
    if (PrgAddress::inWindow(PrgAddress::FixedBank, cpu))
        return PrgAddress::fixed(cpu);
    if (PrgAddress::inWindow(BankOfScreen, cpu))
        return PrgAddress::fileOffset(BankOfScreen, cpu);
    return -1;
}

// The file offset of `length` bytes at `cpu` when they all lie in one window; -1 otherwise.
std::int64_t spanAt(int cpu, int length)
{
    // Offsets run in step with addresses inside a window, so the two ends are enough to check; an
    // end outside gives -1, which cannot equal first + length - 1.
    const std::int64_t first = fileOffsetOf(cpu);
    const std::int64_t last = fileOffsetOf(cpu + length - 1);
    return first >= 0 && last == first + length - 1 ? first : -1;
}

const char* const CannotTell = ", so Corvane cannot tell which letters this ROM's names are made of.";

} // namespace

const std::vector<NameAlphabet::CodeSite>& NameAlphabet::codeSites()
{
    // LDA abs,X and LDA #, then CLC, ADC zp, ASL A, TAX, and STA zp into the text pointer ($3E, $3F).
    constexpr std::uint8_t LdaAbsX = 0xBD, LdaImm = 0xA9, StaZp = 0x85;
    // Operands that read() follows are left out of the compared bytes, so a ROM that keeps its
    // letters elsewhere still passes. Operands that must not change are in: the two STA zp prove
    // that the loaded halves become the text pointer. The ASL A of the letter index doubles the
    // letter's number, which fits a grid of two bytes per letter.
    static const std::vector<CodeSite> sites = {
        {"name input: row starts",
         BankOfScreen,
         0x9DF6,
         {LdaAbsX},
         "the first letter of each row of the name-input screen"},
        {"name input: letter index",
         BankOfScreen,
         0x9DF9,
         {0x18, 0x65, 0x64, 0x0A, 0xAA},
         "the place of the letter under the name-input screen's cursor"},
        {"name input: letter taken",
         BankOfScreen,
         0x9E06,
         {LdaAbsX},
         "the letter a press of A takes on the name-input screen"},
        {"name input: letters drawn, low",
         BankOfScreen,
         0x9FF1,
         {LdaImm},
         "the address of the letters the name-input screen draws"},
        {"name input: letters drawn, low stored",
         BankOfScreen,
         0x9FF3,
         {StaZp, 0x3E},
         "the text the name-input screen draws"},
        {"name input: letters drawn, high",
         BankOfScreen,
         0x9FF5,
         {LdaImm},
         "the address of the letters the name-input screen draws"},
        {"name input: letters drawn, high stored",
         BankOfScreen,
         0x9FF7,
         {StaZp, 0x3F},
         "the text the name-input screen draws"},
    };
    return sites;
}

bool NameAlphabet::holds(std::uint8_t code) const
{
    // A refused read leaves no usable letters, so ok() is asked before they are searched.
    return ok() && std::find(m_letters.begin(), m_letters.end(), code) != m_letters.end();
}

NameAlphabet NameAlphabet::read(std::span<const std::uint8_t> rom)
{
    NameAlphabet alphabet;
    // Clears what was collected so far, so that a grid refused half-way does not hand out its
    // first rows.
    auto refuse = [&](std::string sentence) {
        alphabet.m_refusal = std::move(sentence);
        alphabet.m_letters = {};
        alphabet.m_titleLine.clear();
        return alphabet;
    };
    // Must come first: at() and the offsets of the sites below are not checked against the size
    // again.
    if (rom.size() < std::size_t(PrgAddress::ImageSize))
        return refuse("The file is too short to hold the game's 16 program banks" + std::string(CannotTell));
    auto at = [&](std::int64_t offset) { return rom[std::size_t(offset)]; };

    const std::vector<CodeSite>& sites = codeSites();
    for (const CodeSite& site : sites) {
        const std::int64_t offset = PrgAddress::fileOffset(site.bank, site.cpu);
        const auto found = rom.subspan(std::size_t(offset), site.bytes.size());
        if (!std::equal(found.begin(), found.end(), site.bytes.begin()))
            return refuse("The code at " + fileOffsetText(offset) + " (" + site.what + ") holds " +
                          hexBytesText(found) + " where the US game has " + hexBytesText(site.bytes) +
                          CannotTell);
    }
    // The operand follows the one-byte opcode, low byte first: BD 11 A0 reads as 0x11 | 0xA0 << 8
    // = $A011.
    auto operandOf = [&](Site site) { return PrgAddress::fileOffset(sites[site].bank, sites[site].cpu) + 1; };
    const int taken = at(operandOf(LetterTaken)) | at(operandOf(LetterTaken) + 1) << 8;
    // The drawing code loads the address in two halves with LDA #, so low and high come from two
    // sites.
    const int drawn = at(operandOf(DrawnLow)) | at(operandOf(DrawnHigh)) << 8;
    if (taken != drawn)
        return refuse("The name-input screen draws its letters from " + cpuAddressText(drawn) +
                      " but takes the one chosen from " + cpuAddressText(taken) + CannotTell);

    // The letter under the cursor is the (row start + column)-th; the rows drawn hold ten each.
    const int rowsCpu = at(operandOf(RowStarts)) | at(operandOf(RowStarts) + 1) << 8;
    const std::int64_t rows = spanAt(rowsCpu, Rows);
    if (rows < 0)
        return refuse("The name-input screen reads where its rows start from " + cpuAddressText(rowsCpu) +
                      ", outside the part of the program Corvane can follow.");
    // Row starts count letters, not bytes: with ten columns the third row has to start at 20.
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
    const std::int64_t grid = spanAt(taken, GridBytes);
    if (grid < 0)
        return refuse("The name-input screen's letters lie at " + cpuAddressText(taken) +
                      ", outside the part of the program Corvane can follow.");
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            // Two bytes per letter: row 2, column 3 is r = 1, c = 2, letter number 12, so it lies
            // 24 bytes into the grid.
            const std::int64_t cell = grid + 2 * (r * Columns + c);
            const std::string place = "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1);
            const std::uint8_t letter = at(cell);
            if (letter < FirstTileCode)
                return refuse("The name-input screen's letter at " + place + " is the code " +
                              hexByteText(letter) + ", which the game draws as no single letter" +
                              CannotTell);
            const std::uint8_t after = at(cell + 1);
            // The last letter of a row is followed by the line break instead of the spacer; other
            // bytes would mean that the rows are not laid out as the indexing here assumes.
            const std::uint8_t wanted = c + 1 < Columns ? Spacer : RowEnd;
            if (after != wanted)
                return refuse("The name-input screen's letter at " + place + " is followed by " +
                              hexByteText(after) + " where the US game has " + hexByteText(wanted) +
                              CannotTell);
            alphabet.m_letters[std::size_t(r * Columns + c)] = letter;
        }
    if (at(grid + GridBytes - 1) != RowEnd)
        return refuse("The name-input screen's letters are followed by " +
                      hexByteText(at(grid + GridBytes - 1)) + " where the US game has " +
                      hexByteText(RowEnd) + CannotTell);
    const int titleCpu = taken + GridBytes;
    // The limit is tested before the byte is read, so the end byte must come at i = 63 or earlier,
    // after at most 63 codes. The comparison with the grid's offset keeps the line in one unbroken
    // stretch of the file.
    for (int i = 0;; ++i) {
        const std::int64_t offset = fileOffsetOf(titleCpu + i);
        if (i == LongestTitleLine || offset < 0 || offset != grid + GridBytes + i)
            return refuse("The line under the name-input screen's letters has no end" +
                          std::string(CannotTell));
        if (at(offset) == TextEnd)
            break;
        alphabet.m_titleLine.push_back(at(offset));
    }
    // Reached only after every check has passed; no other path clears the refusal.
    alphabet.m_address = taken;
    alphabet.m_refusal.clear();
    return alphabet;
}

} // namespace corvane
