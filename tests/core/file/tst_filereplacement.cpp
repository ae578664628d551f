// A file written whole in place of another: on real files, with every call that can fail made to fail
// through the fault seam, and on a disk that is really full where the test may mount one.
#include "FaultyCalls.h"
#include "FileAccessAsNobody.h"
#include "FolderContents.h"
#include "RomFiles.h"
#include "SmallDisk.h"
#include "SystemText.h"

#include "FileReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <array>
#include <optional>
#include <unistd.h>

using namespace corvane;
using namespace support;
using namespace Qt::StringLiterals;

namespace {

// Replaces real files in a fresh temporary folder and compares what the folder holds before and
// after. Most tests pass a FaultyCalls, which makes a chosen call fail, stop short or run a hook
// first, and which records descriptors, flags and renames for later checks. The small helpers ask
// the system directly for modes, owners and attributes, without following links, so the checks do
// not lean on the code under test. Tests that need root, or must not have it, skip themselves, and
// the last one kills a separate writer process between two steps.
std::vector<std::uint8_t> bytesOf(const QByteArray& data)
{
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Uses the same file-name encoding as the helpers around it, so the path given to FileReplacement
// is byte for byte the one they hand to the system calls.
std::filesystem::path native(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The mask 07777 keeps setuid, setgid and sticky beside the nine permission bits, so a setuid bit
// left behind shows up in a comparison. The result is -1 when there is nothing at the path. A link
// would give its own mode, so ask for the file it leads to.
int modeOf(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// lstat describes the link itself, where stat would describe its target. A path with nothing at it
// gives false too.
bool isLink(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The target is stored as text and not looked up: a relative one counts from the link's own
// folder, not from the working directory, and it need not exist. That is what lets the tests make
// dangling links and loops.
bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

int currentUmask()
{
    // umask has no form that just reads: it hands back the old mask while setting a new one. The
    // 022 is there for a moment until the old mask is put back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return int(mask);
}

const QByteArray OldBytes = "the file as it was before";

// Builds the value for the ACL attributes from {tag, permissions, id} entries. They are written in
// the order given, without sorting, so callers list them as the kernel wants them: owner, named
// user, owning group, mask, others. Five entries take 4 + 5 * 8 = 44 bytes.
QByteArray aclOf(std::initializer_list<std::array<unsigned, 3>> entries)
{
    // The kernel's form of an access ACL: a version, then (tag, permissions, id) for each entry, in order.
    QByteArray bytes;
    // Writes the low byte first whatever the machine's own byte order is: put(2, 4) appends 02 00
    // 00 00, and put(0x10, 2) appends 10 00.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char(value >> (8 * i)));
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}

// AclNoId fills the id of entries that name nobody, which here are the owner, the owning group,
// the mask and the others. AclUser is the one tag used with a real user number.
constexpr unsigned AclUserObject = 0x01, AclUser = 0x02, AclGroupObject = 0x04, AclMask = 0x10,
                   AclOther = 0x20, AclNoId = 0xFFFFFFFF;

// A file capability as the kernel takes it: revision 2, CAP_NET_BIND_SERVICE permitted.
const QByteArray Capability = QByteArray::fromHex("0000000200040000000000000000000000000000");

// Flags of 0 create the attribute or overwrite one that is there. The length goes along
// explicitly, so a value may be empty or hold zero bytes, as an ACL does.
bool setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    return ::lsetxattr(QFile::encodeName(path).constData(), name, value.constData(),
                       std::size_t(value.size()), 0) == 0;
}

// Every extended attribute of the file, by name.
QMap<QString, QByteArray> attributesOf(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    // A map sorted by name makes two files compare equal however the system happens to list their
    // attributes. Where the order itself matters, attributeOrder is used instead.
    QMap<QString, QByteArray> attributes;
    QByteArray names(4096, '\0');
    const ssize_t size = ::llistxattr(file.constData(), names.data(), std::size_t(names.size()));
    // The names come back run together, each ended by a zero byte, so "user.a", 0, "user.b", 0
    // splits into two names and an empty last piece, which the loop skips. A failed listing gives
    // -1, which is raised to 0 and ends as an empty map.
    for (const QByteArray& name : names.left(qsizetype(std::max<ssize_t>(size, 0))).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        const ssize_t got =
            ::lgetxattr(file.constData(), name.constData(), value.data(), std::size_t(value.size()));
        // An attribute with an empty value still gets its entry, so losing it differs from keeping
        // it. A value that could not be read, for example one longer than the buffer, would also
        // appear as empty.
        attributes.insert(QString::fromLatin1(name), value.left(qsizetype(std::max<ssize_t>(got, 0))));
    }
    return attributes;
}

// The names of the file's extended attributes as the system lists them, which is the order they are copied.
QByteArrayList attributeOrder(const QString& path)
{
    QByteArray names(4096, '\0');
    const ssize_t size =
        ::llistxattr(QFile::encodeName(path).constData(), names.data(), std::size_t(names.size()));
    QByteArrayList order = names.left(qsizetype(std::max<ssize_t>(size, 0))).split('\0');
    // Without the empty piece after the last zero byte, an index in the list is the attribute's
    // place in the copying order, which attributesThatCannotBeKept turns into the number of the
    // call to fail.
    order.removeAll(QByteArray());
    return order;
}

// The structure starts out zeroed, so a failed lstat gives an inode and a mode of 0 rather than
// leftover memory, and a check such as S_ISFIFO on it is false.
struct stat statOf(const QString& path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Gives the number as text when the system has no entry for the user, as is common for 65533. The
// result is a copy, because getpwuid returns storage that a later lookup may overwrite.
QString userName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const group* entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

// The number of a process that has ended.
pid_t endedProcess()
{
    // The child leaves through _exit, so the exit handlers and buffered output it inherited from
    // the test do not run a second time. waitpid then collects it: until that happens an ended
    // child still holds its process number and would look like a running one.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Another user than the one who writes, and their group, neither of them "nobody"'s.
constexpr uid_t OtherUser = 65533;
constexpr gid_t OtherGroup = 65533;

} // namespace

// Qt Test calls init before each data row, so a row cannot see what an earlier one left behind.
// The functions ending in _data fill the table for the test of the same name; a "situation",
// "call" or "change" column is a keyword on which the test picks its fixture or fault.
class tst_FileReplacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writesWhole_data();
    void writesWhole();
    void failedCallKeepsTheOldFile_data();
    void failedCallKeepsTheOldFile();
    void refusals_data();
    void refusals();
    void fullDisk();
    void keepsWhatTheFileWas_data();
    void keepsWhatTheFileWas();
    void attributesThatCannotBeKept_data();
    void attributesThatCannotBeKept();
    void asksFirst_data();
    void asksFirst();
    void folderSyncedAfterTheRename_data();
    void folderSyncedAfterTheRename();
    void changedWhileWritten_data();
    void changedWhileWritten();
    void leftoversOfAKilledWriter_data();
    void leftoversOfAKilledWriter();
    void killedBetweenSteps_data();
    void killedBetweenSteps();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    // Held by pointer so that init can swap it: assigning a new folder destroys the old
    // QTemporaryDir, which deletes its folder with everything in it. A test must therefore leave
    // the folders writable when it ends.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FileReplacement::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // "here" holds the name being replaced, and "there" holds what lies elsewhere, such as link
    // targets and second names. Both are in one temporary folder and so on one file system, which
    // hard links and renames between them need.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("here")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("there")));
}

void tst_FileReplacement::writesWhole_data()
{
    // Picks the fixture: "none" leaves the name free, "file" puts an old file there, and the link
    // situations put the old file behind one or two symbolic links.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("oldMode"); // of the file there, if any
    QTest::addColumn<int>("newFile");
    QTest::addColumn<bool>("cutWrites");
    // The file whose bytes are new afterwards, its mode (-1: a new file's, from the umask) and the names
    // that must still be symbolic links; every other entry of the fixture is as it was.
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("links");
    // The enumeration travels through the table as an int and is cast back in the test, which
    // spares it being registered as a type that a column can hold.
    const int shared = int(FileReplacement::NewFile::Shared);
    const int ownerOnly = int(FileReplacement::NewFile::OwnerOnly);
    const QString file = QStringLiteral("here/file");
    QTest::newRow("a new file") << QStringLiteral("none") << 0 << shared << false << file << -1
                                << QStringList();
    QTest::newRow("a new file for the owner alone")
        << QStringLiteral("none") << 0 << ownerOnly << false << file << 0600 << QStringList();
    // OwnerOnly is passed on purpose: it decides the mode of a file where none was, so the old
    // file's 0640 must win over the 0600 that a new one would get.
    QTest::newRow("over a file, which keeps its permissions")
        << QStringLiteral("file") << 0640 << ownerOnly << false << file << 0640 << QStringList();
    QTest::newRow("over a file with the setuid bit, which goes")
        << QStringLiteral("file") << 04755 << shared << false << file << 0755 << QStringList();
    // The new bytes must land in here/real while here/file is still a link. A rename straight over
    // the name would destroy the link and leave the old content in the real file.
    QTest::newRow("through a link: the file it leads to")
        << QStringLiteral("link") << 0640 << shared << false << QStringLiteral("here/real") << 0640
        << QStringList{file};
    QTest::newRow("through two links into another folder")
        << QStringLiteral("two links") << 0604 << shared << false << QStringLiteral("there/real") << 0604
        << QStringList{file, QStringLiteral("there/file")};
    // The expected result is the same as for an undisturbed write, as an interruption or a short
    // count is no failure.
    QTest::newRow("interrupted and short writes go on")
        << QStringLiteral("file") << 0640 << shared << true << file << 0640 << QStringList();
}

void tst_FileReplacement::writesWhole()
{
    QFETCH(QString, situation);
    QFETCH(int, oldMode);
    QFETCH(int, newFile);
    QFETCH(bool, cutWrites);
    QFETCH(QString, written);
    QFETCH(int, mode);
    QFETCH(QStringList, links);
    const QString name = path(QStringLiteral("here/file"));
    // The mode is set by chmod after the file is written, because a mode given at creation is cut
    // by the umask. It also allows the setuid bit of the 04755 row.
    const auto oldFile = [&](const QString& at) {
        return writeFile(at, OldBytes) && ::chmod(QFile::encodeName(at).constData(), mode_t(oldMode)) == 0;
    };
    if (situation == QStringLiteral("file")) {
        QVERIFY(oldFile(name));
    } else if (situation == QStringLiteral("link")) {
        QVERIFY(oldFile(path(QStringLiteral("here/real"))));
        QVERIFY(makeLink(QStringLiteral("real"), name));
    } else if (situation == QStringLiteral("two links")) {
        QVERIFY(oldFile(path(QStringLiteral("there/real"))));
        // The first link is relative and the second absolute, so the chain here/file, there/file,
        // there/real covers both ways of resolving a target. "../there/file" is found from the
        // folder "here".
        QVERIFY(makeLink(QStringLiteral("../there/file"), name));
        QVERIFY(makeLink(path(QStringLiteral("there/real")), path(QStringLiteral("there/file"))));
    }
    FaultyCalls calls;
    if (cutWrites) {
        // The first write is interrupted, the second moves 3 bytes and the third 1. The writer has
        // to go on from byte 4: starting over, or skipping what was not taken, would give other
        // content than the 6000 bytes compared below.
        calls.interruptedWrites = {1};
        calls.shortWrites = {{2, 3}, {3, 1}};
    }
    // Taken once the fixture is complete, so any difference found later was made by the
    // replacement.
    const QStringList before = folderContents(m_dir->path());
    const QByteArray content = QByteArray("new content ").repeated(500);

    const LayoutResult result =
        FileReplacement::write(native(name), bytesOf(content), FileReplacement::NewFile(newFile), calls);
    QVERIFY2(result.ok(), result.error().c_str());

    QCOMPARE(readFile(path(written)), content);
    // A new file gets 0666 less the umask: with a umask of 022 that is 0644.
    QCOMPARE(modeOf(path(written)), mode < 0 ? (0666 & ~currentUmask()) : mode);
    for (const QString& link : links)
        QVERIFY2(isLink(path(link)), qPrintable(link));
    // Everything else as it was, no temporary file left. The listing reads through the links, so they and
    // the file are left out of it.
    const auto others = [&](QStringList entries) {
        entries.removeIf([&](const QString& entry) {
            // An entry starts with its relative name followed by a space. Cutting at the first
            // space works because no name in this fixture holds one.
            const QString entryName = entry.section(u' ', 0, 0);
            return entryName == written || links.contains(entryName);
        });
        return entries;
    };
    // In the row with one link, here/file is dropped as a link and here/real as the written file;
    // what remains must match. A temporary file forgotten in either folder would be an extra
    // entry.
    QCOMPARE(others(folderContents(m_dir->path())), others(before));
    // Exactly one close for each descriptor: a leak would count 0 and a double close 2.
    for (const int fd : calls.openedFds)
        QVERIFY(std::count(calls.closedFds.begin(), calls.closedFds.end(), fd) == 1);
}

void tst_FileReplacement::failedCallKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("error");
    // The kinds of failure run both over an old file, which must survive, and on a free name,
    // which must stay free. Eight kinds make sixteen rows, and the two after the loop bring them
    // to eighteen.
    for (const bool existing : {true, false}) {
        const char* over = existing ? "over a file" : "a new file";
        QTest::addRow("%s: the first write fails", over) << QStringLiteral("write") << existing << EIO;
        QTest::addRow("%s: a write puts part and fails", over)
            << QStringLiteral("part, then failure") << existing << ENOSPC;
        QTest::addRow("%s: a write after a short one fails", over)
            << QStringLiteral("short, then failure") << existing << EFBIG;
        // Moving no bytes is not an error by itself, and a loop that took it for progress would
        // not end. The row expects it to be reported as a full disk.
        QTest::addRow("%s: every write moves nothing", over)
            << QStringLiteral("nothing") << existing << ENOSPC;
        QTest::addRow("%s: the sync fails", over) << QStringLiteral("sync") << existing << EIO;
        QTest::addRow("%s: the close fails", over) << QStringLiteral("close") << existing << EIO;
        QTest::addRow("%s: the rename fails", over) << QStringLiteral("rename") << existing << EXDEV;
        QTest::addRow("%s: the temporary file cannot be made", over)
            << QStringLiteral("create") << existing << EACCES;
    }
    // This and the next row exist for an old file alone, since permissions and an owner to hand on
    // come from the file being replaced.
    QTest::newRow("over a file: its permissions cannot be given")
        << QStringLiteral("fchmod") << true << EPERM;
    // The error is EIO, a real failure. A user who merely may not give the file to its owner is
    // asked a question instead, which asksFirst covers.
    QTest::newRow("over a file: giving its owner fails") << QStringLiteral("fchown") << true << EIO;
}

// Whatever call fails, the name holds the old file (or none), nothing is left beside it, every descriptor is
// closed, and the message gives the system's reason for that call.
void tst_FileReplacement::failedCallKeepsTheOldFile()
{
    QFETCH(QString, call);
    QFETCH(bool, existing);
    QFETCH(int, error);
    const QString name = path(QStringLiteral("here/old.ips"));
    if (existing)
        QVERIFY(writeFile(name, OldBytes));
    const QStringList before = folderContents(m_dir->path());

    FaultyCalls calls;
    // One error number serves whichever call is made to fail below, and the same number gives the
    // reason expected in the message. The call numbers count from 1 within their own kind.
    calls.error = error;
    if (call == QStringLiteral("write")) {
        calls.failingWrites = {1};
    } else if (call == QStringLiteral("part, then failure")) {
        // Of the 5000 bytes, 100 reach the temporary file before the error, so there is a
        // half-written file to clean up.
        calls.failingAfterWriting = {{1, 100}};
    } else if (call == QStringLiteral("short, then failure")) {
        // The first write takes 10 bytes and succeeds; the failure comes with the second. It must
        // not be hidden by the progress made before it.
        calls.shortWrites = {{1, 10}};
        calls.failingWrites = {2};
    } else if (call == QStringLiteral("nothing")) {
        calls.shortWrites = {{1, 0}};
    } else if (call == QStringLiteral("sync")) {
        // The first sync is the new file's own, before the rename, so the old file can still be
        // kept. The second is the folder's and has a different outcome, tested in
        // folderSyncedAfterTheRename.
        calls.failingSyncs = {1};
    } else if (call == QStringLiteral("close")) {
        calls.failingCloses = {1};
    } else if (call == QStringLiteral("rename")) {
        calls.failingRenames = {1};
    } else if (call == QStringLiteral("create")) {
        calls.failingCreates = {1};
    } else if (call == QStringLiteral("fchmod")) {
        calls.failingChmods = {1};
    } else if (call == QStringLiteral("fchown")) {
        calls.failingChowns = {1};
    }

    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray(5000, 'n')),
                                                       FileReplacement::NewFile::Shared, calls);
    QVERIFY(!result.ok());
    // The whole message is compared, so a reason overwritten by a later clean-up call would be
    // caught. It arrives in the locale's encoding, hence fromLocal8Bit.
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(name, systemText(error)));
    // Covers both cases at once: an old file is listed as before, a free name is still free, and
    // no temporary file lies beside it.
    QCOMPARE(folderContents(m_dir->path()), before);
    for (const int fd : calls.openedFds)
        QVERIFY(std::count(calls.closedFds.begin(), calls.closedFds.end(), fd) == 1);
    // Nothing was renamed over the name after the failure.
    QVERIFY(calls.renamedTo.size() <= (call == QStringLiteral("rename") ? 1u : 0u));
}

