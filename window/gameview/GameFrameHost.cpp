/*
 * Runs the NES core in a child process and turns edited tables into pictures of the game's frame,
 * one at a time. requestFrame starts the process when needed or sends the table. The kind of each
 * question queues in m_awaiting, since answers are matched by order; readAnswers cuts the output
 * into messages and answered acts on each. m_inFlight is the table being made, m_pending the
 * newest one waiting. Death, silence and garbled output go to recover, which allows one restart
 * before the next picture; stop ends the attempts until the program, core or ROM is set anew.
 */
#include "GameFrameHost.h"

#include "FieldReader.h"
#include "FrameMessage.h"
#include "NesScreen.h"

#include <QFile>
#include <QFileInfo>

namespace corvane {

GameFrameHost::GameFrameHost(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GameFrameHost::timedOut);
}

GameFrameHost::~GameFrameHost()
{
    endHost();
}

void GameFrameHost::setProgram(const QString& program)
{
    // Setting the same path again neither ends the host nor lifts a stop.
    if (program == m_program)
        return;
    endHost();
    m_program = program;
    m_stopped = false;
    m_restartsLeft = 1;
}

void GameFrameHost::setCore(const QString& core)
{
    if (core == m_core)
        return;
    endHost();
    m_core = core;
    m_stopped = false;
    m_restartsLeft = 1;
}

void GameFrameHost::setRom(std::vector<std::uint8_t> rom, Places places)
{
    m_rom = std::move(rom);
    m_places = std::move(places);
    m_haveRom = true;
    m_stopped = false;
    m_restartsLeft = 1;
    m_pending.reset();
    // The old ROM's frame is still answered first. With the queue at Frame, Load after the push
    // below, that answer must be taken off but not passed on, or it would show the old ROM.
    m_inFlightOutdated = m_inFlight.has_value();
    // A running host gets the new ROM at once; it keeps its state when only the table differs.
    if (isRunning()) {
        m_awaiting.push_back(Awaiting::Load);
        send(loadMessage());
        armTimer();
    }
}

void GameFrameHost::clearRom()
{
    m_haveRom = false;
    m_rom.clear();
    m_pending.reset();
}

void GameFrameHost::setBounds(int bootMilliseconds, int frameMilliseconds)
{
    // A timer already running keeps its old bound; the next armTimer uses the new one.
    m_bootBound = bootMilliseconds;
    m_frameBound = frameMilliseconds;
}

// Asked for A, B and C while A is being made, the host makes A and then C; B is never sent.
// Without a ROM, or after a stop, the request is dropped silently.
void GameFrameHost::requestFrame(const Edited& table)
{
    if (!m_haveRom || m_stopped)
        return;
    if (!isRunning()) {
        // Set before startHost, because a failed start clears it through stop. Otherwise answered
        // sends it once Start and Load are answered.
        m_pending = table;
        startHost();
        return;
    }
    // One frame at a time: a newer table waits for the one being made, and replaces any waiting before it.
    if (m_inFlight || !m_awaiting.empty()) {
        m_pending = table;
        return;
    }
    sendFrame(table);
}

void GameFrameHost::startHost()
{
    if (m_core.isEmpty() || !QFileInfo::exists(m_core)) {
        stop(m_core.isEmpty() || m_core.startsWith(QStringLiteral("/usr/lib/"))
                 ? QStringLiteral(
                       "No NES core is installed for the game's own frame: install Debian's package "
                       "libretro-nestopia, or choose a core in the Game menu.")
                 : QStringLiteral("The NES core \"%1\" is not there: choose another in the Game menu.")
                       .arg(m_core));
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &GameFrameHost::readAnswers);
    connect(m_process, &QProcess::finished, this, &GameFrameHost::hostEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only this error is handled here: after a crash the finished signal comes too, and
        // hostEnded deals with it.
        if (error == QProcess::FailedToStart)
            stop(QStringLiteral("The frame host \"%1\" cannot be started: %2.")
                     .arg(m_program, m_process->errorString()));
    });
    m_reader = MessageReader();
    m_awaiting.clear();
    m_inFlight.reset();
    m_process->start();
    // A failed start can be reported from within start(), and stop has then already cleared
    // m_process.
    if (!m_process)
        return;

    FrameMessage start{FrameMessage::Kind::Start, {}};
    start.addText(QFile::encodeName(m_core).toStdString());
    // Queued in the order the messages are written, without waiting for the process to be up:
    // QProcess buffers them.
    m_awaiting.push_back(Awaiting::Start);
    m_awaiting.push_back(Awaiting::Load);
    send(start.encoded());
    send(loadMessage());
    armTimer();
}

// The places whose bytes each frame brings, then the ROM.
std::vector<std::uint8_t> GameFrameHost::loadMessage() const
{
    FrameMessage load{FrameMessage::Kind::Load, {}};
    load.addNumber(std::uint32_t(m_places.size()));
    for (const auto& [offset, length] : m_places)
        load.addNumber(offset).addNumber(length);
    load.addRest(m_rom);
    return load.encoded();
}

// Can block for up to 1.2 seconds (200 ms, then 1000 ms after the kill). It leaves m_pending
// alone, since recover still needs it.
void GameFrameHost::endHost()
{
    m_timer.stop();
    m_awaiting.clear();
    m_inFlight.reset();
    m_inFlightOutdated = false;
    if (!m_process)
        return;
    QProcess* process = m_process;
    m_process = nullptr;
    // Must precede the wait, or the finished signal of this intended end would reach hostEnded and
    // count as a failure.
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // Its input closed, the host ends by itself; one that does not is killed.
        process->closeWriteChannel();
        if (!process->waitForFinished(200)) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
    // Deleted later because this can run in a slot called by the process itself.
    process->deleteLater();
}

