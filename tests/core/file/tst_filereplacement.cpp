// A file written whole in place of another: on real files, with every call that can fail made to fail
// through the fault seam, and on a disk that is really full where the test may mount one.
#include "FaultyCalls.h"
#include "FolderContents.h"
#include "RomFiles.h"
#include "SmallDisk.h"
#include "SystemText.h"

#include "FileReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace support;

namespace {

std::vector<std::uint8_t> bytesOf(const QByteArray& data)
{
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::filesystem::path native(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

int modeOf(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool isLink(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

int currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return int(mask);
}

const QByteArray OldBytes = "the file as it was before";

} // namespace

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

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FileReplacement::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("here")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("there")));
}

void tst_FileReplacement::writesWhole_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("oldMode"); // of the file there, if any
    QTest::addColumn<int>("newFile");
    QTest::addColumn<bool>("cutWrites");
    // The file whose bytes are new afterwards, its mode (-1: a new file's, from the umask) and the names
    // that must still be symbolic links; every other entry of the fixture is as it was.
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("links");
    const int shared = int(FileReplacement::NewFile::Shared);
    const int ownerOnly = int(FileReplacement::NewFile::OwnerOnly);
    const QString file = QStringLiteral("here/file");
    QTest::newRow("a new file") << QStringLiteral("none") << 0 << shared << false << file << -1
                                << QStringList();
    QTest::newRow("a new file for the owner alone")
        << QStringLiteral("none") << 0 << ownerOnly << false << file << 0600 << QStringList();
    QTest::newRow("over a file, which keeps its permissions")
        << QStringLiteral("file") << 0640 << ownerOnly << false << file << 0640 << QStringList();
    QTest::newRow("over a file with the setuid bit, which goes")
        << QStringLiteral("file") << 04755 << shared << false << file << 0755 << QStringList();
    QTest::newRow("through a link: the file it leads to")
        << QStringLiteral("link") << 0640 << shared << false << QStringLiteral("here/real") << 0640
        << QStringList{file};
    QTest::newRow("through two links into another folder")
        << QStringLiteral("two links") << 0604 << shared << false << QStringLiteral("there/real") << 0604
        << QStringList{file, QStringLiteral("there/file")};
    QTest::newRow("a link to no file: the file is made where it leads")
        << QStringLiteral("dangling") << 0 << shared << false << QStringLiteral("there/new") << -1
        << QStringList{file};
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
        QVERIFY(makeLink(QStringLiteral("../there/file"), name));
        QVERIFY(makeLink(path(QStringLiteral("there/real")), path(QStringLiteral("there/file"))));
    } else if (situation == QStringLiteral("dangling")) {
        QVERIFY(makeLink(QStringLiteral("../there/new"), name));
    }
    FaultyCalls calls;
    if (cutWrites) {
        calls.interruptedWrites = {1};
        calls.shortWrites = {{2, 3}, {3, 1}};
    }
    const QStringList before = folderContents(m_dir->path());
    const QByteArray content = QByteArray("new content ").repeated(500);

    const LayoutResult result =
        FileReplacement::write(native(name), bytesOf(content), FileReplacement::NewFile(newFile), calls);
    QVERIFY2(result.ok(), result.error().c_str());

    QCOMPARE(readFile(path(written)), content);
    QCOMPARE(modeOf(path(written)), mode < 0 ? (0666 & ~currentUmask()) : mode);
    for (const QString& link : links)
        QVERIFY2(isLink(path(link)), qPrintable(link));
    // Everything else as it was, no temporary file left. The listing reads through the links, so they and
    // the file are left out of it.
    const auto others = [&](QStringList entries) {
        entries.removeIf([&](const QString& entry) {
            const QString entryName = entry.section(u' ', 0, 0);
            return entryName == written || links.contains(entryName);
        });
        return entries;
    };
    QCOMPARE(others(folderContents(m_dir->path())), others(before));
    for (const int fd : calls.openedFds)
        QVERIFY(std::count(calls.closedFds.begin(), calls.closedFds.end(), fd) == 1);
}

