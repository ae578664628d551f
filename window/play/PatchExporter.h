#pragma once

#include "AskingReplacement.h"
#include "RomEdits.h"
#include "RomImage.h"
#include "ScreenLayout.h"
#include "SystemCalls.h"
#include "TableSnapshot.h"
#include "clsDialog.h"

#include <QString>

class QWidget;

namespace corvane {

// Export Patch: asks where, makes the patch in the core and writes it whole or not at all.
class PatchExporter
{
public:
    static inline const QString Filter =
        QStringLiteral("IPS patch (*.ips)|*.ips|BPS patch (*.bps)|*.bps|All Files(*.*)|*.*");

    // What to tell the user, or empty text when the dialog was cancelled.
    // `known` is what the file is known to hold at every place: as loaded, or as the last Save wrote it;
    // `edits` are what Save would write.
    QString run(QWidget* owner, const QString& rom, const RomImage::Fingerprint& asLoaded,
                const TableSnapshot& known, const ScreenLayout& layout, const EditsAgainst& edits);

    // Writes `patch` in place of `path` once all of it is on the disk (FileReplacement), asking `ask` what
    // only the user can allow.
    static AskingReplacement::Result write(const QString& path, const std::vector<std::uint8_t>& patch,
                                           SystemCalls& calls = SystemCalls::real(),
                                           const AskingReplacement::Ask& ask = {});

private:
    // Its own dialog, so that the patch's folder and file type do not become Load's.
    clsDialog m_dialog;
    QString m_lastChosen; // what the dialog last returned, proposed again
};

} // namespace corvane
