/*
 * Gathers what the drawing code reports about a screen and turns it into a few English sentences.
 * add() folds each report into an entry keyed by kind, object group and page, and collects
 * characters and values there as bit sets, so a repeated report changes nothing. lines() walks the
 * entries in order and hands each to line(), which builds a Wording from the sets and picks the
 * sentence by kind. The sets are read from low to high, so the numbers in a sentence come out
 * sorted, whatever order they were reported in.
 */
#include "PreviewWarnings.h"

#include "HexDigits.h"
#include "NametableDrawing.h"
#include "ScreenObject.h"

#include <algorithm>

namespace corvane {

namespace {

// At most this many values are named in a line; the rest are counted.
constexpr std::size_t NamedValues = 6;

std::string sentenceStart(std::string text)
{
    // The empty check comes first because text[0] is read next. A first character outside a to z
    // stays as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

// Has the signature valuesText takes for its formatter, so that rows, columns and class bytes
// print in decimal where codes and items go through hexByte.
std::string decimal(int value)
{
    return std::to_string(value);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

std::vector<int> valuesOf(const std::bitset<256>& values)
{
    std::vector<int> list;
    for (int v = 0; v < 256; ++v)
        if (values[std::size_t(v)])
            list.push_back(v);
    return list;
}

std::string valuesText(const std::vector<int>& values, std::string (*format)(int))
{
    std::vector<std::string> items;
    // One place is given up for the count, so the list never exceeds six items and the count is at
    // least two, which keeps "others" right. Six values are all named; seven give five names and
    // "2 others".
    const std::size_t named = values.size() > NamedValues ? NamedValues - 1 : values.size();
    for (std::size_t i = 0; i < named; ++i)
        items.push_back(format(values[i]));
    if (named < values.size())
        items.push_back(std::to_string(values.size() - named) + " others");
    return listed(items);
}

// "Box of character 4", "Class titles of characters 1, 2 and 4".
std::string subject(int group, const std::bitset<CharacterSelectTable::RecordCount>& characters)
{
    // Indexed by the group's number, so the order must follow ObjectGroup. Screen is -1 and must
    // not get here; Wording leaves the subject empty for it.
    static constexpr const char* plurals[ScreenObject::GroupCount] = {"Sprites", "Cursors", "Boxes",
                                                                      "Class titles", "Name fields"};
    std::vector<std::string> numbers;
    int only = 0;
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c)
        if (characters[std::size_t(c)]) {
            // Characters are counted from 0 in the set and from 1 in the text: bit 3 reads "4".
            numbers.push_back(std::to_string(c + 1));
            only = c;
        }
    // With a single number, `only` holds the index of that one character, and the object's own
    // name serves as the subject.
    if (numbers.size() == 1)
        return sentenceStart(ScreenObject::of(ObjectGroup(group), only).userName());
    return std::string(plurals[group]) + " of characters " + listed(numbers);
}

// Where text goes on after it ran past the end of the last row of 256-byte page `page`: that page's first
// row.
std::string pageStart(int page)
{
    // A page is 8 rows of 32 tiles, so page 2 starts at tile row 16.
    return page == 0 ? "the top left of the screen" : "the left edge of tile row " + std::to_string(8 * page);
}

// The parts every sentence of an entry is made of: what it concerns, and its verbs and pronouns in the
// number of the objects concerned.
struct Wording
{
    // Members are initialised in the order they are declared, not in the order listed here:
    // manyValues reads values, `it` reads many, and plural reads manyValues. Moving a declaration
    // above one it depends on would read an unset member.
    Wording(int group, const std::bitset<CharacterSelectTable::RecordCount>& characters,
            const std::bitset<256>& valueSet)
        : many(characters.count() > 1), values(valuesOf(valueSet)), manyValues(values.size() > 1),
          subject(group == PreviewWarnings::Screen ? std::string() : corvane::subject(group, characters)),
          it(many ? "them" : "it"), plural(manyValues ? "s" : "")
    {
    }

    // Chooses by the number of characters, while `plural` goes by the number of values: two class
    // titles with one code "hold the control code". Callers put a space before a verb that follows
    // the subject.
    std::string verb(const char* one, const char* several) const { return many ? several : one; }

    bool many;
    std::vector<int> values;
    bool manyValues;
    std::string subject;
    std::string it;
    std::string plural;
};

// Columns past the right edge go on from the left: the columns the game draws at instead.
std::string columnPastEdgeLine(const Wording& w)
{
    std::bitset<256> shown;
    // Keeps the column within the 32 of a row. Columns 33 and 65 both become 1, and the set merges
    // them, so the columns drawn at can be fewer than the columns named and need their own
    // singular or plural.
    for (int v : w.values)
        shown.set(std::size_t(v & 31));
    const std::vector<int> columns = valuesOf(shown);
    return w.subject + w.verb(" is", " are") + " at tile column" + w.plural + " " +
           valuesText(w.values, decimal) + ": the game draws " + w.it + " at column" +
           (columns.size() > 1 ? "s " : " ") + valuesText(columns, decimal) + ".";
}

// Starts with the characters rather than w.subject, since the class byte belongs to the
// character's record and not to one object on the screen.
std::string classByteLine(const Wording& w, const std::bitset<CharacterSelectTable::RecordCount>& characters)
{
    std::vector<std::string> numbers;
    for (int c = 0; c < CharacterSelectTable::RecordCount; ++c)
        if (characters[std::size_t(c)])
            numbers.push_back(std::to_string(c + 1));
    return (w.many ? "Characters " : "Character ") + listed(numbers) + w.verb(" has", " have") +
           " class byte" + w.plural + " " + valuesText(w.values, decimal) + ", which " +
           (w.manyValues ? "are" : "is") + " none of the six classes: the game draws the tiles and the " +
           (w.manyValues ? "names" : "name") + " " + (w.manyValues ? "those bytes lead" : "that byte leads") +
           " to.";
}

} // namespace

void PreviewWarnings::add(Kind kind, int object, int value, int page, int pointer)
{
    // Screen is no object number, so it is kept as its own group and no ScreenObject is made from
    // it.
    const int group = object == Screen ? Screen : int(ScreenObject(object).group());
    auto same = [&](const Entry& e) { return e.kind == kind && e.group == group && e.page == page; };
    // A text that meets a thing once mostly meets it again at once: the last kind is looked at first.
    if (m_last >= m_entries.size() || !same(m_entries[m_last])) {
        // When nothing matches, find_if gives the end, so m_last equals the size and becomes the
        // index of the entry pushed next. The pointer is stored just then; later reports to the
        // same entry do not change it.
        m_last = std::size_t(std::find_if(m_entries.begin(), m_entries.end(), same) - m_entries.begin());
        if (m_last == m_entries.size())
            m_entries.push_back({kind, group, page, {}, {}, pointer});
    }
    Entry* entry = &m_entries[m_last];
    if (object != Screen)
        entry->characters.set(std::size_t(ScreenObject(object).character()));
    // Kinds without a value set bit 0 through the default argument, so no entry has an empty set
    // and line() can call values.front(). The mask keeps the index inside the 256 bits: 256 would
    // be noted as 0.
    entry->values.set(std::size_t(value & 0xFF));
}

std::vector<std::string> PreviewWarnings::lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_entries.size());
    // A kind can give several lines, one for each group and page it was reported with.
    for (const Entry& entry : m_entries)
        lines.push_back(line(entry));
    return lines;
}

