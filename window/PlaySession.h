#pragma once

#include "EmulatorChoice.h"
#include "ScreenLayout.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <memory>

class QProcess;
class QTemporaryDir;

namespace corvane {

// One run of an emulator on a private copy of the ROM: a folder of its own that only the user can enter,
// the copy in it with the layout written in, and the emulator's process. The folder goes as soon as the
// emulator ends, and with the session.
class PlaySession : public QObject
{
    Q_OBJECT

public:
    // How long an emulator gets to end on its own when Corvane ends, in ms, before it is killed: long enough
    // to write a save file, short enough that the ending does not hang.
    static constexpr int EndingGrace = 1000;

    explicit PlaySession(QObject* parent = nullptr);
    // Ends an emulator that still runs (see end()), then removes the copy.
    ~PlaySession() override;

    // Asks a running emulator to end (SIGTERM); end() then waits for it until `deadline` and kills it
    // after that (some, fceux among them, take no notice of SIGTERM). Several sessions end together when
    // each is asked first.
    void askToEnd();
    void end(QDeadlineTimer deadline);

    // Makes the copy of `rom` with `layout` in it and starts `emulator` on it. Empty on success, else what
    // went wrong; then nothing runs and no copy is left.
    QString start(const QString& rom, const ScreenLayout& layout, const EmulatorChoice::Emulator& emulator);

    bool isRunning() const;
    // The copy's place while the session has one.
    QString copyPath() const { return m_copyPath; }
    qint64 processId() const;

Q_SIGNALS:
    // The emulator ended and the copy is gone.
    void ended();

private:
    QString makeCopy(const QString& rom, const ScreenLayout& layout);
    void removeCopy();

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_copyPath;
    QProcess* m_process = nullptr;
};

} // namespace corvane