void tst_FileReplacement::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("why"); // after "Nothing was written to "NAME": "; %d for the test's folder
    const QString notRegular = QStringLiteral(", not a regular file");
    QTest::newRow("a folder at the name") << QStringLiteral("folder") << u"it is a folder"_s + notRegular;
    QTest::newRow("a named pipe at the name")
        << QStringLiteral("fifo") << u"it is a named pipe (FIFO)"_s + notRegular;
    QTest::newRow("a socket at the name") << QStringLiteral("socket") << u"it is a socket"_s + notRegular;
    QTest::newRow("a block device at the name")
        << QStringLiteral("block device") << u"it is a block device"_s + notRegular;
    // The link is followed before the kind is judged, so the message names the device and not the
    // link. Going ahead as root could put a plain file in the place of /dev/null.
    QTest::newRow("a link to a device")
        << QStringLiteral("device")
        << u"it leads to \"/dev/null\", which is a character device"_s + notRegular;
    // The path in the message is the link's folder joined with the link's text and is not tidied
    // up, so the ".." stays in it.
    QTest::newRow("a link to a folder")
        << QStringLiteral("link to folder")
        << u"it leads to \"%d/here/../there\", which is a folder"_s + notRegular;
    QTest::newRow("a link to no file")
        << QStringLiteral("dangling")
        << QStringLiteral("it is a symbolic link to \"../there/new\", where there "
                          "is no file");
    // With a chain, the message quotes the text of the last link, the one that leads nowhere, and
    // not that of the link at the name. Here that text is an absolute path; in the row above it is
    // relative and quoted as it stands.
    QTest::newRow("links that end in no file")
        << QStringLiteral("dangling twice")
        << QStringLiteral("it is a symbolic link to \"%d/there/gone/new\", where there is no file");
    QTest::newRow("a folder that is not there") << QStringLiteral("no folder") << systemText(ENOENT);
    QTest::newRow("a file where a folder should be")
        << QStringLiteral("file as folder") << systemText(ENOTDIR);
    QTest::newRow("links that lead to each other") << QStringLiteral("loop") << systemText(ELOOP);
    // The kernel asks for write permission on the folder, not on the file, when a rename replaces
    // something. A read-only file would therefore be replaced without complaint unless the writer
    // looks at its permissions itself.
    QTest::newRow("a file the user may not write") << QStringLiteral("read-only file") << systemText(EACCES);
    QTest::newRow("a folder the user may not write into")
        << QStringLiteral("read-only folder") << systemText(EACCES);
}

