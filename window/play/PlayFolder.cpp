#include "PlayFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

const QString Prefix = QStringLiteral("corvane-play-");

// A descriptor of the folder `name` in `at`, without following a symbolic link; -1 on failure.
int openFolder(int at, const char* name)
{
    return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isAlive(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

PlayFolder::~PlayFolder()
{
    remove();
}

QString PlayFolder::temporaryFolder()
{
    // Not QDir::tempPath(): it gives "" for a TMPDIR that names no folder, and a folder would then be made
    // relative to wherever the program runs.
    const QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        return QStringLiteral("/tmp");
    return folder.startsWith(u'/') ? folder : QDir::currentPath() + u'/' + folder;
}

QString PlayFolder::make()
{
    remove();
    const QString folder = temporaryFolder();
    QByteArray name =
        QFile::encodeName(folder + u'/' + Prefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    // mkdtemp makes it owner-only from the start.
    if (!::mkdtemp(name.data())) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return QStringLiteral(
                   "Cannot make a private folder for the copy in the temporary folder \"%1\"%2: %3.")
            .arg(folder, qEnvironmentVariableIsEmpty("TMPDIR") ? QString() : QStringLiteral(" (TMPDIR)"),
                 reason);
    }
    m_path = QFile::decodeName(name);
    m_lock = openFolder(AT_FDCWD, name.constData());
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        const QString path = m_path;
        remove();
        return QStringLiteral("Cannot lock the private folder \"%1\": %2.").arg(path, reason);
    }
    return QString();
}

void PlayFolder::closeLock()
{
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

bool PlayFolder::isLocked() const
{
    if (m_path.isEmpty())
        return false;
    const int fd = openFolder(AT_FDCWD, QFile::encodeName(m_path).constData());
    if (fd < 0)
        return false;
    // A lock of its own on a new descriptor conflicts with any other, Corvane's own hold included.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

void PlayFolder::remove()
{
    closeLock();
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively(); // removes symbolic links, never follows them
    m_path.clear();
}

void PlayFolder::sweep()
{
    static const QRegularExpression ownName(QStringLiteral("^corvane-play-([0-9]+)-[A-Za-z0-9]{6}$"));
    const QByteArray folder = QFile::encodeName(temporaryFolder());
    const int at = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return;
    DIR* entries = ::fdopendir(at);
    if (!entries) {
        ::close(at);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QRegularExpressionMatch match = ownName.match(QFile::decodeName(entry->d_name));
        if (!match.hasMatch())
            continue;
        // The owner's process: while it runs, or another process has its number, the folder stays.
        bool number = false;
        const pid_t owner = pid_t(match.captured(1).toLongLong(&number));
        if (!number || owner <= 0 || owner == ::getpid() || isAlive(owner))
            continue;
        struct stat info
        {
        };
        if (::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        const int fd = openFolder(at, entry->d_name);
        if (fd < 0)
            continue;
        // Free only when nothing the emulator started still holds the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(QFile::decodeName(folder) + u'/' + QFile::decodeName(entry->d_name)).removeRecursively();
        ::close(fd);
    }
    ::closedir(entries);
}

} // namespace corvane
