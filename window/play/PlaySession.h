#pragma once

#include "EmulatorChoice.h"
#include "RomEdits.h"
#include "ScreenLayout.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include <sys/types.h>

class QProcess;

namespace corvane {

class PlayFolder;

// One run of an emulator on a private copy of the ROM: a folder of its own that only the user can enter
// (PlayFolder), the copy in it with the layout written in, and the emulator, started as a process group of
// its own. The copy stays while anything the emulator started may still read it: until the process group
// is gone and nothing holds the folder's lock, which the emulator inherits, so that a launcher that starts
// the emulator and ends at once does not take the copy with it. It goes then, and with the session.
class PlaySession : public QObject
{
    Q_OBJECT

public:
    // How long an emulator gets to end on its own when Corvane ends, in ms, before it is killed: long enough
    // to write a save file, short enough that the ending does not hang.
    static constexpr int EndingGrace = 1000;
    // How often, in ms, the session looks whether what the emulator left running has ended.
    static constexpr int WatchInterval = 200;

    explicit PlaySession(QObject* parent = nullptr);
    // Ends an emulator that still runs (see end()), then removes the copy.
    ~PlaySession() override;

    // Asks a running emulator and everything in its process group to end (SIGTERM); end() then waits for
    // them until `deadline` and kills them after that (some, fceux among them, take no notice of SIGTERM).
    // Several sessions end together when each is asked first.
    void askToEnd();
    void end(QDeadlineTimer deadline);

    // Makes the copy of `rom` with `layout` in it and starts `emulator` on it. Empty on success, else what
    // went wrong; then nothing runs and no copy is left.
    QString start(const QString& rom, const ScreenLayout& layout, const EditsAgainst& edits,
                  const EmulatorChoice::Emulator& emulator);

    // Whether the emulator, or anything it started, may still read the copy.
    bool isRunning() const;
    // The copy's place while the session has one.
    QString copyPath() const { return m_copyPath; }
    // The emulator's process while it runs, else 0.
    qint64 processId() const;

Q_SIGNALS:
    // The emulator and all it started ended, and the copy is gone.
    void ended();

private:
    QString makeCopy(const QString& rom, const ScreenLayout& layout, const EditsAgainst& edits);
    void removeCopy();
    bool processRuns() const;
    // Whether a process of the emulator's group is still there (not counting those already ended but not
    // yet reaped).
    bool groupRemains() const;
    void signalGroup(int signal);
    void watchWhatRemains();

    std::unique_ptr<PlayFolder> m_folder;
    QString m_copyPath;
    QProcess* m_process = nullptr;
    pid_t m_group = 0;
    QTimer m_watch;
};

} // namespace corvane
