#pragma once

#include "MessageReader.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace corvane {

// The editor's side of the frame host: the program started, in a process of its own, only once a frame is
// first wanted; the core and the ROM's bytes (as Load read them) given to it; the frame asked for each
// table, one at a time, so that edits faster than frames skip the ones in between and the last edit's
// frame always arrives. A host that ends (a core that crashes, a kill from outside) or that does not answer
// within a bound (a core that hangs) is ended and started again once; after that the view is told in one
// sentence, and the host is left alone until the next ROM or core. Nothing of this waits on the host.
class GameFrameHost : public QObject
{
    Q_OBJECT

public:
    GameFrameHost(QObject* parent);
    ~GameFrameHost() override;

    void setProgram(const QString& program);
    QString program() const { return m_program; }
    void setCore(const QString& core);
    QString core() const { return m_core; }
    // The places the editing writes: offset and length each, the table first.
    using Places = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Every place's bytes, in the order of the places.
    using Edited = std::vector<std::uint8_t>;

    // The ROM as Load read it and the places the editing writes in it; none to forget it.
    void setRom(std::vector<std::uint8_t> rom, Places places);
    void clearRom();
    // How long a boot, and then a frame, may take before the host counts as hung.
    void setBounds(int bootMilliseconds, int frameMilliseconds);

    void requestFrame(const Edited& edited);
    bool isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }
    // The host's process id while it runs, else 0.
    qint64 processId() const { return isRunning() ? m_process->processId() : 0; }
    // Whether it gave up until the next ROM or core.
    bool stopped() const { return m_stopped; }

Q_SIGNALS:
    // The settled frame of `edited`, one colour index a pixel, 256 x 240.
    void frameArrived(const GameFrameHost::Edited& edited, const std::vector<std::uint8_t>& pixels);
    // What went wrong, as one sentence for the view.
    void failed(const QString& sentence);

private:
    enum class Awaiting
    {
        Start,
        Load,
        Frame
    };

    void startHost();
    void endHost();
    void sendFrame(const Edited& edited);
    std::vector<std::uint8_t> loadMessage() const;
    void send(const std::vector<std::uint8_t>& bytes);
    void readAnswers();
    void answered(const FrameMessage& message);
    void hostEnded(int exitCode, QProcess::ExitStatus status);
    void timedOut();
    // The host is ended; started again once, else stopped with `sentence`.
    void recover(const QString& sentence);
    void stop(const QString& sentence);
    void armTimer();

    QString m_program;
    QString m_core;
    std::vector<std::uint8_t> m_rom;
    Places m_places;
    bool m_haveRom = false;
    QProcess* m_process = nullptr;
    MessageReader m_reader;
    std::deque<Awaiting> m_awaiting;
    std::optional<Edited> m_inFlight;
    // The frame being made is of the ROM before: its answer is not shown.
    bool m_inFlightOutdated = false;
    std::optional<Edited> m_pending;
    std::uint32_t m_sequence = 0;
    int m_restartsLeft = 1;
    bool m_stopped = false;
    QTimer m_timer;
    int m_bootBound = 20000;
    int m_frameBound = 3000;
};

} // namespace corvane
