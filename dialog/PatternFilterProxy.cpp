#include "PatternFilterProxy.h"

#include <QFileSystemModel>

PatternFilterProxy::PatternFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

void PatternFilterProxy::SetPatternField(const QString& patternField)
{
    m_patterns = Compile(patternField);
    invalidateFilter();
}

bool PatternFilterProxy::Matches(const QString& patternField, const QString& fileName)
{
    return AnyMatches(Compile(patternField), fileName);
}

void PatternFilterProxy::sort(int column, Qt::SortOrder order)
{
    if (sourceModel() != nullptr)
        sourceModel()->sort(column, order);
}

bool PatternFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || m_patterns.isEmpty())
        return true;
    const QModelIndex index = files->index(sourceRow, 0, sourceParent);
    return files->isDir(index) || AnyMatches(m_patterns, files->fileName(index));
}

QList<QRegularExpression> PatternFilterProxy::Compile(const QString& patternField)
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

bool PatternFilterProxy::AnyMatches(const QList<QRegularExpression>& patterns, const QString& fileName)
{
    if (patterns.isEmpty())
        return true;
    for (const QRegularExpression& pattern : patterns) {
        if (pattern.match(fileName).hasMatch())
            return true;
    }
    return false;
}
