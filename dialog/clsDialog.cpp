#include "clsDialog.h"

#include "PathCheckedFileDialog.h"
#include "PatternFilterProxy.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace corvane {

// The OFN_* bits of the flag word and what the dialog makes of them:
//   0x00000002 OFN_OVERWRITEPROMPT  save: ask before replacing an existing file; without it, no question
//   0x00000800 OFN_PATHMUSTEXIST    a name in a folder that does not exist is refused
//   0x00001000 OFN_FILEMUSTEXIST    only an existing file is accepted, on save as well
//   0x10000000 OFN_FORCESHOWHIDDEN  hidden files are listed too
// Ignored:
//   0x00000001 OFN_READONLY, 0x00000004 OFN_HIDEREADONLY, 0x00008000 OFN_NOREADONLYRETURN:
//              there is no read-only box, and the result never depended on it
//   0x00000008 OFN_NOCHANGEDIR: always in effect, the process's current directory is never changed
//   0x00000200 OFN_ALLOWMULTISELECT: the result is always one path
//   0x00002000 OFN_CREATEPROMPT, and the help button, hook, template, share-check, network-button,
//              long/short-name, link, sizing and recent-list bits: nothing here to switch
namespace {
constexpr qint32 OverwritePrompt = 0x00000002;
constexpr qint32 PathMustExist = 0x00000800;
constexpr qint32 FileMustExist = 0x00001000;
constexpr qint32 ForceShowHidden = 0x10000000;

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

QString clsDialog::ShowOpen(QWidget* Form_hWnd, const QString& Title, const QString& InitDir,
                            const QString& Filter, const qint32& Flags)
{
    // No default suffix here: it would turn a typed name of an existing file without a dot into
    // one that does not exist.
    return show(Mode::Open, Form_hWnd, Title, InitDir, Filter, QString(), Flags);
}

QString clsDialog::ShowSave(QWidget* Form_hWnd, const QString& Title, const QString& InitDir,
                            const QString& Filter, const QString& DefExt, const qint32& Flags)
{
    return show(Mode::Save, Form_hWnd, Title, InitDir, Filter, DefExt, Flags);
}

QString clsDialog::FileName() const
{
    return m_fileName;
}

void clsDialog::setFileName(const QString& szFileName)
{
    m_fileName = szFileName;
}

QList<clsDialog::FilterPair> clsDialog::filterPairs(const QString& Filter)
{
    QList<FilterPair> pairs;
    const QStringList items = Filter.split(u'|');
    for (qsizetype i = 0; i < items.size() && !items.at(i).isEmpty(); i += 2) {
        const bool hasPattern = i + 1 < items.size() && !items.at(i + 1).isEmpty();
        pairs.append({items.at(i), hasPattern ? items.at(i + 1) : QString()});
        if (!hasPattern)
            break;
    }
    return pairs;
}

QString clsDialog::show(Mode mode, QWidget* owner, const QString& title, const QString& initDir,
                        const QString& filter, const QString& defExt, qint32 flags)
{
    keepDialogSettingsOutOfFiles();
    PathCheckedFileDialog dialog(owner, title);
    // Must come first: a desktop theme could otherwise put its own dialog, with its own rules, in place.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((flags & FileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setPathMustExist((flags & PathMustExist) != 0);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (flags & OverwritePrompt) == 0);

    // Wildcards typed into the name field are matched by the file model itself: keep that case-blind too.
    QDir::Filters shown = dialog.filter() & ~QDir::CaseSensitive;
    if ((flags & ForceShowHidden) != 0)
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
    // Without a default extension no suffix is ever added, as before there were file types to follow.
    const auto useType = [&dialog, proxy, pairs, mode, defExt](qsizetype index) {
        const QString pattern = index >= 0 && index < pairs.size() ? pairs.at(index).pattern : QString();
        proxy->setPatternField(pattern);
        if (mode == Mode::Save && !defExt.isEmpty()) {
            const QString suffix = suffixOf(pattern);
            dialog.setDefaultSuffix(suffix.isEmpty() ? defExt : suffix);
        } else if (mode == Mode::Save) {
            dialog.setDefaultSuffix(defExt);
        }
    };
    if (types != nullptr)
        QObject::connect(types, &QComboBox::currentIndexChanged, proxy, useType);
    useType(pairs.isEmpty() ? -1 : first);

    // Qt would otherwise start in the folder a previous dialog of the process visited.
    const StartPlace start = startFor(initDir.isEmpty() ? m_fileName : initDir);
    dialog.setDirectory(start.folder);
    if (!start.file.isEmpty())
        dialog.selectFile(start.file);

    dialog.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return QString();

    const QStringList chosen = dialog.selectedFiles();
    const QString result = chosen.isEmpty() ? QString() : chosen.constFirst();
    if (!result.isEmpty()) {
        m_fileName = result;
        if (types != nullptr && types->currentIndex() >= 0)
            m_filterIndex = types->currentIndex();
    }
    return result;
}

} // namespace corvane