std::string PreviewWarnings::line(const Entry& e) const
{
    const Wording w(e.group, e.characters, e.values);
    const std::string& s = w.subject;
    const std::string& it = w.it;
    const std::string& plural = w.plural;
    const std::vector<int>& values = w.values;
    const auto verb = [&w](const char* one, const char* several) { return w.verb(one, several); };
    // There is no default, so a compiler that checks switches over enums can point out a Kind
    // added without a sentence.
    switch (e.kind) {
    case Kind::OutsideScreen:
        return s + verb(" is", " are") + " at tile row" + plural + " " + valuesText(values, decimal) +
               ": the game would write outside the screen, so " + verb("it is", "they are") +
               " left out here.";
    case Kind::ColumnPastEdge:
        return columnPastEdgeLine(w);
    case Kind::BoxesTooSmall:
        // The set is sorted, so front() is the smallest size reported.
        return "The boxes are " + std::to_string(values.front()) +
               " tiles wide, fewer than their two edges: the game's drawing of them is not shown.";
    case Kind::RunsPastEdge:
        return s + verb(" runs", " run") +
               " past the right edge: the game draws the rest at the left edge, one row lower.";
    case Kind::TextPastPageEnd:
        // The last row of the page: for page 1 that is row 15, and pageStart gives row 8 as the
        // place where the text goes on.
        return s + verb(" runs", " run") + " past the right edge of tile row " +
               std::to_string(8 * e.page + 7) + ": the text goes on at " + pageStart(e.page) + ".";
    case Kind::PairAtPageEnd:
        return s + verb(" ends", " end") + " tile row " + std::to_string(8 * e.page + 7) +
               " in the middle of a pair code: the game draws the pair's second tile at the start of the "
               "next "
               "row, and the text after it goes on at " +
               pageStart(e.page) + ", one column in.";
    case Kind::ColourTable:
        return s + verb(" reaches", " reach") +
               " tile rows 30-31: the game writes those tiles into the colour table, so parts of the screen "
               "change palette.";
    case Kind::HiddenNametable:
        return s + verb(" reaches", " reach") + " below tile row 31: the game writes " +
               verb("that part", "those parts") + " into the hidden nametable, where " +
               verb("it does", "they do") + " not show.";
    case Kind::OutsideNametable:
        return s + verb(" runs", " run") + " past the nametables: the game writes " +
               verb("that part", "those parts") +
               " over the graphics or palettes in video memory, which the preview leaves out.";
    case Kind::ClassByte:
        return classByteLine(w, e.characters);
    case Kind::TextTooLong:
        // The limit is read from NametableDrawing, so the sentence follows a change of it.
        return s + verb(" runs", " run") + " on for more than " +
               std::to_string(NametableDrawing::TextSteps) + " bytes without an end: the preview stops " +
               it + " there.";
    case Kind::PairPastTables:
        return s + verb(" holds", " hold") + " the pair code" + plural + " " + valuesText(values, hexByte) +
               ", past the end of the game's pair tables: the game draws two tiles of the bytes that follow "
               "them.";
    case Kind::ControlCode:
        return s + verb(" holds", " hold") + " the control code" + plural + " " +
               valuesText(values, hexByte) +
               ", which the game fills in from data of a game in progress: the preview stops " + it +
               " there.";
    case Kind::ItemsTooDeep:
        return s + verb(" names", " name") + " items inside item names more than " +
               std::to_string(NametableDrawing::TextDepth) + " deep: the preview stops " + it + " there.";
    case Kind::ItemPointer:
        // An entry holds one pointer, that of its first report, so it is named just when there is
        // a single item.
        if (!w.manyValues)
            return s + verb(" draws", " draw") + " item " + hexByte(values.front()) +
                   ", whose name pointer " + hexWord(e.pointer) +
                   " lies outside the item bank: the preview leaves the name out.";
        return s + verb(" draws", " draw") + " items " + valuesText(values, hexByte) +
               ", whose name pointers lie outside the item bank: the preview leaves those names out.";
    case Kind::SpritePastRightEdge:
        // SpriteList::place reports this from X 248 on: the second column of a 16-pixel-wide
        // object would be at 256, which wraps to 0.
        return s + verb(" runs", " run") + " past the right edge: the game draws " +
               verb("its right part", "their right parts") + " at the left edge.";
    case Kind::SpritePastLine255:
        return s + verb(" runs", " run") + " past line 255: the game draws " +
               verb("its lower part", "their lower parts") + " at the top.";
    case Kind::SpriteBelowLine239:
        return s + verb(" lies", " lie") + " partly or wholly below line 239: the game does not draw " +
               verb("that part", "those parts") + ".";
    case Kind::UndefinedColours:
        // This sentence and the two after it concern the whole screen, so they use neither subject
        // nor values.
        return "Part of the screen uses background colours the game leaves undefined (palettes 1 and 2, left "
               "over from earlier screens): the preview hatches it.";
    case Kind::UnknownTiles:
        return "Some text reaches background tiles $12-$5F, which hold the enemy graphics of whatever battle "
               "came last: the preview hatches them.";
    case Kind::BackdropsDiffer:
        return "The battle backdrops of this ROM begin with different tiles, and the game fills the screen "
               "with the first tile of one it does not choose here: the preview shows backdrop 0's.";
    }
    // Reached just for a value that is none of the enumerators; the function must still return a
    // string.
    return std::string();
}

} // namespace corvane
