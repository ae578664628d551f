#include "FileReplacement.h"

#include "FolderEntries.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace corvane {

namespace {

// As the kernel follows them (its own limit is 40).
constexpr int MaxLinks = 40;
// Tries at a free temporary name before giving up.
constexpr int MaxNameTries = 100;
// What of the file's own name the temporary name keeps, so that it stays within the 255 bytes of a name.
constexpr std::size_t MaxNameKept = 200;
// Between the name and the writer's process in a temporary name: ".NAME.corvane-PID-XXXXXX".
constexpr std::string_view Marker = ".corvane-";
constexpr std::size_t SuffixLength = 6;
// A list of attributes or a value that grows between asking its size and reading it is read again.
constexpr int MaxAttributeTries = 4;
// Given to the old content alone, as setuid is: never carried over to new bytes.
constexpr std::string_view CapabilityAttribute = "security.capability";
constexpr std::string_view AclAttribute = "system.posix_acl_access";

LayoutResult refusal(const std::filesystem::path& path, const std::string& why)
{
    std::string text = "Nothing was written to \"";
    text.append(path.native()).append("\": ").append(why).append(".");
    return LayoutResult::failure(std::move(text));
}

LayoutResult failure(const std::filesystem::path& path, int error)
{
    return refusal(path, std::strerror(error));
}

std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

std::string userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

std::string groupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(gid);
}

std::string randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix(SuffixLength, ' ');
    for (char& c : suffix)
        c = letters[pick(random)];
    return suffix;
}

std::string temporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, MaxNameKept) + std::string(Marker);
}

// The process that wrote `entry`, when it is a temporary file of a replacement of the name `prefix` was made
// from; else 0.
pid_t writerOf(std::string_view entry, std::string_view prefix)
{
    if (entry.substr(0, prefix.size()) != prefix)
        return 0;
    const std::string_view rest = entry.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10 || rest.size() != dash + 1 + SuffixLength)
        return 0;
    long long pid = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : rest.substr(dash + 1))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return 0;
    return pid > 0 && pid <= INT_MAX ? pid_t(pid) : 0;
}

