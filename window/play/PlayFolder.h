#pragma once

#include <QString>

#include <functional>

namespace corvane {

// The private folder of one Play, in the temporary folder: made by mkdtemp (only the user can enter it),
// named after the Corvane that made it (corvane-play-PID-XXXXXX), and locked with flock on the folder
// itself. The lock's descriptor is handed to the emulator, so that the lock is held for as long as Corvane
// or anything the emulator started keeps it. A folder whose lock is free and whose Corvane no longer runs
// is left over from a Corvane that was killed, and the next one removes it.
class PlayFolder
{
public:
    PlayFolder() = default;
    PlayFolder(const PlayFolder&) = delete;
    PlayFolder& operator=(const PlayFolder&) = delete;
    // Removes the folder and all in it.
    ~PlayFolder();

    // TMPDIR, or /tmp when it is unset or empty; a relative one from the current folder.
    static QString temporaryFolder();
    // Makes the folder and takes its lock. Empty on success, else why not, naming the temporary folder; it
    // is never made anywhere else.
    QString make();
    QString path() const { return m_path; }
    // The descriptor that holds the lock, closed on exec; -1 once closed.
    int lockDescriptor() const { return m_lock; }
    // Gives up Corvane's own hold of the lock, once the emulator has it.
    void closeLock();
    // Whether any process still holds the lock (Corvane's own hold counts while it has it).
    bool isLocked() const;
    void remove();

    // Removes, from the temporary folder, the play folders of this user left by a Corvane that no longer
    // runs and that nothing it started still holds, through the descriptor of each folder checked.
    // `checked` is called with the name of each once it is checked and locked, before anything in it goes.
    static void sweep(const std::function<void(const QString& name)>& checked = {});

private:
    QString m_path;
    int m_lock = -1;
};

} // namespace corvane
