#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace corvane {

// The Open and Save As dialogs behind calls that take plain text and give back the chosen path. Qt's own
// widget dialog is used on every desktop, so that it looks and behaves the same everywhere.
class clsDialog
{
public:
    struct FilterPair
    {
        QString description;
        QString pattern; // empty: the entry restricts nothing
        bool operator==(const FilterPair&) const = default;
    };

    enum Option
    {
        NoOption = 0x0,
        PathMustExist = 0x1,   // a name in a folder that does not exist is refused
        FileMustExist = 0x2,   // only an existing file is accepted
        ShowHidden = 0x4,      // hidden files are listed too
        OverwritePrompt = 0x8, // save: ask before replacing an existing file
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The chosen path exactly as chosen, or empty text when the user cancelled. `initialPlace` is a folder,
    // or a file, which is then proposed; one that names nothing here starts in the current directory.
    QString ShowOpen(QWidget* owner, const QString& title, const QString& initialPlace, const QString& filter,
                     Options options);
    // The same for a file to write. A name typed without a suffix gets the suffix of the chosen file type
    // when its pattern is one "*.ext", else `defaultSuffix` (when given).
    QString ShowSave(QWidget* owner, const QString& title, const QString& initialPlace, const QString& filter,
                     const QString& defaultSuffix, Options options);

    // The file type (its index in the filter) in use when a dialog of this object last accepted.
    qsizetype filterIndex() const { return m_filterIndex; }

    // "desc|pattern|desc|pattern..." read the way a NUL-separated list ending in two NULs is read:
    // the list stops at the first empty item, and a last description may come without a pattern.
    static QList<FilterPair> filterPairs(const QString& filter);

private:
    enum class Mode
    {
        Open,
        Save
    };
    QString show(Mode mode, QWidget* owner, const QString& title, const QString& initialPlace,
                 const QString& filter, const QString& defaultSuffix, Options options);

    qsizetype m_filterIndex = 0; // the filter entry in use when a dialog of this object last accepted
};

Q_DECLARE_OPERATORS_FOR_FLAGS(clsDialog::Options)

} // namespace corvane