// A writer holds its temporary file's lock until it closes it; the number alone could be another process's
// by now, or one in another PID namespace.
void removeLeftoversIn(int folder, const std::string& name)
{
    const std::string prefix = temporaryPrefix(name);
    std::vector<std::string> found;
    for (std::string& entry : folderEntries(folder)) {
        const pid_t writer = writerOf(entry, prefix);
        if (writer > 0 && writer != ::getpid() && !processAlive(writer))
            found.push_back(std::move(entry));
    }
    for (const std::string& leftover : found) {
        const int fd =
            ::openat(folder, leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        struct stat now
        {
        };
        // Removed through the folder's descriptor, and only while the name still leads to the file checked.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folder, leftover.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == info.st_dev && now.st_ino == info.st_ino)
            ::unlinkat(folder, leftover.c_str(), 0);
        ::close(fd);
    }
}

// The file a name leads to, following symbolic links.
struct Resolved
{
    std::filesystem::path target;
    struct stat info
    {
    };
    bool exists = false;
    // The text of the last link followed; empty when the name is no link.
    std::string lastLink;
};

// Errors leave errno set.
bool resolve(SystemCalls& calls, Resolved& at)
{
    for (int links = 0; links <= MaxLinks; ++links) {
        if (calls.lstat(at.target.c_str(), at.info) != 0) {
            if (errno != ENOENT)
                return false;
            at.exists = false;
            return true;
        }
        if (!S_ISLNK(at.info.st_mode)) {
            at.exists = true;
            return true;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = calls.readlink(at.target.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        if (std::size_t(n) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(std::size_t(n));
        const std::filesystem::path next(link);
        at.target = next.is_absolute() ? next : at.target.parent_path() / next;
        at.lastLink = std::move(link);
    }
    errno = ELOOP;
    return false;
}

std::string kindRefusal(const Resolved& at, mode_t mode)
{
    if (at.lastLink.empty())
        return "it is " + kindOf(mode) + ", not a regular file";
    return "it leads to \"" + at.target.native() + "\", which is " + kindOf(mode) + ", not a regular file";
}

// Reads a list of attribute names or a value whose size is not known: `read(nullptr, 0)` gives the size.
template <typename Read> bool readGrowing(std::vector<char>& into, Read read)
{
    for (int tries = 0; tries < MaxAttributeTries; ++tries) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        into.resize(std::size_t(size));
        if (size == 0)
            return true;
        const ssize_t got = read(into.data(), into.size());
        if (got >= 0) {
            into.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    errno = ERANGE;
    return false;
}

std::string attributeName(std::string_view name)
{
    if (name == AclAttribute)
        return "its access control list (ACL)";
    return "its extended attribute \"" + std::string(name) + "\"";
}

// Every extended attribute of `from` onto `to`, the ACL among them (it is one, in the kernel's own format, on
// the same file system). Byte for byte as the system gives them, so no library is needed to read an ACL.
LayoutResult copyAttributes(SystemCalls& calls, int from, int to, const std::filesystem::path& path)
{
    std::vector<char> names;
    if (!readGrowing(names,
                     [&](char* buffer, std::size_t size) { return calls.flistxattr(from, buffer, size); })) {
        if (errno == ENOTSUP)
            return LayoutResult::success(); // a file system without them
        return refusal(path, std::string("its extended attributes cannot be read: ") + std::strerror(errno));
    }
    std::vector<char> value;
    bool acl = false;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.empty() || name == CapabilityAttribute)
            continue;
        acl = acl || name == AclAttribute;
        if (!readGrowing(value, [&](char* buffer, std::size_t size) {
                return calls.fgetxattr(from, name.c_str(), buffer, size);
            })) {
            if (errno == ENODATA)
                continue; // removed since the list was read
            return refusal(path, attributeName(name) + " cannot be read: " + std::strerror(errno));
        }
        if (calls.fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return refusal(path,
                           attributeName(name) + " cannot be given to a new file: " + std::strerror(errno));
    }
    // A new file takes an ACL from its folder's default one; a file that had none gets none.
    if (!acl && calls.fremovexattr(to, std::string(AclAttribute).c_str()) != 0 && errno != ENODATA &&
        errno != ENOTSUP)
        return refusal(path,
                       std::string("the access control list (ACL) its folder gives a new file cannot be "
                                   "taken off: ") +
                           std::strerror(errno));
    return LayoutResult::success();
}

std::string questionRefusal(const FileReplacement::Question& question)
{
    std::string text;
    if (question.otherNames == 1)
        text = "this file has another name that would keep the old content";
    else if (question.otherNames > 1)
        text = "this file has " + std::to_string(question.otherNames) +
               " other names that would keep the old content";
    if (question.ownerChanges) {
        if (!text.empty())
            text += "; ";
        text += "it belongs to " + question.owner + " and the group " + question.group +
                ", which a new file made in its place cannot keep (it would belong to " + question.newOwner +
                " and the group " + question.newGroup + ")";
    }
    return text;
}

// What one replacement holds open, closed once whatever happens.
class Replacing
{
public:
    explicit Replacing(SystemCalls& calls) : m_calls(calls) {}
    Replacing(const Replacing&) = delete;
    Replacing& operator=(const Replacing&) = delete;
    ~Replacing()
    {
        closeFile();
        if (!m_temporary.empty())
            m_calls.unlink(m_temporary.c_str());
        closeOld();
        if (folder >= 0)
            m_calls.close(folder);
    }

    // Closes the new file; false with errno set when close reports a failure (the descriptor is gone on
    // Linux even then; what it reports may be a write that failed late).
    bool closeFile()
    {
        const int closing = file;
        file = -1;
        return closing < 0 || m_calls.close(closing) == 0;
    }
    void closeOld()
    {
        if (old >= 0)
            m_calls.close(old);
        old = -1;
    }
    void made(std::filesystem::path temporary) { m_temporary = std::move(temporary); }
    // Renamed into place: nothing is left to remove.
    void placed() { m_temporary.clear(); }
    const std::filesystem::path& temporary() const { return m_temporary; }

    int folder = -1;
    int old = -1;
    int file = -1;

private:
    SystemCalls& m_calls;
    std::filesystem::path m_temporary;
};

} // namespace

FileReplacement::Outcome FileReplacement::replace(const std::filesystem::path& path,
                                                  std::span<const std::uint8_t> bytes, NewFile newFile,
                                                  const Consent& consent, SystemCalls& calls)
{
    const auto refused = [](LayoutResult result) { return Outcome{std::move(result), {}}; };
    Resolved at;
    at.target = path;
    if (!resolve(calls, at))
        return refused(failure(path, errno));
    // A file made where a link points could be anywhere; the user named the link, not that place.
    if (!at.exists && !at.lastLink.empty())
        return refused(
            refusal(path, "it is a symbolic link to \"" + at.lastLink + "\", where there is no file"));
    if (at.exists && !S_ISREG(at.info.st_mode))
        return refused(refusal(path, kindRefusal(at, at.info.st_mode)));
    // A file the user may not change is not replaced either, though the folder would allow it.
    if (at.exists && calls.mayWrite(at.target.c_str()) != 0)
        return refused(failure(path, errno));

    Replacing replacing(calls);
    const std::filesystem::path folder = at.target.has_parent_path() ? at.target.parent_path() : ".";
    // Its own descriptor: leftovers are removed through it, and it is synced once the new file is in place.
    replacing.folder = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (replacing.folder < 0)
        return refused(failure(path, errno));

    struct stat old
    {
    };
    if (at.exists) {
        // By descriptor from here on: what is read and kept is of the file checked. Never blocking, in case a
        // FIFO was put there meanwhile; for writing where the user may not read it.
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        replacing.old = calls.open(at.target.c_str(), O_RDONLY | flags);
        if (replacing.old < 0 && errno == EACCES)
            replacing.old = calls.open(at.target.c_str(), O_WRONLY | flags);
        if (replacing.old < 0)
            return refused(failure(path, errno));
        if (calls.fstat(replacing.old, old) != 0)
            return refused(failure(path, errno));
        if (!S_ISREG(old.st_mode))
            return refused(refusal(path, kindRefusal(at, old.st_mode)));
    }
    removeLeftoversIn(replacing.folder, at.target.filename().native());

    Question question;
    if (at.exists && old.st_nlink > 1)
        question.otherNames = std::uint64_t(old.st_nlink - 1);
    // Setuid, setgid and sticky bits are not carried over to a file with new content.
    const mode_t mode = at.exists ? mode_t(old.st_mode & 0777)
                                  : (newFile == NewFile::OwnerOnly ? mode_t(0600) : mode_t(0666));

    const std::string prefix = folder.native() + "/" + temporaryPrefix(at.target.filename().native()) +
                               std::to_string(::getpid()) + "-";
    for (int tries = 0; replacing.file < 0 && tries < MaxNameTries; ++tries) {
        const std::filesystem::path temporary = prefix + randomSuffix();
        // Owner-only until the content is whole, and then the old file's permissions; a new file's come
        // from the umask as for any other.
        replacing.file =
            calls.create(temporary.c_str(), O_WRONLY | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                         at.exists ? mode_t(0600) : mode);
        if (replacing.file >= 0)
            replacing.made(temporary);
        else if (errno != EEXIST)
            return refused(failure(path, errno));
    }
    if (replacing.file < 0)
        return refused(failure(path, EEXIST));
    // Held until the file is closed: while it is, no other Corvane takes it for a killed one's leftover.
    ::flock(replacing.file, LOCK_EX | LOCK_NB);

    if (at.exists) {
        if (const LayoutResult copied = copyAttributes(calls, replacing.old, replacing.file, path); !copied)
            return refused(copied);
        // As root, or as the owner giving it one of their own groups; else at least the group, where the user
        // is a member of it.
        if (calls.fchown(replacing.file, old.st_uid, old.st_gid) != 0) {
            if (errno != EPERM && errno != EINVAL)
                return refused(failure(path, errno));
            if (calls.fchown(replacing.file, uid_t(-1), old.st_gid) != 0 && errno != EPERM && errno != EINVAL)
                return refused(failure(path, errno));
            struct stat made
            {
            };
            if (calls.fstat(replacing.file, made) != 0)
                return refused(failure(path, errno));
            if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
                question.ownerChanges = true;
                question.owner = userName(old.st_uid);
                question.group = groupName(old.st_gid);
                question.newOwner = userName(made.st_uid);
                question.newGroup = groupName(made.st_gid);
            }
        }
    }
    if (consent.otherNames)
        question.otherNames = 0;
    if (consent.ownerChange)
        question.ownerChanges = false;
    if (question.asks())
        return Outcome{refusal(path, questionRefusal(question)), question};

    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = calls.pwrite(replacing.file, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n > 0)
            done += std::size_t(n);
        else if (n == 0)
            // A write that moves nothing on a regular file is a device that has no room left.
            return refused(failure(path, ENOSPC));
        else if (errno != EINTR)
            return refused(failure(path, errno));
    }
    // After the ACL: the group bits are its mask, which this keeps.
    if (at.exists && calls.fchmod(replacing.file, mode) != 0)
        return refused(failure(path, errno));
    if (calls.fsync(replacing.file) != 0)
        return refused(failure(path, errno));
    if (!replacing.closeFile())
        return refused(failure(path, errno));

    // What is renamed over is still what was checked: the same file, or still nothing.
    struct stat now
    {
    };
    if (calls.lstat(at.target.c_str(), now) == 0) {
        if (!at.exists || now.st_dev != old.st_dev || now.st_ino != old.st_ino)
            return refused(refusal(path, "another program put another file in its place meanwhile"));
    } else if (errno != ENOENT) {
        return refused(failure(path, errno));
    } else if (at.exists) {
        return refused(refusal(path, "another program removed or moved it meanwhile"));
    }
    if (calls.rename(replacing.temporary().c_str(), at.target.c_str()) != 0)
        return refused(failure(path, errno));
    replacing.placed();
    replacing.closeOld();
    // Until the folder is on the disk, a power cut may bring the old file back under the name. A file system
    // that cannot sync a folder says so with EINVAL; there the rename is as lasting as it gets.
    if (calls.fsync(replacing.folder) != 0 && errno != EINVAL) {
        std::string text = "\"";
        text.append(path.native())
            .append("\" was replaced, but its folder could not be synced: ")
            .append(std::strerror(errno))
            .append(". After a power cut the old file may come back.");
        return refused(LayoutResult::failure(std::move(text)));
    }
    return Outcome{LayoutResult::success(), {}};
}

LayoutResult FileReplacement::write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                    NewFile newFile, SystemCalls& calls)
{
    return replace(path, bytes, newFile, Consent{}, calls).result;
}

void FileReplacement::removeLeftovers(const std::filesystem::path& path)
{
    Resolved at;
    at.target = path;
    if (!resolve(SystemCalls::real(), at))
        return;
    const std::filesystem::path folder = at.target.has_parent_path() ? at.target.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    removeLeftoversIn(fd, at.target.filename().native());
    ::close(fd);
}

} // namespace corvane
