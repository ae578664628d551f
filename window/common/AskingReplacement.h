#pragma once

#include "FileReplacement.h"
#include "SystemCalls.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace corvane {

// A file written whole through the core's FileReplacement, with what only the user can allow (the file's
// other names keeping the old content, an owner the new file cannot have) asked first, in the program's
// words.
class AskingReplacement
{
public:
    // Puts the question to the user; true to replace all the same.
    using Ask = std::function<bool(const QString& question)>;

    struct Result
    {
        bool declined = false; // the user said no to a question: nothing was written
        QString failure;       // why nothing was written, or why what was written may not last
        bool written() const { return !declined && failure.isEmpty(); }
    };

    // Without `ask` every question is a refusal, in the core's words.
    static Result write(const QString& path, std::span<const std::uint8_t> bytes,
                        FileReplacement::NewFile newFile, const Ask& ask,
                        SystemCalls& calls = SystemCalls::real());

    static QString question(const QString& path, const FileReplacement::Question& question);
};

} // namespace corvane
