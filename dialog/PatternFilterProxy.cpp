/*
 * Turns a pattern field into a list of regular expressions and filters the rows of a file model
 * with it. The list is compiled when the field is set and kept, so filtering a row only runs the
 * matches. An empty list means no restriction, for the row filter and the static check alike.
 */
#include "PatternFilterProxy.h"

#include <QFileSystemModel>

namespace corvane {

PatternFilterProxy::PatternFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

void PatternFilterProxy::setPatternField(const QString& patternField)
{
    m_patterns = compile(patternField);
    // The base class keeps its earlier verdict on each row, so new patterns take effect only once
    // the filter is run again.
    invalidateFilter();
}

bool PatternFilterProxy::matches(const QString& patternField, const QString& fileName)
{
    return anyMatches(compile(patternField), fileName);
}

void PatternFilterProxy::sort(int column, Qt::SortOrder order)
{
    // The base class's sort is not called: the source reorders itself and the proxy's rows follow.
    if (sourceModel() != nullptr)
        sourceModel()->sort(column, order);
}

bool PatternFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || m_patterns.isEmpty())
        return true;
    const QModelIndex index = files->index(sourceRow, 0, sourceParent);
    return files->isDir(index) || anyMatches(m_patterns, files->fileName(index));
}

QList<QRegularExpression> PatternFilterProxy::compile(const QString& patternField)
{
    QList<QRegularExpression> patterns;
    const QStringList parts = patternField.split(u';');
    for (const QString& part : parts) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
        // As on the system the filters were written for, "*.*" is every name, with a dot or without;
        // no patterns at all means the same.
        if (pattern == u"*.*")
            return {};
        QString expression;
        // Every other character is escaped, so "[" or "+" in a pattern stands for itself. "*.NES*"
        // becomes ".*\.NES.*", and anchoring it below makes it cover the whole name: "a.nes"
        // matches, "a.txt" does not.
        for (const QChar c : pattern) {
            if (c == u'*')
                expression += QStringLiteral(".*");
            else if (c == u'?')
                expression += u'.';
            else
                expression += QRegularExpression::escape(QString(c));
        }
        patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(expression),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption));
    }
    return patterns;
}

bool PatternFilterProxy::anyMatches(const QList<QRegularExpression>& patterns, const QString& fileName)
{
    if (patterns.isEmpty())
        return true;
    for (const QRegularExpression& pattern : patterns) {
        if (pattern.match(fileName).hasMatch())
            return true;
    }
    return false;
}

} // namespace corvane