// Callers first make sure that no frame is in flight and no answer is due.
void GameFrameHost::sendFrame(const Edited& table)
{
    FrameMessage frame{FrameMessage::Kind::Frame, {}};
    frame.addNumber(++m_sequence).addRest(table);
    m_inFlight = table;
    m_awaiting.push_back(Awaiting::Frame);
    send(frame.encoded());
    armTimer();
}

void GameFrameHost::send(const std::vector<std::uint8_t>& bytes)
{
    if (m_process)
        m_process->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

void GameFrameHost::armTimer()
{
    if (m_awaiting.empty()) {
        m_timer.stop();
        return;
    }
    // The oldest unanswered question sets the bound: with Frame, Load queued it is the frame
    // bound, and the boot bound once the frame is answered.
    const bool booting = m_awaiting.front() != Awaiting::Frame;
    m_timer.start(booting ? m_bootBound : m_frameBound);
}

void GameFrameHost::readAnswers()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardOutput();
    m_reader.append(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    // Checked on each round because answered can end the host. If it also starts a new one,
    // m_reader is replaced, so leftover bytes of the old host are not taken for the new one's
    // answers.
    while (m_process) {
        const std::optional<FrameMessage> message = m_reader.next();
        if (!message)
            break;
        answered(*message);
    }
    if (m_process && m_reader.broken())
        recover(QStringLiteral("The frame host answered something that is no answer: ") +
                QString::fromStdString(m_reader.problem()));
}

void GameFrameHost::answered(const FrameMessage& message)
{
    if (m_awaiting.empty()) {
        recover(QStringLiteral("The frame host answered a question it was not asked."));
        return;
    }
    const Awaiting asked = m_awaiting.front();
    m_awaiting.pop_front();
    FieldReader fields(message.body);
    switch (message.kind) {
    case FrameMessage::Kind::Ready:
        break;
    case FrameMessage::Kind::Picture: {
        // Read only to step past it; the queue tells which question this answers.
        fields.number();
        const auto width = fields.shortNumber();
        const auto height = fields.shortNumber();
        const auto pixels = fields.rest();
        if (asked != Awaiting::Frame || !m_inFlight || width != NesScreen::Width ||
            height != NesScreen::Height ||
            pixels.size() != std::size_t(NesScreen::Width * NesScreen::Height)) {
            recover(QStringLiteral("The frame host answered with a picture it was not asked for."));
            return;
        }
        const Edited table = *m_inFlight;
        // Cleared before the signal, so that a slot calling requestFrame finds no frame in flight.
        m_inFlight.reset();
        m_restartsLeft = 1;
        if (m_inFlightOutdated)
            m_inFlightOutdated = false;
        else
            Q_EMIT frameArrived(table, std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
        break;
    }
    case FrameMessage::Kind::Failed: {
        fields.number();
        const QString sentence = QString::fromStdString(fields.text().value_or(std::string()));
        if (asked != Awaiting::Frame) {
            // No core, or no screen: nothing more to ask this host until the next ROM or core.
            stop(sentence);
            return;
        }
        // A failed frame leaves the host running, but unlike a picture it does not give back the
        // restart.
        m_inFlight.reset();
        if (m_inFlightOutdated)
            m_inFlightOutdated = false;
        else
            Q_EMIT failed(sentence);
        break;
    }
    default:
        stop(QStringLiteral("The frame host refused a question: ") +
             QString::fromStdString(fields.text().value_or(std::string())));
        return;
    }
    if (!m_process)
        return;
    // A slot of the signals above may already have sent a frame, so m_inFlight is tested afresh.
    if (!m_inFlight && m_awaiting.empty() && m_pending) {
        const Edited next = *m_pending;
        m_pending.reset();
        sendFrame(next);
    }
    armTimer();
}

void GameFrameHost::hostEnded(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::CrashExit)
        recover(QStringLiteral("The frame host ended by signal %1 (a core that crashed, or a kill).")
                    .arg(exitCode));
    else
        recover(QStringLiteral("The frame host ended with status %1.").arg(exitCode));
}

void GameFrameHost::timedOut()
{
    const bool booting = !m_awaiting.empty() && m_awaiting.front() != Awaiting::Frame;
    recover(QStringLiteral("The NES core did not answer within %1 seconds, and was ended.")
                .arg((booting ? m_bootBound : m_frameBound) / 1000.0));
}

void GameFrameHost::recover(const QString& sentence)
{
    // What was being made is asked again of the new host, unless something newer waits.
    if (m_inFlight && !m_pending && !m_inFlightOutdated)
        m_pending = m_inFlight;
    endHost();
    // The first failure takes the count from 1 to 0; a second one before any picture arrives stops
    // the host for good. With no table waiting, the new host starts at the next requestFrame.
    if (m_restartsLeft > 0 && m_haveRom) {
        --m_restartsLeft;
        Q_EMIT failed(sentence + QStringLiteral(" It is started again."));
        if (m_pending) {
            // Copied because requestFrame writes m_pending itself, and a failed start clears it.
            const Edited next = *m_pending;
            requestFrame(next);
        }
        return;
    }
    stop(sentence);
}

void GameFrameHost::stop(const QString& sentence)
{
    endHost();
    m_stopped = true;
    m_pending.reset();
    // Sent last, so that a slot that sets a new ROM or core is not undone by the lines above.
    Q_EMIT failed(sentence);
}

} // namespace corvane
