#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// What the command line asks for. Only the program's own options count: Qt's (-style, -platform, ...) are
// unknown options here like any other, and none of them ever reaches Qt.
class CommandLine
{
public:
    enum class Action
    {
        Edit,      // start the editor, with `file` loaded when there is one
        Help,      // print helpText() on standard output
        Version,   // print versionText() on standard output
        UsageError // print `error` and usageText() on standard error
    };

    // `arguments` as the program got them, the program's own name first.
    static CommandLine parse(const QStringList& arguments);

    static QString helpText();
    static QString versionText();
    static QString usageText();

    Action action = Action::Edit;
    std::optional<QString> file; // an empty name is still a file to open, and refused as such
    QString error;
};

} // namespace corvane
