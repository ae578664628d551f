/*
 * Splits a line in one pass from left to right, gathering characters in `word` and moving it to
 * the list at each unquoted blank. Pieces that touch join, quoted or not: a'b c'd is the single
 * word "ab cd". A refusal returns no words at all, even when some were complete.
 */
#include "ShellWords.h"

namespace corvane {

std::optional<std::vector<std::string>> ShellWords::split(std::string_view line, std::string* refusal)
{
    const auto refuse = [refusal](const char* why) -> std::optional<std::vector<std::string>> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    std::vector<std::string> words;
    std::string word;
    // A word exists once any of it is seen, a pair of quotes too: '' is an empty word.
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before it gathers the
            // next word.
            word.clear();
            inWord = false;
        } else if (c == '\\') {
            if (i + 1 == line.size())
                return refuse("it ends in a backslash that quotes nothing");
            // A joined newline leaves inWord alone, so it neither starts a word nor ends one.
            if (line[++i] != '\n') {
                word += line[i];
                inWord = true;
            }
        } else if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string_view::npos)
                return refuse("a single quote (') is not closed");
            word.append(line.substr(i + 1, end - i - 1));
            inWord = true;
            // Stops on the closing quote; the loop's own step then passes it.
            i = end;
        } else if (c == '"') {
            inWord = true;
            for (++i;; ++i) {
                if (i == line.size())
                    return refuse("a double quote (\") is not closed");
                const char q = line[i];
                if (q == '"')
                    break;
                if (q == '\\' && i + 1 < line.size()) {
                    const char next = line[i + 1];
                    if (next == '$' || next == '`' || next == '"' || next == '\\' || next == '\n') {
                        // Steps onto the escaped character, which the loop then passes, so an
                        // escaped quote can't end the string.
                        ++i;
                        if (next != '\n')
                            word += next;
                        continue;
                    }
                }
                word += q;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace corvane