// Only a regular file or nothing is replaced; anything else at the name is refused with what it is, before
// anything is written, and stays as it was.
void tst_FileReplacement::refusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, why);
    // Not const, because two situations move the name to a path below a missing folder or below a
    // plain file. They do not use the encoded form taken on the next line, which keeps the first
    // name.
    QString name = path(QStringLiteral("here/file"));
    const QByteArray encoded = QFile::encodeName(name);
    int socket = -1;
    if (situation == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(name));
    } else if (situation == QStringLiteral("fifo")) {
        // Opening a pipe for writing blocks while nobody reads from it, so a writer that opened
        // the name before looking at its kind could hang here.
        QVERIFY(::mkfifo(encoded.constData(), 0644) == 0);
    } else if (situation == QStringLiteral("socket")) {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The strict comparison leaves room for the closing zero byte, which is there because the
        // address was zeroed. A temporary folder with a long path would fail here rather than bind
        // a cut-off name.
        QVERIFY(std::size_t(encoded.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        QVERIFY(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    } else if (situation == QStringLiteral("block device")) {
        // A loop device's numbers; the node is never opened.
        if (::mknod(encoded.constData(), S_IFBLK | 0600, makedev(7, 250)) != 0)
            QSKIP("a device can only be made by root");
    } else if (situation == QStringLiteral("device")) {
        QVERIFY(makeLink(QStringLiteral("/dev/null"), name));
    } else if (situation == QStringLiteral("link to folder")) {
        QVERIFY(makeLink(QStringLiteral("../there"), name));
    } else if (situation == QStringLiteral("dangling")) {
        QVERIFY(makeLink(QStringLiteral("../there/new"), name));
    } else if (situation == QStringLiteral("dangling twice")) {
        QVERIFY(makeLink(path(QStringLiteral("there/link")), name));
        QVERIFY(makeLink(path(QStringLiteral("there/gone/new")), path(QStringLiteral("there/link"))));
    } else if (situation == QStringLiteral("no folder")) {
        name = path(QStringLiteral("gone/file"));
    } else if (situation == QStringLiteral("file as folder")) {
        QVERIFY(writeFile(path(QStringLiteral("here/plain")), OldBytes));
        name = path(QStringLiteral("here/plain/file"));
    } else if (situation == QStringLiteral("loop")) {
        // "other" leads to "file" and "file" back to "other", so following them ends in ELOOP and
        // not at a file.
        QVERIFY(makeLink(QStringLiteral("other"), name));
        QVERIFY(makeLink(QStringLiteral("file"), path(QStringLiteral("here/other"))));
    } else if (situation.startsWith(QStringLiteral("read-only"))) {
        // Root passes these permission checks, so the refusal expected here would not come.
        if (::geteuid() == 0)
            QSKIP("root may write any file and folder");
        QVERIFY(writeFile(name, OldBytes));
        const QString locked =
            situation == QStringLiteral("read-only file") ? name : path(QStringLiteral("here"));
        // Write permission goes while read and execute stay, so a locked folder can still be
        // entered and listed.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList before = folderContents(m_dir->path());
    struct stat device
    {
    };
    // The device's inode is noted now and compared at the end, to show that the node itself was
    // not swapped for another file.
    QVERIFY(::stat("/dev/null", &device) == 0);
    FaultyCalls calls;

    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray("new")),
                                                       FileReplacement::NewFile::Shared, calls);
    // Done before the first check, because a failing QVERIFY leaves the function at once. A folder
    // still locked then would keep the temporary folder from being removed.
    QFile::setPermissions(path(QStringLiteral("here")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (socket >= 0)
        ::close(socket);
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.")
                 .arg(name, QString(why).replace(u"%d"_s, m_dir->path())));
    QCOMPARE(folderContents(m_dir->path()), before);
    // Shows that the refusal came before any content was written, and not after a temporary file
    // had been filled and thrown away.
    QCOMPARE(calls.writes, 0);
    struct stat after
    {
    };
    QVERIFY(::stat("/dev/null", &after) == 0);
    QVERIFY(S_ISCHR(after.st_mode) && after.st_ino == device.st_ino);
}

// A disk that fills up half-way: the old file stays whole and the new one is gone.
void tst_FileReplacement::fullDisk()
{
    // The small disk is mounted on a subfolder, and both the old file and the new one are made
    // there.
    const QString folder = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    SmallDisk disk(folder, 64);
    if (!disk.isMounted())
        QSKIP("a small disk can only be mounted by root");
    const QString name = folder + QStringLiteral("/old.ips");
    QVERIFY(writeFile(name, OldBytes.repeated(100)));
    const QStringList before = folderContents(folder);

    // No FaultyCalls takes part: the system itself runs out of room on the 262144 new bytes, after
    // the 2500 old ones have found their place.
    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray(256 * 1024, 'n')));
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(name, systemText(ENOSPC)));
    QCOMPARE(folderContents(folder), before);
}

