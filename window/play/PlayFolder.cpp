#include "PlayFolder.h"

#include "FolderEntries.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

namespace {

// The start of every play folder's name.
constexpr std::string_view Prefix = "corvane-play-";

// The owner's process number in a name this class makes (corvane-play-PID-XXXXXX, the six letters or
// digits of mkdtemp); nothing for any other name, or a number no process can have. Matched by hand: a
// regular expression here loaded the pattern library (half a megabyte) into every start of the editor.
std::optional<pid_t> ownerOf(std::string_view name)
{
    constexpr std::size_t suffixLength = 6;
    if (!name.starts_with(Prefix))
        return std::nullopt;
    name.remove_prefix(Prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != suffixLength)
        return std::nullopt;
    const auto isAsciiDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isAsciiAlnum = [&](char c) {
        return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    const std::string_view digits = name.substr(0, dash);
    if (!std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return std::nullopt;
    const std::string_view suffix = name.substr(dash + 1);
    if (!std::all_of(suffix.begin(), suffix.end(), isAsciiAlnum))
        return std::nullopt;
    pid_t owner = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), owner);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return owner;
}

// A descriptor of the folder `name` in `at`, without following a symbolic link; -1 on failure.
int openFolder(int at, const char* name)
{
    return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Deeper than any play folder gets; a deeper one is left as it is rather than followed without end.
constexpr int MaxDepth = 16;

// Everything in the folder open as `fd`, removed through it: names by unlinkat, folders opened from it
// without following links, so that nothing is reached by a path that could lead elsewhere.
void removeContents(int fd, int depth)
{
    for (const std::string& name : folderEntries(fd)) {
        struct stat info
        {
        };
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(fd, name.c_str(), 0);
            continue;
        }
        if (depth >= MaxDepth)
            continue;
        if (const int folder = openFolder(fd, name.c_str()); folder >= 0) {
            removeContents(folder, depth + 1);
            ::close(folder);
        }
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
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
        QFile::encodeName(folder + u'/' + QLatin1String(Prefix.data(), qsizetype(Prefix.size())) +
                          QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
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

void PlayFolder::sweep(const std::function<void(const QString&)>& checked)
{
    const QByteArray folder = QFile::encodeName(temporaryFolder());
    const int at = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return;
    std::vector<std::string> candidates;
    for (std::string& entry : folderEntries(at)) {
        // The owner's process: while it runs, or another process has its number, the folder stays.
        const std::optional<pid_t> owner = ownerOf(entry);
        if (owner && *owner > 0 && *owner != ::getpid() && !processAlive(*owner))
            candidates.push_back(std::move(entry));
    }
    for (const std::string& name : candidates) {
        // What is checked is the folder open here, never a link, and what is removed is reached through it.
        const int fd = openFolder(at, name.c_str());
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        // Free only when nothing the emulator started still holds the lock.
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (checked)
                checked(QFile::decodeName(name.c_str()));
            removeContents(fd, 0);
            // The name itself only while it still leads to the folder emptied (and only once it is empty).
            struct stat now
            {
            };
            if (::fstatat(at, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == info.st_dev &&
                now.st_ino == info.st_ino)
                ::unlinkat(at, name.c_str(), AT_REMOVEDIR);
        }
        ::close(fd);
    }
    ::close(at);
}

} // namespace corvane
