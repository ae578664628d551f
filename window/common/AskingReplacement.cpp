/*
 * Repeats a replacement until it succeeds, fails with nothing to ask, or is declined. Each try
 * passes the consent gathered so far to FileReplacement::replace(), question() puts what it still
 * asks into words, and a yes widens the consent for the next try.
 */
#include "AskingReplacement.h"

#include "CoreText.h"

namespace corvane {

AskingReplacement::Result AskingReplacement::write(const QString& path, std::span<const std::uint8_t> bytes,
                                                   FileReplacement::NewFile newFile, const Ask& ask,
                                                   SystemCalls& calls)
{
    FileReplacement::Consent consent;
    for (;;) {
        const FileReplacement::Outcome outcome =
            FileReplacement::replace(nativePath(path), bytes, newFile, consent, calls);
        if (outcome.result.ok())
            return {};
        // Each answer allows more, and a question only asks about what is not allowed yet: this ends.
        const FileReplacement::Question& asked = outcome.question;
        // A failure that asks nothing ends here with the core's error, as does any question when
        // there is nobody to put it to.
        if (!asked.asks() || !ask)
            return {false, fromCore(outcome.result.error())};
        if (!ask(question(path, asked)))
            return {true, QString()};
        // One question can cover both matters, and its yes allows both. Earlier consent is kept,
        // so a later question about the owner alone does not undo a yes about the names.
        consent.otherNames = consent.otherNames || asked.otherNames > 0;
        consent.ownerChange = consent.ownerChange || asked.ownerChanges;
    }
}

QString AskingReplacement::question(const QString& path, const FileReplacement::Question& question)
{
    QStringList paragraphs;
    if (question.otherNames > 0) {
        const QString names =
            question.otherNames == 1
                ? QStringLiteral("this file has another name that would keep the old content")
                : QStringLiteral("this file has %1 other names that would keep the old content")
                      .arg(question.otherNames);
        // Both texts go into one arg() call, so a path that itself contains "%2" is not filled in.
        paragraphs << QStringLiteral("\"%1\" is not the only name of its file (it has hard links): %2. Only "
                                     "\"%1\" would lead to the new one.")
                          .arg(path, names);
    }
    if (question.ownerChanges)
        paragraphs << QStringLiteral(
                          "\"%1\" belongs to %2 and the group %3. Corvane may not give a new file to "
                          "them, so the one in its place would belong to %4 and the group %5, and "
                          "who may read or change it could differ.")
                          .arg(path, fromCore(question.owner), fromCore(question.group),
                               fromCore(question.newOwner), fromCore(question.newGroup));
    paragraphs << QStringLiteral("Replace it anyway?");
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace corvane