void tst_FileReplacement::keepsWhatTheFileWas_data()
{
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<QByteArray>("acl");
    QTest::addColumn<bool>("capability");
    QTest::addColumn<bool>("folderAcl"); // a default ACL on the folder, which a new file there takes
    QTest::addColumn<int>("mode");       // afterwards
    // The owner and the other user may read and write, the owning group may read, and the rest get
    // nothing. As the group bits of the mode show the mask, this reads as 0660, although the
    // owning group has just 4.
    const QByteArray acl = aclOf({{AclUserObject, 6, AclNoId},
                                  {AclUser, 6, OtherUser},
                                  {AclGroupObject, 4, AclNoId},
                                  {AclMask, 6, AclNoId},
                                  {AclOther, 0, AclNoId}});
    QTest::newRow("another user's file, in their group")
        << true << 0640 << QByteArray() << false << false << 0640;
    // The mask shows in the group bits: without the ACL the owning group could write.
    QTest::newRow("an ACL whose mask allows more than the owning group may")
        << false << 0600 << acl << false << false << 0660;
    QTest::newRow("a file capability, which goes as setuid does")
        << false << 0755 << QByteArray() << true << false << 0755;
    // The old file is made before the folder gets its default ACL and so has none, but a file
    // created there afterwards takes one. The writer has to remove it, or the other user would
    // gain access by the replacement.
    QTest::newRow("no ACL, in a folder whose default ACL a new file would take")
        << false << 0640 << QByteArray() << false << true << 0640;
    // The ACL's entries for the owner and for others are the mode's bits too.
    QTest::newRow("all at once, setuid too") << true << 04750 << acl << true << true << 0660;
}

