#include "clsDialog.h"

#include "PathCheckedFileDialog.h"
#include "PatternFilterProxy.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace corvane {

namespace {
struct StartPlace
{
    QString folder;
    QString file; // proposed when the place names an existing file
};

// An empty place gives Qt's usual start, the current directory. A place that names nothing here
// (such as a drive path of another system) falls back to the folder it would lie in, or to the same.
StartPlace startFor(const QString& place)
{
    if (place.isEmpty())
        return {QDir::currentPath(), {}};
    const QFileInfo info(place);
    if (info.isDir())
        return {info.absoluteFilePath(), {}};
    if (info.exists())
        return {info.absolutePath(), info.absoluteFilePath()};
    if (info.absoluteDir().exists())
        return {info.absolutePath(), {}};
    return {QDir::currentPath(), {}};
}

// The suffix a file type stands for: "bps" for "*.bps"; none for "*.*", "*.NES*" or several patterns.
QString suffixOf(const QString& pattern)
{
    if (!pattern.startsWith(QStringLiteral("*.")))
        return QString();
    const QString suffix = pattern.mid(2);
    for (const QChar c : suffix)
        if (!c.isLetterOrNumber())
            return QString();
    return suffix;
}

// Qt's file dialog reads its history, last folder, sidebar places and view from the "QtProject" settings
// when it is made, and writes them back when it is destroyed. The editor keeps nothing between runs and
// takes nothing from other programs, so those settings are pointed at a place where no file can exist:
// inside the null device, which is no folder. Reading there finds nothing, and writing fails quietly
// (QSettings only records an access error). Unlike a scratch folder, this leaves nothing behind when the
// program is killed.
void keepDialogSettingsOutOfFiles()
{
    static const bool redirected = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, nowhere);
        return true;
    }();
    Q_UNUSED(redirected);
}
} // namespace

QList<clsDialog::FilterPair> clsDialog::filterPairs(const QString& filter)
{
    QList<FilterPair> pairs;
    const QStringList items = filter.split(u'|');
    for (qsizetype i = 0; i < items.size() && !items.at(i).isEmpty(); i += 2) {
        const bool hasPattern = i + 1 < items.size() && !items.at(i + 1).isEmpty();
        pairs.append({items.at(i), hasPattern ? items.at(i + 1) : QString()});
        if (!hasPattern)
            break;
    }
    return pairs;
}

QString clsDialog::ShowOpen(QWidget* owner, const QString& title, const QString& initialPlace,
                            const QString& filter, Options options)
{
    // No default suffix: it would turn a typed name of an existing file without a dot into one that does
    // not exist.
    return show(Mode::Open, owner, title, initialPlace, filter, QString(), options);
}

QString clsDialog::ShowSave(QWidget* owner, const QString& title, const QString& initialPlace,
                            const QString& filter, const QString& defaultSuffix, Options options)
{
    return show(Mode::Save, owner, title, initialPlace, filter, defaultSuffix, options);
}

QString clsDialog::show(Mode mode, QWidget* owner, const QString& title, const QString& initialPlace,
                        const QString& filter, const QString& defaultSuffix, Options options)
{
    keepDialogSettingsOutOfFiles();
    PathCheckedFileDialog dialog(owner, title);
    // Must come first: a desktop theme could otherwise put its own dialog, with its own rules, in place.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(options.testFlag(FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setPathMustExist(options.testFlag(PathMustExist));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.testFlag(OverwritePrompt));

    // Wildcards typed into the name field are matched by the file model itself: keep that case-blind too.
    QDir::Filters shown = dialog.filter() & ~QDir::CaseSensitive;
    if (options.testFlag(ShowHidden))
        shown |= QDir::Hidden;
    dialog.setFilter(shown);

    // The file type box shows the descriptions exactly as given, and the proxy does all pattern matching.
    // Qt's own parsing of "description (patterns)" would read the patterns out of the description's last
    // parentheses and collapse its blanks, so every entry handed to Qt lets all files through.
    const QList<FilterPair> pairs = filterPairs(filter);
    auto* proxy = new PatternFilterProxy(&dialog);
    dialog.setProxyModel(proxy);
    QStringList everything;
    for (const FilterPair& pair : pairs)
        everything.append(pair.description + QStringLiteral(" (*)"));
    dialog.setNameFilters(everything);

    const qsizetype first = m_filterIndex < pairs.size() ? m_filterIndex : 0;
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types != nullptr && types->count() == pairs.size()) {
        for (qsizetype i = 0; i < pairs.size(); ++i)
            types->setItemText(static_cast<int>(i), pairs.at(i).description);
        types->setCurrentIndex(static_cast<int>(first));
    } else {
        types = nullptr;
    }
    // Without a default suffix no suffix is ever added, whatever the file type.
    const auto useType = [&dialog, proxy, pairs, mode, defaultSuffix](qsizetype index) {
        const QString pattern = index >= 0 && index < pairs.size() ? pairs.at(index).pattern : QString();
        proxy->setPatternField(pattern);
        if (mode != Mode::Save)
            return;
        const QString suffix = defaultSuffix.isEmpty() ? QString() : suffixOf(pattern);
        dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
    };
    if (types != nullptr)
        QObject::connect(types, &QComboBox::currentIndexChanged, proxy, useType);
    useType(pairs.isEmpty() ? -1 : first);

    // Qt would otherwise start in the folder a previous dialog of the process visited.
    const StartPlace start = startFor(initialPlace);
    dialog.setDirectory(start.folder);
    if (!start.file.isEmpty())
        dialog.selectFile(start.file);

    dialog.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return QString();

    const QStringList chosen = dialog.selectedFiles();
    const QString result = chosen.isEmpty() ? QString() : chosen.constFirst();
    if (!result.isEmpty() && types != nullptr && types->currentIndex() >= 0)
        m_filterIndex = types->currentIndex();
    return result;
}

} // namespace corvane
