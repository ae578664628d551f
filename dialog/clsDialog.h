#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace corvane {

// Open and Save As dialogs behind calls that take plain text and give back the chosen path.
// Qt's own widget dialog is used on every desktop, so that it looks and behaves the same everywhere.
class clsDialog
{
public:
    struct FilterPair
    {
        QString description;
        QString pattern; // empty: the entry restricts nothing
        bool operator==(const FilterPair&) const = default;
    };

    // Both return the chosen path exactly as chosen, or empty text when the user cancelled.
    // Flags holds OFN_* bits and is only read. A name typed without a suffix into the save dialog gets the
    // suffix of the chosen file type when its pattern is one "*.ext", else DefExt (when given).
    QString ShowOpen(QWidget* Form_hWnd, const QString& Title, const QString& InitDir, const QString& Filter,
                     const qint32& Flags);
    QString ShowSave(QWidget* Form_hWnd, const QString& Title, const QString& InitDir, const QString& Filter,
                     const QString& DefExt, const qint32& Flags);

    // The last path a dialog of this object returned, or what a caller set; an empty InitDir stands for it.
    QString FileName() const;
    void setFileName(const QString& szFileName);

    // The file type (its index in the filter) in use when a dialog of this object last accepted.
    qsizetype filterIndex() const { return m_filterIndex; }

    // "desc|pattern|desc|pattern..." read the way a NUL-separated list ending in two NULs is read:
    // the list stops at the first empty item, and a last description may come without a pattern.
    static QList<FilterPair> filterPairs(const QString& Filter);

private:
    enum class Mode
    {
        Open,
        Save
    };
    QString show(Mode mode, QWidget* owner, const QString& title, const QString& initDir,
                 const QString& filter, const QString& defExt, qint32 flags);

    QString m_fileName;
    qsizetype m_filterIndex = 0; // the filter entry in use when a dialog of this object last accepted
};

} // namespace corvane