// The new file has the old one's owner, group, permissions, ACL and extended attributes, taken by descriptor;
// not a file capability, which was given to the old content.
void tst_FileReplacement::keepsWhatTheFileWas()
{
    QFETCH(bool, otherOwner);
    QFETCH(int, oldMode);
    QFETCH(QByteArray, acl);
    QFETCH(bool, capability);
    QFETCH(bool, folderAcl);
    QFETCH(int, mode);
    if ((otherOwner || capability) && ::geteuid() != 0)
        QSKIP("only root can give a file to another user or a capability to a file");
    const QString name = path(QStringLiteral("here/file"));
    const QByteArray encoded = QFile::encodeName(name);
    QVERIFY(writeFile(name, OldBytes));
    if (otherOwner)
        QVERIFY(::chown(encoded.constData(), OtherUser, OtherGroup) == 0);
    // Comes after the chown, which clears the setuid bit. The file capability is set later still,
    // for the same reason.
    QVERIFY(::chmod(encoded.constData(), mode_t(oldMode)) == 0);
    QVERIFY(setAttribute(name, "user.origin", "drawn by hand"));
    // Reading an empty value returns a size of 0. A copy that took this for a failure or for a
    // missing attribute would lose it.
    QVERIFY(setAttribute(name, "user.empty", QByteArray()));
    // Setting the ACL also rewrites the permission bits: the row that starts with 0600 is at 0660
    // from here on.
    if (!acl.isEmpty())
        QVERIFY(setAttribute(name, "system.posix_acl_access", acl));
    if (capability)
        QVERIFY(setAttribute(name, "security.capability", Capability));
    if (folderAcl)
        QVERIFY(setAttribute(path(QStringLiteral("here")), "system.posix_acl_default",
                             aclOf({{AclUserObject, 7, AclNoId},
                                    {AclUser, 7, OtherUser},
                                    {AclGroupObject, 5, AclNoId},
                                    {AclMask, 7, AclNoId},
                                    {AclOther, 0, AclNoId}})));
    const struct stat old = statOf(name);
    // What the new file must carry: everything found on the old one except the capability. The
    // check between the two steps proves that the system accepted the capability, or its absence
    // afterwards would show nothing.
    QMap<QString, QByteArray> kept = attributesOf(name);
    QCOMPARE(kept.contains(QStringLiteral("security.capability")), capability);
    kept.remove(QStringLiteral("security.capability"));
    QCOMPARE(int(old.st_mode & 0777), mode); // the ACL's mask in the group bits

    const QByteArray content = QByteArray("new content ").repeated(100);
    const LayoutResult result = FileReplacement::write(native(name), bytesOf(content));
    QVERIFY2(result.ok(), result.error().c_str());

    const struct stat now = statOf(name);
    QCOMPARE(readFile(name), content);
    // Another inode means that a new file took the name and the old one was not overwritten in
    // place. The owner, mode and attributes compared below were therefore carried over and not
    // simply left alone.
    QVERIFY(now.st_ino != old.st_ino);
    QCOMPARE(now.st_uid, old.st_uid);
    QCOMPARE(now.st_gid, old.st_gid);
    // Compared with the special bits included, unlike the check before the write: the old file may
    // have had setuid, the new one must not.
    QCOMPARE(int(now.st_mode & 07777), mode);
    // ACLs are attributes too, so this also catches one taken from the folder's default.
    QCOMPARE(attributesOf(name), kept);
    QCOMPARE(
        QDir(path(QStringLiteral("here"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("file")});
}

void tst_FileReplacement::attributesThatCannotBeKept_data()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("why");
    QTest::newRow("an extended attribute") << QByteArray("user.origin") << int(ENOTSUP)
                                           << QStringLiteral("its extended attribute \"user.origin\"");
    // The ACL is called by what it is in the message, where other attributes are quoted by their
    // system name.
    QTest::newRow("the ACL") << QByteArray("system.posix_acl_access") << int(EPERM)
                             << QStringLiteral("its access control list (ACL)");
}

// An attribute the new file cannot be given refuses the replacement: it may be what keeps others out.
void tst_FileReplacement::attributesThatCannotBeKept()
{
    QFETCH(QByteArray, attribute);
    QFETCH(int, error);
    QFETCH(QString, why);
    const QString name = path(QStringLiteral("here/file"));
    QVERIFY(writeFile(name, OldBytes));
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0600) == 0);
    // A second attribute that can be copied, so the failing one is not the sole attribute and may
    // come second in the order.
    QVERIFY(setAttribute(name, "user.first", "one"));
    QVERIFY(setAttribute(name, attribute.constData(),
                         attribute.startsWith("system.") ? aclOf({{AclUserObject, 6, AclNoId},
                                                                  {AclUser, 4, OtherUser},
                                                                  {AclGroupObject, 0, AclNoId},
                                                                  {AclMask, 4, AclNoId},
                                                                  {AclOther, 0, AclNoId}})
                                                         : QByteArray("hand")));
    const QStringList before = folderContents(m_dir->path());
    const QMap<QString, QByteArray> attributes = attributesOf(name);
    const ino_t inode = statOf(name).st_ino;
    FaultyCalls calls;
    calls.error = error;
    // Attributes are given to the new file in the order the system lists them, one call each. The
    // index counts from 0 and the calls from 1: an attribute listed second has index 1 and fails
    // at call 2.
    calls.failingAttributeSets = {int(attributeOrder(name).indexOf(attribute)) + 1};

    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray("new")),
                                                       FileReplacement::NewFile::Shared, calls);
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2 cannot be given to a new file: %3.")
                 .arg(name, why, systemText(error)));
    QCOMPARE(folderContents(m_dir->path()), before);
    QCOMPARE(statOf(name).st_ino, inode);
    QCOMPARE(attributesOf(name), attributes);
    // The attributes are settled before the content, so new bytes do not get into a file that
    // lacks the old one's protection.
    QCOMPARE(calls.writes, 0);
}