void tst_FileReplacement::failedCallKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("error");
    for (const bool existing : {true, false}) {
        const char* over = existing ? "over a file" : "a new file";
        QTest::addRow("%s: the first write fails", over) << QStringLiteral("write") << existing << EIO;
        QTest::addRow("%s: a write puts part and fails", over)
            << QStringLiteral("part, then failure") << existing << ENOSPC;
        QTest::addRow("%s: a write after a short one fails", over)
            << QStringLiteral("short, then failure") << existing << EFBIG;
        QTest::addRow("%s: every write moves nothing", over)
            << QStringLiteral("nothing") << existing << ENOSPC;
        QTest::addRow("%s: the sync fails", over) << QStringLiteral("sync") << existing << EIO;
        QTest::addRow("%s: the close fails", over) << QStringLiteral("close") << existing << EIO;
        QTest::addRow("%s: the rename fails", over) << QStringLiteral("rename") << existing << EXDEV;
        QTest::addRow("%s: the temporary file cannot be made", over)
            << QStringLiteral("create") << existing << EACCES;
    }
    QTest::newRow("over a file: its permissions cannot be given")
        << QStringLiteral("fchmod") << true << EPERM;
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
    calls.error = error;
    if (call == QStringLiteral("write")) {
        calls.failingWrites = {1};
    } else if (call == QStringLiteral("part, then failure")) {
        calls.failingAfterWriting = {{1, 100}};
    } else if (call == QStringLiteral("short, then failure")) {
        calls.shortWrites = {{1, 10}};
        calls.failingWrites = {2};
    } else if (call == QStringLiteral("nothing")) {
        calls.shortWrites = {{1, 0}};
    } else if (call == QStringLiteral("sync")) {
        calls.failingSyncs = {1};
    } else if (call == QStringLiteral("close")) {
        calls.failingCloses = {1};
    } else if (call == QStringLiteral("rename")) {
        calls.failingRenames = {1};
    } else if (call == QStringLiteral("create")) {
        calls.failingCreates = {1};
    } else if (call == QStringLiteral("fchmod")) {
        calls.failingChmods = {1};
    }

    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray(5000, 'n')),
                                                       FileReplacement::NewFile::Shared, calls);
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(name, systemText(error)));
    QCOMPARE(folderContents(m_dir->path()), before);
    for (const int fd : calls.openedFds)
        QVERIFY(std::count(calls.closedFds.begin(), calls.closedFds.end(), fd) == 1);
    // Nothing was renamed over the name after the failure.
    QVERIFY(calls.renamedTo.size() <= (call == QStringLiteral("rename") ? 1u : 0u));
}

void tst_FileReplacement::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("error");
    QTest::newRow("a folder at the name") << QStringLiteral("folder") << EISDIR;
    QTest::newRow("a folder that is not there") << QStringLiteral("no folder") << ENOENT;
    QTest::newRow("a file where a folder should be") << QStringLiteral("file as folder") << ENOTDIR;
    QTest::newRow("links that lead to each other") << QStringLiteral("loop") << ELOOP;
    QTest::newRow("a file the user may not write") << QStringLiteral("read-only file") << EACCES;
    QTest::newRow("a folder the user may not write into") << QStringLiteral("read-only folder") << EACCES;
}

void tst_FileReplacement::refusals()
{
    QFETCH(QString, situation);
    QFETCH(int, error);
    QString name = path(QStringLiteral("here/file"));
    if (situation == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(name));
    } else if (situation == QStringLiteral("no folder")) {
        name = path(QStringLiteral("gone/file"));
    } else if (situation == QStringLiteral("file as folder")) {
        QVERIFY(writeFile(path(QStringLiteral("here/plain")), OldBytes));
        name = path(QStringLiteral("here/plain/file"));
    } else if (situation == QStringLiteral("loop")) {
        QVERIFY(makeLink(QStringLiteral("other"), name));
        QVERIFY(makeLink(QStringLiteral("file"), path(QStringLiteral("here/other"))));
    } else if (situation.startsWith(QStringLiteral("read-only"))) {
        if (::geteuid() == 0)
            QSKIP("root may write any file and folder");
        QVERIFY(writeFile(name, OldBytes));
        const QString locked =
            situation == QStringLiteral("read-only file") ? name : path(QStringLiteral("here"));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList before = folderContents(m_dir->path());
    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray("new")));
    QFile::setPermissions(path(QStringLiteral("here")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(name, systemText(error)));
    QCOMPARE(folderContents(m_dir->path()), before);
}

// A disk that fills up half-way: the old file stays whole and the new one is gone.
void tst_FileReplacement::fullDisk()
{
    const QString folder = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    SmallDisk disk(folder, 64);
    if (!disk.isMounted())
        QSKIP("a small disk can only be mounted by root");
    const QString name = folder + QStringLiteral("/old.ips");
    QVERIFY(writeFile(name, OldBytes.repeated(100)));
    const QStringList before = folderContents(folder);

    const LayoutResult result = FileReplacement::write(native(name), bytesOf(QByteArray(256 * 1024, 'n')));
    QVERIFY(!result.ok());
    QCOMPARE(QString::fromLocal8Bit(result.error().c_str()),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(name, systemText(ENOSPC)));
    QCOMPARE(folderContents(folder), before);
}

QTEST_GUILESS_MAIN(tst_FileReplacement)
#include "tst_filereplacement.moc"
