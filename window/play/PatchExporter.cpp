#include "PatchExporter.h"

#include "CoreText.h"
#include "PatchExport.h"
#include "ReplacementQuestion.h"

#include <QFileInfo>

namespace corvane {

QString PatchExporter::run(QWidget* owner, const QString& rom, const RomImage::Fingerprint& asLoaded,
                           const TableSnapshot& known, const ScreenLayout& layout, const EditsAgainst& edits)
{
    // The first time beside the ROM, later where the last patch went.
    const QString start = m_lastChosen.isEmpty() ? QFileInfo(rom).absolutePath() : m_lastChosen;
    const QString chosen =
        m_dialog.ShowSave(owner, QStringLiteral("Export Patch"), start, Filter, QStringLiteral("ips"),
                          clsDialog::OverwritePrompt | clsDialog::PathMustExist);
    if (chosen.isEmpty())
        return QString();
    m_lastChosen = chosen;
    // The dialog asks before replacing a file; replacing the ROM itself with its patch is never meant.
    if (const QFileInfo target(chosen);
        target.exists() && target.canonicalFilePath() == QFileInfo(rom).canonicalFilePath())
        return QStringLiteral(
                   "Exporting the patch failed.\n\n\"%1\" is the loaded ROM: the patch would replace it. "
                   "Nothing was written; choose another name for the patch.")
            .arg(chosen);
    // The name's own suffix decides; a name without one of the two takes the file type chosen.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    const bool bps =
        suffix == QStringLiteral("bps") || (suffix != QStringLiteral("ips") && m_dialog.filterIndex() == 1);
    const auto format = bps ? PatchExport::Format::Bps : PatchExport::Format::Ips;

    std::vector<std::uint8_t> patch;
    if (const LayoutResult made =
            PatchExport::make(nativePath(rom), asLoaded, known, layout, edits, format, patch);
        !made)
        return QStringLiteral("Exporting the patch failed.\n\n") + fromCore(made.error());
    const AskingReplacement::Result written =
        write(chosen, patch, SystemCalls::real(),
              [owner](const QString& question) { return ReplacementQuestion::ask(owner, question); });
    if (written.declined)
        return QString();
    if (!written.failure.isEmpty())
        return QStringLiteral("Exporting the patch failed.\n\n") + written.failure;
    return QStringLiteral("%1 patch written to \"%2\". It applies to \"%3\" as it was loaded.")
        .arg(bps ? QStringLiteral("BPS") : QStringLiteral("IPS"), chosen, rom);
}

AskingReplacement::Result PatchExporter::write(const QString& path, const std::vector<std::uint8_t>& patch,
                                               SystemCalls& calls, const AskingReplacement::Ask& ask)
{
    // Not QSaveFile: Qt 6.4's renames over the old file after a failed sync or close.
    return AskingReplacement::write(path, patch, FileReplacement::NewFile::Shared, ask, calls);
}

} // namespace corvane