void tst_FileReplacement::asksFirst_data()
{
    QTest::addColumn<int>("otherNames");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<QString>("why");
    QTest::newRow("another name") << 1 << false
                                  << QStringLiteral(
                                         "this file has another name that would keep the old content");
    QTest::newRow("two other names") << 2 << false
                                     << QStringLiteral(
                                            "this file has 2 other names that would keep the old content");
    // The text names four parties: the present owner and group, then those the new file would get.
    // The replacement runs as "nobody" in these rows, hence the last two.
    const QString owner =
        QStringLiteral("it belongs to %1 and the group %2, which a new file made in its place "
                       "cannot keep (it would belong to %3 and the group %4)")
            .arg(userName(OtherUser), groupName(OtherGroup), userName(FileAccessAsNobody::Nobody),
                 groupName(FileAccessAsNobody::Nobody));
    QTest::newRow("another user's file, replaced by a user who cannot give it to them") << 0 << true << owner;
    // Both reasons go into one message, joined by a semicolon, with the other names first and the
    // owner after them.
    QTest::newRow("both") << 1 << true
                          << QStringLiteral("this file has another name that would keep the old content; ") +
                                 owner;
}

// What only the user can allow is asked about first: nothing is written until the caller passes the answer,
// and then the name holds the new file while its other names keep the old.
void tst_FileReplacement::asksFirst()
{
    QFETCH(int, otherNames);
    QFETCH(bool, otherOwner);
    QFETCH(QString, why);
    if (otherOwner && ::geteuid() != 0)
        QSKIP("a file of another user can only be made by root (the test then writes as \"nobody\")");
    const QString name = path(QStringLiteral("here/file"));
    const QByteArray encoded = QFile::encodeName(name);
    QVERIFY(writeFile(name, OldBytes));
    QStringList names;
    for (int i = 1; i <= otherNames; ++i) {
        names << path(QStringLiteral("there/name %1").arg(i));
        // A hard link is a second name for the same inode. Replacing "here/file" by a rename moves
        // just that one name to the new file, which is why the user is asked.
        QVERIFY(::link(encoded.constData(), QFile::encodeName(names.constLast()).constData()) == 0);
    }
    if (otherOwner) {
        // Anyone may write the file and into its folder; only its owner or root may give it an owner.
        QVERIFY(::chown(encoded.constData(), OtherUser, OtherGroup) == 0);
        QVERIFY(::chmod(encoded.constData(), 0666) == 0);
        // A temporary folder is closed to other users. Execute permission for them lets "nobody"
        // pass through it to "here" without being able to list it.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ExeOther));
        // Making the temporary file and renaming it both need write permission on the folder,
        // whoever owns the file in it.
        QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("here"))).constData(), 0777) == 0);
    }
    const QStringList before = folderContents(m_dir->path());
    const struct stat old = statOf(name);
    const QByteArray content = QByteArray("new content ").repeated(100);

    // As "nobody" where the file is another user's: a user who may write it but not give it an owner.
    const auto replace = [&](FileReplacement::Consent consent) {
        // The other identity lasts for this one call. The optional is destroyed when the lambda
        // returns, so the checks that follow run as the test's own user.
        std::optional<FileAccessAsNobody> nobody;
        if (otherOwner)
            nobody.emplace();
        return FileReplacement::replace(native(name), bytesOf(content), FileReplacement::NewFile::Shared,
                                        consent);
    };
    // Empty consent allows nothing, so the outcome carries a question next to the error. Nothing
    // has changed by then, and the same call can be repeated with the answer.
    const FileReplacement::Outcome asked = replace({});
    QVERIFY(!asked.result.ok());
    QCOMPARE(QString::fromLocal8Bit(asked.result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(name, why));
    QVERIFY(asked.question.asks());
    QCOMPARE(int(asked.question.otherNames), otherNames);
    QCOMPARE(asked.question.ownerChanges, otherOwner);
    QCOMPARE(folderContents(m_dir->path()), before);
    QCOMPARE(statOf(name).st_ino, old.st_ino);

    // Allowed one thing, it still asks about the other.
    if (otherNames > 0 && otherOwner) {
        // The first flag allows for the other names and the second for the change of owner. What
        // was allowed drops out of the question, so the count of names is 0 although the names are
        // still there.
        const FileReplacement::Outcome half = replace({true, false});
        QCOMPARE(int(half.question.otherNames), 0);
        QVERIFY(half.question.ownerChanges);
        QCOMPARE(folderContents(m_dir->path()), before);
    }

    // Allows exactly what was asked about in this row, which must be enough to go through.
    const FileReplacement::Outcome allowed = replace({otherNames > 0, otherOwner});
    QVERIFY2(allowed.result.ok(), allowed.result.error().c_str());
    QVERIFY(!allowed.question.asks());
    QCOMPARE(readFile(name), content);
    // The other names still share the old inode and its bytes, which is the consequence the
    // question warned of.
    for (const QString& other : names) {
        QCOMPARE(readFile(other), OldBytes);
        QCOMPARE(statOf(other).st_ino, old.st_ino);
    }
    if (otherOwner) {
        // Without the right to give files away, the new file belongs to the user who wrote it,
        // while the permissions are still carried over.
        QCOMPARE(statOf(name).st_uid, FileAccessAsNobody::Nobody);
        QCOMPARE(int(statOf(name).st_mode & 0777), 0666);
    }
    QCOMPARE(
        QDir(path(QStringLiteral("here"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("file")});
}

void tst_FileReplacement::folderSyncedAfterTheRename_data()
{
    QTest::addColumn<int>("error"); // of the folder's sync; 0 when it works
    QTest::addColumn<bool>("written");
    QTest::newRow("the folder is synced") << 0 << true;
    QTest::newRow("its sync fails") << int(EIO) << false;
    // Some file systems answer a folder's sync with EINVAL because they do not offer it. That is
    // no sign of lost data, so the write counts as done.
    QTest::newRow("its file system cannot sync a folder") << int(EINVAL) << true;
}

// The rename is on the disk only once the folder is: "written" comes after its sync, and a sync that fails
// says that the new file is in place but may not last.
void tst_FileReplacement::folderSyncedAfterTheRename()
{
    QFETCH(int, error);
    QFETCH(bool, written);
    const QString name = path(QStringLiteral("here/file"));
    QVERIFY(writeFile(name, OldBytes));
    FaultyCalls calls;
    if (error != 0) {
        calls.error = error;
        // The second sync is the folder's, after the rename. By then the old file can no longer be
        // kept, so the message differs from the usual "Nothing was written".
        calls.failingSyncs = {2};
    }
    const QByteArray content = QByteArray("new content ").repeated(100);

    const LayoutResult result =
        FileReplacement::write(native(name), bytesOf(content), FileReplacement::NewFile::Shared, calls);
    QCOMPARE(result.ok(), written);
    if (!written)
        QCOMPARE(
            QString::fromLocal8Bit(result.error().c_str()),
            QStringLiteral("\"%1\" was replaced, but its folder could not be synced: %2. After a power cut "
                           "the old file may come back.")
                .arg(name, systemText(error)));
    // One sync for the file and one for the folder. The count is the same when the second fails,
    // so it is not tried again.
    QCOMPARE(calls.syncs, 2);
    // Looks for a sync after the rename, as the count above says nothing about the order. If no
    // rename was logged, the search starts at the end and the check fails.
    const auto renamed = std::find(calls.log.begin(), calls.log.end(), "rename");
    QVERIFY(std::find(renamed, calls.log.end(), "fsync") != calls.log.end());
    // The folder is opened a single time, with O_DIRECTORY, to have a descriptor to sync.
    QCOMPARE(std::count_if(calls.openFlags.begin(), calls.openFlags.end(),
                           [](int flags) { return (flags & O_DIRECTORY) != 0; }),
             1);
    // Holds in the failing row too: the new content is in place even though the write reports an
    // error.
    QCOMPARE(readFile(name), content);
    QCOMPARE(
        QDir(path(QStringLiteral("here"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("file")});
    for (const int fd : calls.openedFds)
        QVERIFY(std::count(calls.closedFds.begin(), calls.closedFds.end(), fd) == 1);
}

void tst_FileReplacement::changedWhileWritten_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");
    QTest::newRow("another file renamed over it")
        << QStringLiteral("renamed over")
        << QStringLiteral("another program put another file in its place meanwhile");
    QTest::newRow("it was removed") << QStringLiteral("removed")
                                    << QStringLiteral("another program removed or moved it meanwhile");
    // The name is free at the start here. A file that turns up at a free name must be respected
    // just as a changed one is.
    QTest::newRow("a named pipe made where there was nothing")
        << QStringLiteral("fifo")
        << QStringLiteral("another program put another file in its place meanwhile");
}

// What is renamed over is what was checked: another program's change while the new file was written stays.
void tst_FileReplacement::changedWhileWritten()
{
    QFETCH(QString, change);
    QFETCH(QString, why);
    const QString name = path(QStringLiteral("here/file"));
    const QByteArray encoded = QFile::encodeName(name);
    if (change != QStringLiteral("fifo"))
        QVERIFY(writeFile(name, OldBytes));
    FaultyCalls calls;
    bool changed = false;
    // The hook runs right before the new file's sync, when its content is written and the rename
    // is still to come. The folder's sync would be call 2 and too late, so other numbers are
    // ignored.
    calls.beforeSync = [&](int n) {
        if (n != 1)
            return;
        if (change == QStringLiteral("renamed over")) {
            // The other file is made elsewhere and renamed in, so the name gets a different inode,
            // as when another program saves by replacing.
            const QString other = path(QStringLiteral("there/other"));
            changed = writeFile(other, "another program's") &&
                      ::rename(QFile::encodeName(other).constData(), encoded.constData()) == 0;
        } else if (change == QStringLiteral("removed")) {
            changed = ::unlink(encoded.constData()) == 0;
        } else {
            changed = ::mkfifo(encoded.constData(), 0600) == 0;
        }
    };

    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray("new")),
                                                       FileReplacement::NewFile::Shared, calls);
    // Confirms that the hook ran and that its change worked. Without this, a fixture that failed
    // could be taken for a fault in the replacement.
    QVERIFY(changed);
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(name, why));
    // Stays empty for the removed file: the writer must not bring the name back, nor leave its
    // temporary file.
    QStringList expected;
    if (change == QStringLiteral("renamed over")) {
        QCOMPARE(readFile(name), QByteArray("another program's"));
        expected << QStringLiteral("file");
    } else if (change == QStringLiteral("fifo")) {
        QVERIFY(S_ISFIFO(statOf(name).st_mode));
        expected << QStringLiteral("file");
    }
    // QDir lists a named pipe only with the System filter, so without it the pipe would be missing
    // from the result.
    QCOMPARE(QDir(path(QStringLiteral("here")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             expected);
    // The change is noticed before a rename is tried, so the other program's file is not displaced
    // even for a moment.
    QVERIFY(calls.renamedTo.empty());
}

void tst_FileReplacement::leftoversOfAKilledWriter_data()
{
    QTest::addColumn<bool>("byWrite"); // else by the next start's look
    QTest::newRow("the next write to the name removes them") << true;
    QTest::newRow("the next start removes them") << false;
}

// A killed writer's hidden file goes; nothing else does: not another name's, not one whose writer runs or
// whose lock is held, not a link, a folder, another user's, nor a name of another pattern.
void tst_FileReplacement::leftoversOfAKilledWriter()
{
    QFETCH(bool, byWrite);
    const QString name = path(QStringLiteral("here/file"));
    QVERIFY(writeFile(name, OldBytes));
    const QString dead = QString::number(endedProcess());
    // The parent process runs on while the test does, so its number stands for a writer still at
    // work. It is also not the test's own number.
    const QString alive = QString::number(::getppid());
    const auto hidden = [&](const QString& entry) { return path(QStringLiteral("here/") + entry); };
    // The pattern is a dot, the name, ".corvane-", the writer's process number, a dash and six
    // characters. The entries below each break one condition: "Abc12" has five characters, and
    // another lacks the "corvane-" part.
    const QString leftover = QStringLiteral(".file.corvane-%1-Abc123").arg(dead);
    QVERIFY(writeFile(hidden(leftover), "half a file"));
    QVERIFY(writeFile(hidden(QStringLiteral(".file.corvane-%1-Abc123").arg(alive)), "being written"));
    QVERIFY(writeFile(hidden(QStringLiteral(".other.corvane-%1-Abc123").arg(dead)), "another name's"));
    QVERIFY(writeFile(hidden(QStringLiteral(".file.corvane-%1-Abc12").arg(dead)), "another pattern"));
    QVERIFY(writeFile(hidden(QStringLiteral(".file.%1-Abc123").arg(dead)), "another program's"));
    QVERIFY(writeFile(path(QStringLiteral("there/target")), "a link's target"));
    QVERIFY(makeLink(QStringLiteral("../there/target"),
                     hidden(QStringLiteral(".file.corvane-%1-Lnk123").arg(dead))));
    QVERIFY(QDir().mkpath(hidden(QStringLiteral(".file.corvane-%1-Fld123").arg(dead))));
    // Its number taken by nothing now, but its lock still held (by a writer in another PID namespace, say).
    const QString locked = hidden(QStringLiteral(".file.corvane-%1-Lck123").arg(dead));
    QVERIFY(writeFile(locked, "locked"));
    // The lock belongs to this open file and lasts until its descriptor is closed below. A second
    // open of the file conflicts with it even within the same process, so the clean-up run by this
    // test sees it as held.
    const int lock = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
    if (::geteuid() == 0) {
        const QString theirs = hidden(QStringLiteral(".file.corvane-%1-Thr123").arg(dead));
        QVERIFY(writeFile(theirs, "another user's"));
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), OtherUser, OtherGroup) == 0);
    }
    QStringList expected = folderContents(m_dir->path());
    // Just the one dead writer's file is taken off the list. The space after the name ends the
    // match there, so a longer name with the same start would stay expected.
    expected.removeIf([&](const QString& entry) { return entry.startsWith(u"here/"_s + leftover + u' '); });

    if (byWrite) {
        // The content written is the old content again, so that replacing the file does not itself
        // change what the listing should show.
        QVERIFY(FileReplacement::write(native(name), bytesOf(OldBytes)));
    } else {
        FileReplacement::removeLeftovers(native(name));
    }
    ::close(lock);
    QCOMPARE(folderContents(m_dir->path()), expected);
}

