/*
 * Converts names between the table's bytes, the letters being edited and the characters shown.
 * Which code a key stands for is fixed, while which codes may be entered depends on the alphabet
 * given to the constructor. A name goes through show() to get its letters, type() or pick() gives
 * a new set of letters without touching the old one, and bytesOf() makes the bytes again.
 */
#include "NameEncoding.h"

#include "HexDigits.h"

namespace corvane {

namespace {

constexpr std::uint8_t Dot = 0xC0;
constexpr std::uint8_t EllipsisCode = 0xC3;

// The punctuation of the US game's text, after the digits and letters.
struct Punctuation
{
    char32_t key;
    std::uint8_t code;
};
// Searched by key and by code, so each key and each code may stand here only once or the two
// directions would disagree.
constexpr Punctuation Marks[] = {
    {U'\'', 0xBE}, {U',', 0xBF}, {U'.', Dot},       {U'-', 0xC2}, {NameEncoding::Ellipsis, EllipsisCode},
    {U'!', 0xC4},  {U'?', 0xC5}, {U' ', NameBlank},
};

NameEncoding::Letters trimmed(const NameBytes& name)
{
    // Only blanks at the end go; one between letters stays. A name of blanks alone gives no
    // letters.
    NameEncoding::Letters letters(name.begin(), name.end());
    while (!letters.empty() && letters.back() == NameBlank)
        letters.pop_back();
    return letters;
}

} // namespace

NameEncoding::NameEncoding(const NameAlphabet& alphabet) : m_canEdit(alphabet.ok())
{
    // An alphabet not read still has its array of zeros, so the value stored is m_canEdit and not
    // true.
    for (std::uint8_t code : alphabet.letters())
        m_accepted[code] = m_canEdit;
}

// The three runs are consecutive in both sets, so an offset is enough: '7' gives $87, 'C' $8C and
// 'c' $A6.
std::optional<std::uint8_t> NameEncoding::codeOfKey(char32_t key)
{
    if (key >= U'0' && key <= U'9')
        return std::uint8_t(0x80 + (key - U'0'));
    if (key >= U'A' && key <= U'Z')
        return std::uint8_t(0x8A + (key - U'A'));
    if (key >= U'a' && key <= U'z')
        return std::uint8_t(0xA4 + (key - U'a'));
    for (const Punctuation& mark : Marks)
        if (mark.key == key)
            return mark.code;
    return std::nullopt;
}

// Undoes codeOfKey() with the same runs: $8C gives 'C'. The 0 for no key is what textOf() replaces
// with NoKey.
char32_t NameEncoding::keyOfCode(std::uint8_t code)
{
    if (code >= 0x80 && code <= 0x89)
        return U'0' + (code - 0x80);
    if (code >= 0x8A && code <= 0xA3)
        return U'A' + (code - 0x8A);
    if (code >= 0xA4 && code <= 0xBD)
        return U'a' + (code - 0xA4);
    for (const Punctuation& mark : Marks)
        if (mark.code == code)
            return mark.key;
    return 0;
}

std::u32string NameEncoding::textOf(const Letters& letters)
{
    std::u32string text;
    for (std::uint8_t code : letters) {
        const char32_t key = keyOfCode(code);
        // Exactly one character for each code, so a position in the text is also a position in the
        // letters.
        text += key ? key : NoKey;
    }
    return text;
}

NameBytes NameEncoding::bytesOf(const Letters& letters)
{
    // Starts from the blank name so that a short one is filled up. Letters beyond the name's size
    // are dropped.
    NameBytes name = BlankName;
    std::copy_n(letters.begin(), std::min(letters.size(), name.size()), name.begin());
    return name;
}

NameEncoding::Shown NameEncoding::show(const NameBytes& name) const
{
    Shown shown;
    shown.letters = trimmed(name);
    shown.text = textOf(shown.letters);
    // Letters and text are already filled in, so the name can still be displayed.
    if (!m_canEdit) {
        shown.why = "this ROM's name-input screen could not be read";
        return shown;
    }
    for (std::uint8_t code : shown.letters) {
        // A blank inside a name is what the game writes for every letter not given.
        if (code == NameBlank || accepts(code))
            continue;
        // The first byte that cannot be edited gives the reason. The ranges are tested upwards,
        // and $00 needs its own test before the control codes, which would include it.
        if (code == 0x00)
            shown.why = "its byte $00 ends the name there";
        else if (code < 0x1A)
            shown.why = "its byte " + hexByte(code) + " is a control code of the game's text";
        else if (code < 0x7A)
            shown.why = "its byte " + hexByte(code) + " is a code the game draws as two letters";
        else
            shown.why = "its byte " + hexByte(code) + " is no letter of this ROM's name-input screen";
        return shown;
    }
    shown.editable = true;
    return shown;
}

NameEncoding::Edit NameEncoding::type(const Letters& letters, std::size_t from, std::size_t to,
                                      std::u32string_view text) const
{
    Edit edit;
    // Needs from <= to <= letters.size(), as the iterators are not checked.
    Letters before(letters.begin(), letters.begin() + std::ptrdiff_t(from));
    const Letters after(letters.begin() + std::ptrdiff_t(to), letters.end());
    // Replacing [1, 3) of four letters keeps one on each side and leaves room for two. The min()
    // keeps the unsigned subtraction from wrapping if more than four were kept.
    std::size_t room = CharacterRecord::NameLength -
                       std::min(before.size() + after.size(), std::size_t(CharacterRecord::NameLength));
    const bool ellipsis = accepts(EllipsisCode);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t key = text[i];
        if (key == U'.' && ellipsis) {
            // The dot before the text becomes the ellipsis in its place: no room needed.
            if (i == 0 && !before.empty() && before.back() == Dot) {
                before.back() = EllipsisCode;
                continue;
            }
            // Two dots in the text take one place. Without room both are reported, and either way
            // the second is skipped.
            if (i + 1 < text.size() && text[i + 1] == U'.') {
                if (room == 0) {
                    edit.beyondFour += U"..";
                } else {
                    before.push_back(EllipsisCode);
                    --room;
                }
                ++i;
                continue;
            }
        }
        const std::optional<std::uint8_t> code = codeOfKey(key);
        // Tested before the room, so a key that is no letter is reported as such even when the
        // name is full.
        if (!code || !accepts(*code)) {
            edit.notLetters += key;
            continue;
        }
        if (room == 0) {
            edit.beyondFour += key;
            continue;
        }
        before.push_back(*code);
        --room;
    }
    // Taken before the kept tail is added, which puts the cursor right behind the new letters.
    edit.cursor = before.size();
    edit.letters = before;
    edit.letters.insert(edit.letters.end(), after.begin(), after.end());
    return edit;
}

NameEncoding::Edit NameEncoding::pick(const Letters& letters, std::size_t from, std::size_t to,
                                      const Letters& codes) const
{
    Edit edit;
    edit.letters.assign(letters.begin(), letters.begin() + std::ptrdiff_t(from));
    const Letters after(letters.begin() + std::ptrdiff_t(to), letters.end());
    for (std::uint8_t code : codes) {
        // Codes outside the alphabet are left out without a report, unlike in type(). Picked dots
        // are not joined into an ellipsis either.
        if (!accepts(code))
            continue;
        if (edit.letters.size() + after.size() >= std::size_t(CharacterRecord::NameLength)) {
            // A letter no key stands for is reported as NoKey.
            edit.beyondFour += textOf({code});
            continue;
        }
        edit.letters.push_back(code);
    }
    edit.cursor = edit.letters.size();
    edit.letters.insert(edit.letters.end(), after.begin(), after.end());
    return edit;
}

} // namespace corvane
