#include "PlaySession.h"

#include "CoreText.h"
#include "EncodedTable.h"
#include "FileReplacement.h"
#include "PlayFolder.h"
#include "RomImage.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

// Whether a process that has not ended (a zombie has) is in process group `group`, from /proc; true when
// /proc cannot tell.
bool liveProcessInGroup(pid_t group)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool found = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[512];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            continue;
        text[n] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold anything, so from its closing parenthesis on.
        const char* afterName = std::strrchr(text, ')');
        char state = 0;
        long parent = 0, processGroup = 0;
        if (afterName && std::sscanf(afterName + 1, " %c %ld %ld", &state, &parent, &processGroup) == 3 &&
            processGroup == group && state != 'Z' && state != 'X') {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

} // namespace

PlaySession::PlaySession(QObject* parent) : QObject(parent)
{
    m_watch.setInterval(WatchInterval);
    connect(&m_watch, &QTimer::timeout, this, &PlaySession::watchWhatRemains);
}

PlaySession::~PlaySession()
{
    askToEnd();
    end(QDeadlineTimer(EndingGrace));
    removeCopy();
}

bool PlaySession::processRuns() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool PlaySession::groupRemains() const
{
    if (m_group <= 0)
        return false;
    if (::kill(-m_group, 0) != 0 && errno == ESRCH)
        return false;
    // kill() counts the processes that ended and wait for their parent: what a launcher left behind is
    // the child of init, which may be slow to reap it, or never do so in a container.
    return liveProcessInGroup(m_group);
}

bool PlaySession::isRunning() const
{
    // Until the session has ended: while anything the emulator started may still read the copy.
    return m_process && m_folder;
}

qint64 PlaySession::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void PlaySession::signalGroup(int signal)
{
    if (m_group > 0)
        ::kill(-m_group, signal);
    else if (processRuns())
        ::kill(pid_t(m_process->processId()), signal);
}

void PlaySession::askToEnd()
{
    if (isRunning())
        signalGroup(SIGTERM);
}

void PlaySession::end(QDeadlineTimer deadline)
{
    if (!isRunning())
        return;
    // Ended here, not by the event loop.
    m_process->disconnect(this);
    m_watch.stop();
    if (processRuns() && !m_process->waitForFinished(int(deadline.remainingTime()))) {
        signalGroup(SIGKILL);
        m_process->waitForFinished(EndingGrace);
    }
    // What it started in its group gets the rest of the time, and the same end after it.
    const auto waitForGroup = [this](QDeadlineTimer until) {
        while (groupRemains() && !until.hasExpired())
            QThread::msleep(10);
    };
    waitForGroup(deadline);
    if (groupRemains()) {
        signalGroup(SIGKILL);
        waitForGroup(QDeadlineTimer(EndingGrace));
    }
    removeCopy();
}

// The user's file is only read; the copy holds what Save would write into it, and is made as every file that
// replaces another: whole or not at all, with the system's reason when it cannot be.
QString PlaySession::makeCopy(const QString& rom, const ScreenLayout& layout, const EditsAgainst& edits)
{
    const EncodedTable encoded = EncodedTable::encode(layout);
    if (!encoded.ok())
        return fromCore(encoded.refusal(nativePath(rom)));
    RomImage image;
    if (const LayoutResult read = RomImage::read(nativePath(rom), image); !read)
        return fromCore(read.error());
    if (!edits)
        image.setTable(encoded.appliedTo(image.table()));
    else if (const LayoutResult put =
                 image.write(edits(image.table()), "\"" + nativePath(rom).native() + "\"");
             !put)
        return fromCore(put.error());
    // Under the ROM's own name, which emulators show as the game's.
    m_copyPath = m_folder->path() + u'/' + QFileInfo(rom).fileName();
    if (const LayoutResult written = FileReplacement::write(nativePath(m_copyPath), image.bytes(),
                                                            FileReplacement::NewFile::OwnerOnly);
        !written)
        return fromCore(written.error());
    return QString();
}

void PlaySession::removeCopy()
{
    m_watch.stop();
    m_folder.reset();
    m_copyPath.clear();
}

QString PlaySession::start(const QString& rom, const ScreenLayout& layout, const EditsAgainst& edits,
                           const EmulatorChoice::Emulator& emulator)
{
    m_folder = std::make_unique<PlayFolder>();
    if (const QString failed = m_folder->make(); !failed.isEmpty()) {
        removeCopy();
        return failed;
    }
    if (const QString failed = makeCopy(rom, layout, edits); !failed.isEmpty()) {
        removeCopy();
        return failed;
    }
    QString refusal;
    const auto arguments = EmulatorChoice::argumentsFor(emulator, m_copyPath, &refusal);
    if (!arguments) {
        removeCopy();
        return QStringLiteral("Cannot start the emulator \"%1\": %2").arg(emulator.program, refusal);
    }
    m_process = new QProcess(this);
    m_process->setProgram(emulator.program);
    m_process->setArguments(*arguments);
    // Its output goes where Corvane's goes; a pipe nobody reads would stop it once full.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setWorkingDirectory(m_folder->path());
    // In the child, before the emulator runs (only calls that are safe there): a process group of its own,
    // which all it starts joins, and the folder's lock kept open across exec.
    const int lock = m_folder->lockDescriptor();
    m_process->setChildProcessModifier([lock] {
        ::setpgid(0, 0);
        ::fcntl(lock, F_SETFD, 0);
    });
    m_process->start();
    // Only until the program is executed (or cannot be), not while it runs.
    if (!m_process->waitForStarted()) {
        const QString error = m_process->errorString();
        delete m_process;
        m_process = nullptr;
        removeCopy();
        return QStringLiteral("Cannot start the emulator \"%1\": %2.").arg(emulator.program, error);
    }
    const auto pid = pid_t(m_process->processId());
    m_group = ::getpgid(pid) == pid ? pid : 0;
    // The emulator holds the lock now; Corvane's own hold would hide whether it still does.
    m_folder->closeLock();
    connect(m_process, &QProcess::finished, this, &PlaySession::watchWhatRemains);
    return QString();
}

void PlaySession::watchWhatRemains()
{
    if (!m_folder || processRuns())
        return;
    if (groupRemains() || m_folder->isLocked()) {
        m_watch.start();
        return;
    }
    removeCopy();
    Q_EMIT ended();
}

} // namespace corvane
