#include "FileSession.h"

#include "CoreText.h"
#include "EncodedTable.h"
#include "LayoutDocument.h"
#include "LayoutFromTable.h"
#include "PatchExporter.h"
#include "Player.h"
#include "RomSave.h"
#include "SaveJournal.h"
#include "TableSave.h"

namespace corvane {

FileSession::FileSession(LayoutDocument& document, User& user, QObject* parent)
    : QObject(parent), m_document(document), m_user(user)
{
}

FileSession::~FileSession() = default;

ScreenLayout FileSession::startLayout()
{
    return ScreenLayout{.positions = sampleLayout().positions, .classes = {}};
}

// Made at the first Play, with its sweep of what a killed Corvane left: at start-up that sweep brought in
// a third of a megabyte of code (the folders, the settings file's place) for a window that may never play.
Player* FileSession::player()
{
    if (!m_player)
        m_player = new Player(this);
    return m_player;
}

bool FileSession::isLoaded() const
{
    return m_document.game() != nullptr;
}

bool FileSession::requireLoaded()
{
    if (!isLoaded())
        m_user.tell(QStringLiteral("Click 'Load' first, please :)"));
    return isLoaded();
}

// A journal of ours is applied before anything reads the file, so that what is read is whole. One that
// could not be applied still holds a Save's old bytes: a Save now would be undone by the next Load.
bool FileSession::recoverFirst(const QString& path, bool saving)
{
    const SaveJournal::Recovery recovery = SaveJournal::recover(nativePath(path));
    if (recovery.found == SaveJournal::Recovery::Found::Nothing)
        return true;
    if (saving && recovery.found == SaveJournal::Recovery::Found::NotApplied) {
        m_user.tell(QStringLiteral("Saving failed.\n\n") + fromCore(recovery.sentence) +
                    QStringLiteral(" Nothing was saved."));
        return false;
    }
    m_user.tell(fromCore(recovery.sentence));
    return true;
}

bool FileSession::load(const QString& path)
{
    recoverFirst(path, false);
    // A Load replaces: it starts from the start state, never from what the previous file left, so that a
    // class byte that is no class leaves its slot empty. Nothing changes unless the whole file was read
    // and the user wants it.
    LoadedRom rom;
    if (const LayoutResult read = LoadedRom::read(nativePath(path), rom); !read) {
        m_user.tell(QStringLiteral("Loading failed.\n\n") + fromCore(read.error()));
        return false;
    }
    if (!rom.hasInesSignature() && !m_user.loadWithoutHeader(path))
        return false;
    m_path = path;
    m_known = rom.seen();
    m_knownSince = Known::AsLoaded;
    const ScreenLayout layout = layoutFromTable(rom.table(), startLayout());
    m_document.load(LoadedGame::make(std::move(rom)), layout);
    return true;
}

EditsAgainst FileSession::edits() const
{
    return [this](const TableBytes& tableNow) { return m_document.edits(tableNow); };
}

void FileSession::save()
{
    if (!requireLoaded() || !recoverFirst(m_path, true))
        return;
    const RomEdits places = m_document.edits(m_known.table);
    if (places.places().size() == 1)
        saveTable();
    else
        savePlaces(places);
}

// The table alone goes in with one write that needs no journal. The look, the questions and the write go
// through one open file: what was looked at, and asked about, is what gets written.
void FileSession::saveTable()
{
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
    TableSnapshot now = save.written();
    now.places = m_known.places;
    saved(now);
}

// Several places: looked at together, asked about together, and written all or nothing.
void FileSession::savePlaces(const RomEdits& places)
{
    if (const EncodedTable encoded = m_document.toWrite(); !encoded.ok()) {
        m_user.tell(QStringLiteral("Saving failed.\n\n") + fromCore(encoded.refusal(nativePath(m_path))));
        return;
    }
    RomSave save;
    if (const LayoutResult opened = save.open(nativePath(m_path), places); !opened) {
        m_user.tell(QStringLiteral("Saving failed.\n\n") + fromCore(opened.error()));
        return;
    }
    if (const SaveFindings findings = SaveFindings::of(m_known, save.found(), places);
        findings.any() && !m_user.saveDespite(m_path, findings, m_known, m_knownSince))
        return;
    if (const LayoutResult written = save.write(m_document.edits(save.found().table)); !written) {
        m_user.tell(QStringLiteral("Saving failed.\n\n") + fromCore(written.error()));
        return;
    }
    saved(save.written());
}

void FileSession::saved(const TableSnapshot& written)
{
    m_known = written;
    m_knownSince = Known::AsLastSaved;
    m_document.markSaved();
    m_user.tell(QStringLiteral("File Succesfully Saved :D"));
}

void FileSession::play()
{
    if (!requireLoaded())
        return;
    if (const QString failed = player()->play(m_path, m_document.layout(), edits()); !failed.isEmpty())
        m_user.tell(QStringLiteral("Playing failed.\n\n") + failed);
}

// The patch goes from the file as loaded; Export recognises it by the fingerprint Load took, and by what
// the file is known to hold since at every place.
void FileSession::exportPatch()
{
    if (!requireLoaded())
        return;
    const LoadedRom& rom = m_document.game()->rom();
    if (!rom.fingerprint()) {
        m_user.tell(QStringLiteral("Exporting the patch failed.\n\n") + fromCore(rom.fingerprintProblem()));
        return;
    }
    if (!m_patchExporter)
        m_patchExporter = std::make_unique<PatchExporter>();
    const QString said = m_patchExporter->run(m_user.dialogOwner(), m_path, *rom.fingerprint(), m_known,
                                              m_document.layout(), edits());
    if (!said.isEmpty())
        m_user.tell(said);
}

} // namespace corvane
