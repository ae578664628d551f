#pragma once

#include "NameAlphabet.h"
#include "NameBytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A character's name between the four bytes of the table and the letters the user types or picks, against
// the letters of the ROM's name-input screen. The keys are those the US game's letters stand for (its text
// codes: digits from $80, capitals from $8A, small letters from $A4, then ' , . - ... ! ? and the blank
// $FF); a key counts only where the ROM's alphabet holds its code, and a hack's letters that no key stands
// for can still be picked. A name whose bytes are not all letters of the alphabet is shown as well as it
// can be and is not for editing, so that its bytes are never made again from what is shown.
class NameEncoding
{
public:
    // The letters of a name in order, at most four; the name's bytes are these, then blanks.
    using Letters = std::vector<std::uint8_t>;

    // Shown for a letter no key stands for.
    static constexpr char32_t NoKey = U'\u25A1';
    static constexpr char32_t Ellipsis = U'\u2026';

    // Without an alphabet nothing can be typed or picked, and every name is only shown.
    NameEncoding() = default;
    explicit NameEncoding(const NameAlphabet& alphabet);

    bool canEdit() const { return m_canEdit; }
    // The text code the key stands for in the US game, whatever the ROM's alphabet holds.
    static std::optional<std::uint8_t> codeOfKey(char32_t key);
    // The key that stands for the code, or 0.
    static char32_t keyOfCode(std::uint8_t code);
    // Whether the code is a letter of the ROM's alphabet.
    bool accepts(std::uint8_t code) const { return m_canEdit && m_accepted[code]; }

    struct Shown
    {
        Letters letters;     // the name's bytes without the blanks at its end
        std::u32string text; // one character for each letter
        bool editable = false;
        // For a name that is not: what keeps it from being edited, as the end of a sentence.
        std::string why;
    };
    Shown show(const NameBytes& name) const;
    // The text shown for a name's letters.
    static std::u32string textOf(const Letters& letters);
    static NameBytes bytesOf(const Letters& letters);

    // An edit: the name's new letters, where the cursor goes, and what was refused.
    struct Edit
    {
        Letters letters;
        std::size_t cursor = 0;
        std::u32string notLetters; // characters that stand for no letter of the alphabet
        std::u32string beyondFour; // letters past the fourth
    };
    // Letters [from, to) replaced by those `text` stands for, as many as four letters leave room for. Two
    // dots are the ellipsis where the alphabet holds it, also when the first of them is the letter before.
    Edit type(const Letters& letters, std::size_t from, std::size_t to, std::u32string_view text) const;
    // The same with codes picked from the alphabet.
    Edit pick(const Letters& letters, std::size_t from, std::size_t to, const Letters& codes) const;

private:
    std::array<bool, 256> m_accepted{};
    bool m_canEdit = false;
};

} // namespace corvane
