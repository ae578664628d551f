#pragma once

#include <QList>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace corvane {

// Lists the files of a file dialog's model that match a pattern field such as "*.NES*" or "*.sav;*.txt".
// Matching follows the rules the filter lists were written for: letter case does not matter, "*" and "?"
// are the only wildcards, ";" separates patterns and "*.*" matches every name, with or without a dot.
// Folders always stay listed so that the user can move around.
class PatternFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit PatternFilterProxy(QObject* parent = nullptr);

    // An empty field, or one holding only blanks and ";", lets every file through.
    void setPatternField(const QString& patternField);

    static bool matches(const QString& patternField, const QString& fileName);

    // Keeps the file model's own order (folders first) instead of sorting display texts.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    static QList<QRegularExpression> compile(const QString& patternField);
    static bool anyMatches(const QList<QRegularExpression>& patterns, const QString& fileName);

    QList<QRegularExpression> m_patterns;
};

} // namespace corvane
