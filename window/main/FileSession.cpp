#include "FileSession.h"

#include "CoreText.h"
#include "LayoutDocument.h"
#include "PatchExporter.h"
#include "Player.h"
#include "ReadLayout.h"
#include "TableSave.h"

namespace corvane {

FileSession::FileSession(LayoutDocument& document, User& user, QObject* parent)
    : QObject(parent), m_document(document), m_user(user), m_player(new Player(this))
{
}

FileSession::~FileSession() = default;

ScreenLayout FileSession::startLayout()
{
    return ScreenLayout{.positions = gameLayout().positions, .classes = {}};
}

bool FileSession::requireLoaded()
{
    if (!m_rom)
        m_user.tell(QStringLiteral("Click 'Load' first, please :)"));
    return m_rom != nullptr;
}

bool FileSession::load(const QString& path)
{
    // A Load replaces: it starts from the start state, never from what the previous file left, so that a
    // class byte that is no class leaves its slot empty. Nothing changes unless the whole file was read
    // and the user wants it.
    auto rom = std::make_unique<LoadedRom>();
    if (const LayoutResult read = LoadedRom::read(nativePath(path), *rom); !read) {
        m_user.tell(QStringLiteral("Loading failed.\n\n") + fromCore(read.error()));
        return false;
    }
    if (!rom->hasInesSignature() && !m_user.loadWithoutHeader(path))
        return false;
    m_path = path;
    m_known = rom->seen();
    m_knownSince = Known::AsLoaded;
    m_rom = std::move(rom);
    m_document.replaceLayout(layoutFromTable(m_rom->table(), startLayout()), m_rom->table());
    Q_EMIT loaded(*m_rom);
    return true;
}

// The look, the questions and the write go through one open file: what was looked at, and asked about,
// is what gets written.
void FileSession::save()
{
    if (!requireLoaded())
        return;
    TableSave save(m_document.toWrite());
    if (const LayoutResult opened = save.open(nativePath(m_path)); !opened) {
        m_user.tell(QStringLiteral("Saving failed.\n\n") + fromCore(opened.error()));
        return;
    }
    if (const SaveFindings findings = SaveFindings::of(m_known, save.found());
        findings.any() && !m_user.saveDespite(m_path, findings, m_known, m_knownSince))
        return;
    if (const LayoutResult written = save.write(); !written) {
        m_user.tell(QStringLiteral("Saving failed.\n\n") + fromCore(written.error()));
        return;
    }
    m_known = save.written();
    m_knownSince = Known::AsLastSaved;
    m_document.markSaved();
    m_user.tell(QStringLiteral("File Succesfully Saved :D"));
}

void FileSession::play()
{
    if (!requireLoaded())
        return;
    if (const QString failed = m_player->play(m_path, m_document.toWrite()); !failed.isEmpty())
        m_user.tell(QStringLiteral("Playing failed.\n\n") + failed);
}

// The patch goes from the file as loaded; Export recognises it by the fingerprint Load took, and by the
// table the file is known to hold since.
void FileSession::exportPatch()
{
    if (!requireLoaded())
        return;
    if (!m_rom->fingerprint()) {
        m_user.tell(QStringLiteral("Exporting the patch failed.\n\n") +
                    fromCore(m_rom->fingerprintProblem()));
        return;
    }
    if (!m_patchExporter)
        m_patchExporter = std::make_unique<PatchExporter>();
    const QString said = m_patchExporter->run(m_user.dialogOwner(), m_path, *m_rom->fingerprint(),
                                              m_known.table, m_document.toWrite());
    if (!said.isEmpty())
        m_user.tell(said);
}

} // namespace corvane
