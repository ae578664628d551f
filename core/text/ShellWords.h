#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A line split into words with the quoting of a POSIX shell and nothing else of it: blanks (space, tab,
// newline) part words; single quotes keep everything up to the next one; double quotes keep everything but a
// backslash before $, `, ", \ or a newline; a backslash outside quotes keeps the character after it, and one
// before a newline joins the lines. No expansion, no globbing, no comments, no operators: $, `, ~, *, #, ;,
// | and the rest are plain characters. Bytes other than these pass through as they are (UTF-8 included).
class ShellWords
{
public:
    // The words, or none when a quote is not closed or the line ends in a backslash; `refusal` then says
    // which, in words for the user.
    static std::optional<std::vector<std::string>> split(std::string_view line,
                                                         std::string* refusal = nullptr);
};

} // namespace corvane
