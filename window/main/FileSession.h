#pragma once

#include "LoadedGame.h"
#include "SaveFindings.h"
#include "ScreenLayout.h"
#include "TableSnapshot.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace corvane {

class LayoutDocument;
class PatchExporter;
class Player;

// The loaded file and the commands on it: Load, Save, Play in Emulator and Export Patch. Load reads the
// file once and hands what it says (a LoadedGame) to the document together with the layout; the session
// keeps the path and what the file is known to hold at every place the editing writes (as loaded, or as
// the last Save wrote it), and decides what each command does with the file. Nothing else reads the
// file: Save opens it again to look at it as it is now, Play to copy it as it is now, and Export to make
// sure it is still the file as loaded. Load and Save first put back what a Save that did not finish had
// begun to change (SaveJournal). The user is asked and told through the window (User), in its words.
class FileSession : public QObject
{
    Q_OBJECT

public:
    // Since when the file is known to hold the table Save compares it with.
    enum class Known
    {
        AsLoaded,
        AsLastSaved,
    };

    // The window's side of the commands: its questions, each true to go on, and its messages.
    class User
    {
    public:
        virtual ~User() = default;
        // The file does not begin with the iNES signature.
        virtual bool loadWithoutHeader(const QString& path) = 0;
        // What Save found in the file at `path` against what is known of it (`known`, since `since`).
        virtual bool saveDespite(const QString& path, const SaveFindings& findings,
                                 const TableSnapshot& known, Known since) = 0;
        virtual void tell(const QString& text) = 0;
        // The window Export's save dialog belongs to.
        virtual QWidget* dialogOwner() = 0;
    };

    FileSession(LayoutDocument& document, User& user, QObject* parent = nullptr);
    ~FileSession() override;

    // Where the objects are before anything is loaded, and where a Load starts from: the sample
    // table's places, and no class chosen.
    static ScreenLayout startLayout();

    // False when the file was refused or the user cancelled; then nothing changed.
    bool load(const QString& path);
    void save();
    void play();
    void exportPatch();

    bool isLoaded() const;
    const QString& path() const { return m_path; }
    // What the file is known to hold now, and since when.
    const TableSnapshot& known() const { return m_known; }
    Known knownSince() const { return m_knownSince; }
    // The emulators that Play started and that still run; made when first asked for.
    Player* player();

private:
    // The guard of every command but Load.
    bool requireLoaded();
    // What a journal beside the file said, told before the command goes on; false when a Save must not.
    bool recoverFirst(const QString& path, bool saving);
    void saveTable();
    void savePlaces(const RomEdits& places);
    void saved(const TableSnapshot& written);
    EditsAgainst edits() const;

    LayoutDocument& m_document;
    User& m_user;
    QString m_path;
    TableSnapshot m_known;
    Known m_knownSince = Known::AsLoaded;
    Player* m_player = nullptr;
    std::unique_ptr<PatchExporter> m_patchExporter;
};

} // namespace corvane
