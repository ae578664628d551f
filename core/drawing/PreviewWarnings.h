#pragma once

#include "CharacterSelectTable.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// What the game will do to the screen that the user should hear of, gathered while drawing and told in
// one line a kind: a kind is one thing happening to one group of objects (the boxes, the class titles,
// ...), and the line names every character it happened to and every value it happened with ("Class
// titles of characters 1, 2, 3 and 4 hold the control codes $03 and $04, ..."). However often a ROM makes
// the drawing meet the same thing, the lines stay as few and as short.
class PreviewWarnings
{
public:
    enum class Kind : std::uint8_t
    {
        OutsideScreen,    // value: the tile row
        ColumnPastEdge,   // value: the tile column
        BoxesTooSmall,    // value: the boxes' size; the screen as a whole
        RunsPastEdge,     // a box or a text goes on one row lower
        TextPastPageEnd,  // page: the 8-row page whose last row it ran past
        PairAtPageEnd,    // page: as above, with a pair code's second tile going to the next row
        ColourTable,      // tiles written into tile rows 30-31
        HiddenNametable,  // tiles written below tile row 31
        OutsideNametable, // writes past the nametables
        ClassByte,        // value: the class byte
        TextTooLong,
        PairPastTables, // value: the pair code
        ControlCode,    // value: the control code
        ItemsTooDeep,
        ItemPointer, // value: the item; pointer: its name pointer
        SpritePastRightEdge,
        SpritePastLine255,
        SpriteBelowLine239,
        UndefinedColours, // the screen as a whole, as are the two below
        UnknownTiles,
        BackdropsDiffer,
    };
    // The object of a kind that concerns the screen as a whole.
    static constexpr int Screen = -1;

    // Notes that `kind` happened to screen object `object` (0-19, or Screen), with `value` where the kind
    // has one, and on `page` where it depends on one.
    void add(Kind kind, int object, int value = 0, int page = 0, int pointer = 0);
    void clear()
    {
        m_entries.clear();
        m_last = 0;
    }
    bool empty() const { return m_entries.empty(); }
    // One sentence a kind, in the order each kind first happened.
    std::vector<std::string> lines() const;

private:
    struct Entry
    {
        Kind kind;
        int group;
        int page;
        std::bitset<CharacterSelectTable::RecordCount> characters;
        std::bitset<256> values;
        int pointer;
    };

    std::string line(const Entry& entry) const;

    std::vector<Entry> m_entries;
    std::size_t m_last = 0; // the entry added to last
};

} // namespace corvane