void tst_FileReplacement::killedBetweenSteps_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("before the first write") << QStringLiteral("write") << 1 << false;
    QTest::newRow("before the new file's sync") << QStringLiteral("sync") << 1 << false;
    // At this point the hidden file has already become the name, so the new content is expected.
    QTest::newRow("after the rename, before the folder's sync") << QStringLiteral("sync") << 2 << true;
}

// A writer killed at any step leaves the old file or the new one whole; the hidden file it leaves goes with
// the next write to the name.
void tst_FileReplacement::killedBetweenSteps()
{
    QFETCH(QString, call);
    QFETCH(int, number);
    QFETCH(bool, replaced);
    const QString name = path(QStringLiteral("here/file"));
    QVERIFY(writeFile(name, OldBytes));
    // The writer is a separate program because it must die without running any clean-up, which an
    // error returned inside this test could not imitate.
    QProcess probe;
    probe.start(QStringLiteral(LAYOUT_PROBE),
                {QStringLiteral("replace"), name, call, QString::number(number)});
    QVERIFY(probe.waitForStarted());
    // The probe prints its line right before the chosen call and then waits, so once the line is
    // here the writer is known to stand between two steps.
    QVERIFY(probe.waitForReadyRead(30000));
    QCOMPARE(probe.readLine().trimmed(), QByteArray("paused"));
    // Sends SIGKILL, which a process cannot catch. Waiting for the end then collects it, so its
    // number no longer belongs to a process when the next write looks for leftovers.
    probe.kill();
    QVERIFY(probe.waitForFinished());

    QCOMPARE(readFile(name), replaced ? QByteArray(5000, 'n') : OldBytes);
    const QDir here(path(QStringLiteral("here")));
    const QStringList left = here.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Before the rename there are two entries, the old file and the hidden one. After it there is
    // one, as the hidden file has taken the name.
    QCOMPARE(left.size(), replaced ? 1 : 2);

    // A plain write is all the recovery needed: it replaces the file and clears away what the dead
    // writer left, in whichever state it stopped.
    QVERIFY(FileReplacement::write(native(name), bytesOf(QByteArray("after"))));
    QCOMPARE(readFile(name), QByteArray("after"));
    QCOMPARE(here.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("file")});
}

// Provides a QCoreApplication without a display, as a test that runs a QProcess has more need of
// one than the plain checks of tst_Crc32.
QTEST_GUILESS_MAIN(tst_FileReplacement)
#include "tst_filereplacement.moc"
