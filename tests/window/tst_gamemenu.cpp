// The Game menu through the window: Play with a stand-in emulator that records what it was given, Choose
// Emulator and its setting, Export Patch through the save dialog.
#include "FaultyCalls.h"
#include "FileAccessAsNobody.h"
#include "SmallDisk.h"
#include "SyntheticRom.h"
#include "SystemText.h"
#include "WindowTestSupport.h"

#include "Crc32.h"
#include "EmulatorChoice.h"
#include "EmulatorDialog.h"
#include "GameFrameHost.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "PatchExport.h"
#include "PatchExporter.h"
#include "PlaySession.h"
#include "Player.h"
#include "WriteLayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUndoStack>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace support;
using namespace Qt::StringLiterals;

namespace {

// Stands in for an emulator: writes its arguments (one a line), a copy of every argument that is a file,
// and the permissions of that file and of its folder into $STANDIN_LOG/<pid>.*, then stays while
// $STANDIN_LOG/hold exists. With STANDIN_IGNORES_TERM set it takes no notice of SIGTERM, as fceux does.
// clang-format off
const char StandIn[] = R"sh(#!/bin/sh
PATH=/usr/bin:/bin
[ -n "$STANDIN_IGNORES_TERM" ] && trap '' TERM
log="$STANDIN_LOG"
for a in "$@"; do printf '%s\n' "$a"; done >"$log/$$.args.part"
for a in "$@"; do
    if [ -f "$a" ]; then
        cp "$a" "$log/$$.copy"
        stat -c '%a' "$a" "$(dirname "$a")" >"$log/$$.modes"
    fi
done
mv "$log/$$.args.part" "$log/$$.args"
while [ -e "$log/hold" ]; do sleep 0.05; done
)sh";
// clang-format on

QByteArray withLayoutSaved(const QByteArray& rom, const ScreenLayout& layout, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("expected.nes"));
    if (!writeFile(path, rom) ||
        !WriteLayout(std::filesystem::path(QFile::encodeName(path).toStdString()), layout))
        qFatal("cannot write the expected file");
    return readFile(path);
}

const QByteArray OlderPatch = "an older patch";

void appendLittleEndian(QByteArray& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char(value >> shift));
}

std::uint32_t crcOf(const QByteArray& bytes)
{
    return corvane::crc32(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

} // namespace

class tst_GameMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void playsACopyWithTheLayout();
    void severalPlaysEndWithTheEditor_data();
    void severalPlaysEndWithTheEditor();
    void playRefusals_data();
    void playRefusals();
    void playOnAFullTemporaryFolder();
    void temporaryFolder_data();
    void temporaryFolder();
    void launcherThatEndsAtOnce_data();
    void launcherThatEndsAtOnce();
    void whatALauncherLeftEndsWithTheEditor();
    void copiesOfAKilledEditorSweptAtTheNextStart();
    void halfWrittenSettingsRemovedAtTheNextStart();
    void chosenEmulator_data();
    void chosenEmulator();
    void chooseEmulatorCancelledWritesNothing_data();
    void chooseEmulatorCancelledWritesNothing();
    void chosenNesCoreIsKeptBesideTheEmulator();
    void chosenProgramIsResolvedWhenChosen_data();
    void chosenProgramIsResolvedWhenChosen();
    void chooseEmulatorRefusals_data();
    void chooseEmulatorRefusals();
    void settingsFileFaults_data();
    void settingsFileFaults();
    void settingsKeepEveryText_data();
    void settingsKeepEveryText();
    void exportPatch_data();
    void exportPatch();
    void exportRefusals_data();
    void exportRefusals();
    void exportWriteFaults_data();
    void exportWriteFaults();
    void exportOverAFileWithAnotherName_data();
    void exportOverAFileWithAnotherName();
    void settingsFileWithAnotherName_data();
    void settingsFileWithAnotherName();
    void exportRefusesAnotherProgramsChange_data();
    void exportRefusesAnotherProgramsChange();
    void hugeFileLoadsButIsNotTakenWhole();
    void exportAtTheSizeLimit_data();
    void exportAtTheSizeLimit();
    void exportOfARomUnreadableSinceLoad_data();
    void exportOfARomUnreadableSinceLoad();
    void playAndExportCarryTheGivenNames();
    void playAndExportAfterASaveTakenBack();
    void playAndExportCarryTheColours();

private:
    QString standIn(const QString& name);
    // The ids of the stand-in runs that have recorded their arguments.
    QStringList runs() const;
    QStringList argumentsOf(const QString& run) const;
    QStringList playFolders() const;
    // A launcher on PATH as `name`: it starts the stand-in's part in the background (in a session of its own
    // with `ownSession`), writes the pids into $STANDIN_LOG/launcher.pid and child.pid, and ends at once.
    QString launcher(const QString& name, bool ownSession);
    qint64 loggedPid(const QString& name) const;
    Message play();
    // Choose Emulator with `program` and `arguments` typed and OK pressed: the message shown, if any, and
    // whether the dialog was still open after it.
    Message chooseTyped(const QString& program, const QString& arguments, bool& stayedOpen);
    // Export Patch with Ctrl+E: the file type `type` and `path` chosen in the dialog, every question answered
    // Yes, every message's text added to `said`. Gives the path typed, or empty text when no dialog came.
    QString exportTo(int type, const QString& path, QStringList& said);
    // patches/old.ips, holding OlderPatch, for an export to be refused over; empty when it cannot be made.
    QString olderPatch() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_systemTemp;
    QString m_log, m_bin, m_tmp, m_rom;
    QByteArray m_original;
    std::unique_ptr<Form1> m_window;
};

void tst_GameMenu::initTestCase()
{
    // The program's own and Qt's folders, away from the user's.
    m_systemTemp = QDir::tempPath();
    static QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QCOMPARE(EmulatorChoice::settingsFile(), home.filePath(QStringLiteral("config/corvane/corvane.conf")));
}

void tst_GameMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>(m_systemTemp + QStringLiteral("/tst_gamemenu-XXXXXX"));
    QVERIFY(m_dir->isValid());
    const QDir root(m_dir->path());
    for (const char* name : {"log", "bin", "tmp", "roms"})
        QVERIFY(root.mkpath(QString::fromLatin1(name)));
    m_log = m_dir->filePath(QStringLiteral("log"));
    m_bin = m_dir->filePath(QStringLiteral("bin"));
    m_tmp = m_dir->filePath(QStringLiteral("tmp"));
    qputenv("STANDIN_LOG", QFile::encodeName(m_log));
    qputenv("TMPDIR", QFile::encodeName(m_tmp));
    // Only the stand-ins: no emulator of the machine's may answer.
    qputenv("PATH", QFile::encodeName(m_bin));
    QFile::remove(EmulatorChoice::settingsFile());

    m_original = gameRom(3);
    m_rom = writeFixture(*m_dir, QStringLiteral("roms/my game.nes"), m_original);
    m_window = loadedWindow(m_rom);
    QVERIFY(m_window);
}

// The core the game's frame runs, chosen in the Game menu: kept in the settings file beside the emulator,
// given to the view at once and to the next window's view; a cancelled choice keeps the one before.
void tst_GameMenu::chosenNesCoreIsKeptBesideTheEmulator()
{
    QVERIFY(EmulatorChoice::choose({QStringLiteral("/usr/bin/true"), QStringLiteral("%f")}).isEmpty());
    const QString core = writeFixture(*m_dir, QStringLiteral("my core.so"), QByteArray("not run here"));
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+G")));
    QVERIFY(m_window->preview());
    {
        auto answer = chooseFile(core);
        m_window->chooseNesCore();
        QVERIFY(answer->answered());
    }
    QCOMPARE(EmulatorChoice::chosenNesCore(), core);
    QCOMPARE(EmulatorChoice::chosen()->program, QStringLiteral("/usr/bin/true"));
    QCOMPARE(m_window->preview()->frameHost()->core(), core);
    {
        auto answer = cancelFileDialog();
        m_window->chooseNesCore();
        QVERIFY(answer->answered());
    }
    QCOMPARE(EmulatorChoice::chosenNesCore(), core);
    m_window = loadedWindow(m_rom);
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+G")));
    QVERIFY(m_window->preview());
    QCOMPARE(m_window->preview()->frameHost()->core(), core);
}

void tst_GameMenu::cleanup()
{
    QFile::remove(m_log + QStringLiteral("/hold"));
    m_window.reset();
    QDir(QFileInfo(EmulatorChoice::settingsFile()).absolutePath()).removeRecursively();
}

QString tst_GameMenu::standIn(const QString& name)
{
    const QString path = m_bin + u'/' + name;
    if (!writeFile(path, QByteArray(StandIn)) ||
        !QFile::setPermissions(path,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        qFatal("cannot write the stand-in emulator");
    return path;
}

QStringList tst_GameMenu::runs() const
{
    QStringList ids;
    for (const QString& name : QDir(m_log).entryList({QStringLiteral("*.args")}, QDir::Files, QDir::Name))
        ids << name.chopped(5);
    return ids;
}

QStringList tst_GameMenu::argumentsOf(const QString& run) const
{
    return QString::fromLocal8Bit(readFile(m_log + u'/' + run + QStringLiteral(".args")))
        .split(u'\n', Qt::SkipEmptyParts);
}

QStringList tst_GameMenu::playFolders() const
{
    return QDir(m_tmp).entryList({QStringLiteral("corvane-play-*")}, QDir::AllEntries | QDir::Hidden);
}

Message tst_GameMenu::play()
{
    Message seen;
    auto message = answerMessage(seen);
    // Offscreen nobody gives the window back its activation after a dialog, and shortcuts need it.
    QApplication::setActiveWindow(m_window.get());
    QTest::keyClick(m_window.get(), Qt::Key_F5);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(m_window.get());
    return seen;
}

// The copy holds what Save would write; the user's file and its folder stay as they were; the copy is gone
// once the emulator ends, and the editor never waited for it.
void tst_GameMenu::playsACopyWithTheLayout()
{
    standIn(QStringLiteral("fceux"));
    QVERIFY(writeFile(m_log + QStringLiteral("/hold"), {}));
    m_window->document()->setPosition(2, {77, 99});
    m_window->document()->chooseClass(3, CharacterClass::BlackBelt);
    const QStringList folderBefore =
        QDir(m_dir->filePath(QStringLiteral("roms"))).entryList(QDir::AllEntries);

    const Message seen = play();
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QCOMPARE(m_window->player()->sessions().size(), 1);
    PlaySession* session = m_window->player()->sessions().constFirst();
    QVERIFY(session->isRunning());
    const QString copy = session->copyPath();
    QTRY_COMPARE(runs().size(), 1);
    const QString run = runs().constFirst();

    QCOMPARE(argumentsOf(run), QStringList{copy});
    QCOMPARE(QFileInfo(copy).absolutePath(),
             QFileInfo(m_tmp + QStringLiteral("/") + playFolders().value(0)).absoluteFilePath());
    QCOMPARE(readFile(m_log + u'/' + run + QStringLiteral(".copy")),
             withLayoutSaved(m_original, m_window->screenLayout(), *m_dir));
    QCOMPARE(QString::fromLatin1(readFile(m_log + u'/' + run + QStringLiteral(".modes"))),
             QStringLiteral("600\n700\n"));
    QCOMPARE(readFile(m_rom), m_original);
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("roms"))).entryList(QDir::AllEntries), folderBefore);

    // The editor goes on while the emulator runs.
    m_window->document()->setPosition(2, {10, 10});
    QCOMPARE(m_window->screenLayout().positions[2], (CanvasPosition{10, 10}));

    // When the end is told, the copy and its folder are already gone.
    int copiesAtTheEnd = -1;
    connect(session, &PlaySession::ended, this,
            [&] { copiesAtTheEnd = int(QFileInfo::exists(copy)) + int(playFolders().size()); });
    QVERIFY(QFile::remove(m_log + QStringLiteral("/hold")));
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());
    QCOMPARE(copiesAtTheEnd, 0);
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(playFolders(), QStringList());
    // Nothing chosen, so nothing was kept.
    QVERIFY(!QFileInfo::exists(EmulatorChoice::settingsFile()));
}

void tst_GameMenu::severalPlaysEndWithTheEditor_data()
{
    QTest::addColumn<bool>("ignoresTerm");
    QTest::newRow("emulators that end when asked") << false;
    QTest::newRow("emulators that must be killed") << true;
}

void tst_GameMenu::severalPlaysEndWithTheEditor()
{
    QFETCH(bool, ignoresTerm);
    if (ignoresTerm)
        qputenv("STANDIN_IGNORES_TERM", "1");
    else
        qunsetenv("STANDIN_IGNORES_TERM");
    standIn(QStringLiteral("fceux"));
    QVERIFY(writeFile(m_log + QStringLiteral("/hold"), {}));
    QVERIFY(!play().shown);
    m_window->document()->setPosition(0, {200, 30});
    QVERIFY(!play().shown);
    QCOMPARE(m_window->player()->sessions().size(), 2);
    QTRY_COMPARE(runs().size(), 2);
    const QStringList folders = playFolders();
    QCOMPARE(folders.size(), 2);
    // Each its own copy, with the layout of its moment.
    const QStringList ids = runs();
    QVERIFY(argumentsOf(ids[0]) != argumentsOf(ids[1]));
    QVERIFY(readFile(m_log + u'/' + ids[0] + QStringLiteral(".copy")) !=
            readFile(m_log + u'/' + ids[1] + QStringLiteral(".copy")));

    QList<qint64> pids;
    for (PlaySession* session : m_window->player()->sessions())
        pids << session->processId();
    m_window.reset();
    qunsetenv("STANDIN_IGNORES_TERM");
    QCOMPARE(playFolders(), QStringList());
    // Ended and reaped: not even a zombie is left.
    for (const qint64 pid : pids)
        QVERIFY2(::kill(pid_t(pid), 0) != 0, "an emulator outlived the editor");
}

void tst_GameMenu::playRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing loaded") << QStringLiteral("not loaded")
                                    << QStringLiteral("Click 'Load' first, please :)");
    QTest::newRow("a position the table cannot hold")
        << QStringLiteral("unsavable")
        << QStringLiteral(
               "Playing failed.\n\nNothing was saved to \"%1\": these positions are outside what the "
               "table can hold:\nbox of character 2: X = 2100 (tile objects fit from -4.5 to below 2043.5)");
    QTest::newRow("no emulator on PATH")
        << QStringLiteral("none")
        << QStringLiteral("Playing failed.\n\nNo emulator was found: Corvane looked for fceux, nestopia and "
                          "mednafen on PATH.\n\nInstall one of them, or choose the program to start under "
                          "Game \u25B8 Choose Emulator\u2026");
    QTest::newRow("a chosen emulator that is not there")
        << QStringLiteral("missing")
        << QStringLiteral(
               "Playing failed.\n\nCannot start the emulator \"%2\": execvp: No such file or directory.");
    QTest::newRow("a chosen emulator that is not a program")
        << QStringLiteral("not executable")
        << QStringLiteral("Playing failed.\n\nCannot start the emulator \"%2\": execvp: Permission denied.");
    const QString noFolder = QStringLiteral("Playing failed.\n\nCannot make a private folder for the copy in "
                                            "the temporary folder \"%3\" (TMPDIR): ");
    QTest::newRow("TMPDIR names no folder")
        << QStringLiteral("no temporary folder") << noFolder + systemText(ENOENT) + u'.';
    QTest::newRow("TMPDIR names a file")
        << QStringLiteral("temporary file") << noFolder + systemText(ENOTDIR) + u'.';
    QTest::newRow("TMPDIR names a folder the user may not write")
        << QStringLiteral("locked temporary folder") << noFolder + systemText(EACCES) + u'.';
}

// Each refusal starts nothing and leaves no copy.
void tst_GameMenu::playRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    QString program;
    if (situation == QStringLiteral("not loaded")) {
        m_window = shownWindow();
        QVERIFY(m_window);
        standIn(QStringLiteral("fceux"));
    } else if (situation == QStringLiteral("unsavable")) {
        standIn(QStringLiteral("fceux"));
        m_window->document()->setPosition(9, {2100, 16});
    } else if (situation == QStringLiteral("missing")) {
        program = m_bin + QStringLiteral("/gone");
        EmulatorChoice::choose({program, EmulatorChoice::RomPlaceholder});
    } else if (situation == QStringLiteral("not executable")) {
        program = m_bin + QStringLiteral("/plain");
        QVERIFY(writeFile(program, "#!/bin/sh\n"));
        EmulatorChoice::choose({program, EmulatorChoice::RomPlaceholder});
    }
    // Never another folder in its place: not the system's, not one relative to where the program runs.
    QString temporary;
    if (situation.contains(QStringLiteral("temporary"))) {
        standIn(QStringLiteral("fceux"));
        temporary = m_dir->filePath(QStringLiteral("elsewhere"));
        if (situation == QStringLiteral("temporary file")) {
            QVERIFY(writeFile(temporary, "a file"));
        } else if (situation == QStringLiteral("locked temporary folder")) {
            if (::geteuid() == 0)
                QSKIP("root may write into any folder");
            QVERIFY(QDir().mkpath(temporary));
            QVERIFY(QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        qputenv("TMPDIR", QFile::encodeName(temporary));
    }
    const auto playFoldersIn = [](const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("corvane-play-*")}, QDir::AllEntries | QDir::Hidden);
    };
    const QStringList inRootBefore = playFoldersIn(QStringLiteral("/"));
    const QStringList inCurrentBefore = playFoldersIn(QDir::currentPath());
    const Message seen = play();
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QString(message)
                            .replace(QStringLiteral("%1"), m_rom)
                            .replace(QStringLiteral("%2"), program)
                            .replace(QStringLiteral("%3"), temporary));
    QCOMPARE(playFoldersIn(QStringLiteral("/")), inRootBefore);
    QCOMPARE(playFoldersIn(QDir::currentPath()), inCurrentBefore);
    QVERIFY(m_window->player()->sessions().isEmpty());
    QCOMPARE(runs(), QStringList());
    QCOMPARE(playFolders(), QStringList());
    QCOMPARE(readFile(m_rom), m_original);
}

QString tst_GameMenu::launcher(const QString& name, bool ownSession)
{
    // The part left behind waits, then reads the copy it was given: a copy already gone fails the cp.
    const QByteArray script =
        QByteArray("#!/bin/sh\nPATH=/usr/bin:/bin\nlog=\"$STANDIN_LOG\"\n"
                   "echo $$ >\"$log/launcher.pid\"\n") +
        (ownSession ? "setsid " : "") +
        "sh -c 'while [ -e \"$STANDIN_LOG/hold\" ]; do sleep 0.05; done; "
        "cp \"$1\" \"$STANDIN_LOG/late.copy\"' child \"$1\" </dev/null >/dev/null 2>&1 &\n"
        "echo $! >\"$log/child.pid\"\nexit 0\n";
    const QString path = m_bin + u'/' + name;
    if (!writeFile(path, script) ||
        !QFile::setPermissions(path,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        qFatal("cannot write the launcher");
    return path;
}

qint64 tst_GameMenu::loggedPid(const QString& name) const
{
    return readFile(m_log + u'/' + name).trimmed().toLongLong();
}

// A disk with no room for the copy: the system's reason, and nothing left of it.
void tst_GameMenu::playOnAFullTemporaryFolder()
{
    SmallDisk disk(m_tmp, 128);
    if (!disk.isMounted())
        QSKIP("a small disk can only be mounted by root");
    standIn(QStringLiteral("fceux"));
    const Message seen = play();
    QVERIFY(seen.shown);
    const QRegularExpression expected(
        QStringLiteral(
            "^Playing failed\\.\n\nNothing was written to \"%1/corvane-play-[0-9]+-[A-Za-z0-9]{6}/my "
            "game\\.nes\": %2\\.$")
            .arg(QRegularExpression::escape(m_tmp), QRegularExpression::escape(systemText(ENOSPC))));
    QVERIFY2(expected.match(seen.text).hasMatch(), qPrintable(seen.text));
    QCOMPARE(runs(), QStringList());
    QCOMPARE(playFolders(), QStringList());
}

void tst_GameMenu::temporaryFolder_data()
{
    QTest::addColumn<QByteArray>("tmpdir"); // "-" for unset
    QTest::addColumn<QString>("folder");    // the copy's folder is in it; %d for the test's folder
    QTest::newRow("TMPDIR unset") << QByteArray("-") << QStringLiteral("/tmp");
    QTest::newRow("TMPDIR empty") << QByteArray() << QStringLiteral("/tmp");
    QTest::newRow("TMPDIR relative, from the current folder")
        << QByteArray("tmp") << QStringLiteral("%d/tmp");
}

void tst_GameMenu::temporaryFolder()
{
    QFETCH(QByteArray, tmpdir);
    QFETCH(QString, folder);
    folder.replace(QStringLiteral("%d"), m_dir->path());
    standIn(QStringLiteral("fceux"));
    QVERIFY(writeFile(m_log + QStringLiteral("/hold"), {}));
    const QString folderBefore = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    if (tmpdir == "-")
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    const Message seen = play();
    QVERIFY(QDir::setCurrent(folderBefore));
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QCOMPARE(m_window->player()->sessions().size(), 1);
    const QString copy = m_window->player()->sessions().constFirst()->copyPath();
    QCOMPARE(QFileInfo(QFileInfo(copy).path()).path(), folder);
    QTRY_COMPARE(runs().size(), 1);
    QVERIFY(QFile::remove(m_log + QStringLiteral("/hold")));
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());
    QVERIFY(!QFileInfo::exists(QFileInfo(copy).path()));
}

void tst_GameMenu::launcherThatEndsAtOnce_data()
{
    QTest::addColumn<bool>("ownSession");
    QTest::newRow("what it starts stays in its process group") << false;
    QTest::newRow("what it starts leaves for a session of its own") << true;
}

// A launcher that starts the emulator and ends: the copy stays while what it started runs, and goes once
// that ends.
void tst_GameMenu::launcherThatEndsAtOnce()
{
    QFETCH(bool, ownSession);
    QCOMPARE(EmulatorChoice::choose({launcher(QStringLiteral("launcher"), ownSession), QStringLiteral("%f")}),
             QString());
    QVERIFY(writeFile(m_log + QStringLiteral("/hold"), {}));
    QVERIFY(!play().shown);
    QCOMPARE(m_window->player()->sessions().size(), 1);
    const QString copy = m_window->player()->sessions().constFirst()->copyPath();
    QTRY_VERIFY(QFileInfo::exists(m_log + QStringLiteral("/child.pid")));
    const qint64 launcherPid = loggedPid(QStringLiteral("launcher.pid"));
    // Ended and reaped.
    QTRY_VERIFY(::kill(pid_t(launcherPid), 0) != 0);
    QTest::qWait(3 * PlaySession::WatchInterval);
    QCOMPARE(m_window->player()->sessions().size(), 1);
    QVERIFY(m_window->player()->sessions().constFirst()->isRunning());
    QVERIFY(QFileInfo::exists(copy));

    QVERIFY(QFile::remove(m_log + QStringLiteral("/hold")));
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());
    QCOMPARE(readFile(m_log + QStringLiteral("/late.copy")),
             withLayoutSaved(m_original, m_window->screenLayout(), *m_dir));
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(playFolders(), QStringList());
}

// What a launcher left running in the emulator's process group ends with the editor, and its copy goes.
void tst_GameMenu::whatALauncherLeftEndsWithTheEditor()
{
    QCOMPARE(EmulatorChoice::choose({launcher(QStringLiteral("launcher"), false), QStringLiteral("%f")}),
             QString());
    QVERIFY(writeFile(m_log + QStringLiteral("/hold"), {}));
    QVERIFY(!play().shown);
    QTRY_VERIFY(QFileInfo::exists(m_log + QStringLiteral("/child.pid")));
    QTRY_VERIFY(::kill(pid_t(loggedPid(QStringLiteral("launcher.pid"))), 0) != 0);
    const auto child = pid_t(loggedPid(QStringLiteral("child.pid")));
    QCOMPARE(::kill(child, 0), 0);
    m_window.reset();
    QCOMPARE(playFolders(), QStringList());
    // Not a child of the editor's, so init reaps it: ended means gone or a zombie.
    QTRY_VERIFY(::kill(child, 0) != 0 ||
                readFile(QStringLiteral("/proc/%1/stat").arg(child)).split(' ').value(2) == "Z");
    QVERIFY(!QFileInfo::exists(m_log + QStringLiteral("/late.copy")));
}

// A Corvane killed while its emulator runs leaves its copy; the next one to start removes it once nothing
// still runs from it, and nothing else: not the copies of a Corvane that runs (even one whose folder's lock
// is free, as when its emulator closed the descriptors it was given), not a folder of another name, not a
// link, not another user's.
void tst_GameMenu::copiesOfAKilledEditorSweptAtTheNextStart()
{
    standIn(QStringLiteral("fceux"));
    QVERIFY(writeFile(m_log + QStringLiteral("/hold"), {}));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const auto startProbe = [&](QProcess& probe, QString& copy) {
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(PLAY_PROBE), {m_rom});
        if (!probe.waitForStarted() || !probe.waitForReadyRead(30000))
            return false;
        const QByteArray line = probe.readLine().trimmed();
        copy = QFile::decodeName(line.mid(8));
        return line.startsWith("playing ");
    };
    QProcess killed, running;
    QString killedCopy, runningCopy;
    QVERIFY(startProbe(killed, killedCopy));
    QVERIFY(startProbe(running, runningCopy));
    QTRY_COMPARE(runs().size(), 2);
    killed.kill();
    QVERIFY(killed.waitForFinished());
    QVERIFY(QFileInfo::exists(killedCopy));

    // Others' folders of the same look, their owner gone too.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    QVERIFY(ended.waitForFinished());
    const QString gone = QString::number(ended.processId() > 0 ? ended.processId() : 999999);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeFile(elsewhere + QStringLiteral("/keep"), "kept"));
    QVERIFY(::symlink(
                QFile::encodeName(elsewhere).constData(),
                QFile::encodeName(m_tmp + QStringLiteral("/corvane-play-%1-linked").arg(gone)).constData()) ==
            0);
    QVERIFY(QDir(m_tmp).mkpath(QStringLiteral("corvane-play-other")));
    QVERIFY(QDir(m_tmp).mkpath(QStringLiteral("corvane-play-%1-theirs").arg(gone)));
    const QString theirs = m_tmp + QStringLiteral("/corvane-play-%1-theirs").arg(gone);
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
    const QStringList others = {QStringLiteral("corvane-play-%1-linked").arg(gone),
                                QStringLiteral("corvane-play-other")};
    // A folder of a process that runs, its lock free.
    QProcess living;
    living.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    QVERIFY(living.waitForStarted());
    const QString unlocked = m_tmp + QStringLiteral("/corvane-play-%1-Unlock").arg(living.processId());
    QVERIFY(QDir().mkpath(unlocked));
    QVERIFY(writeFile(unlocked + QStringLiteral("/my game.nes"), "playing"));

    // The killed one's emulator still runs and reads its copy: it stays.
    {
        Player next;
        QVERIFY(QFileInfo::exists(killedCopy));
    }
    // Its emulator ended too: the next start removes its folder alone.
    const QStringList ids = runs();
    for (const QString& id : ids)
        if (argumentsOf(id).value(0) == killedCopy)
            QCOMPARE(::kill(-pid_t(id.toLongLong()), SIGKILL), 0);
    QTRY_VERIFY([&] {
        Player next;
        return !QFileInfo::exists(killedCopy);
    }());
    QVERIFY(QFileInfo::exists(runningCopy));
    for (const QString& other : others)
        QVERIFY2(playFolders().contains(other), qPrintable(other));
    QCOMPARE(readFile(elsewhere + QStringLiteral("/keep")), QByteArray("kept"));
    QCOMPARE(QFileInfo::exists(theirs), true);
    QCOMPARE(readFile(unlocked + QStringLiteral("/my game.nes")), QByteArray("playing"));
    // Once its owner has gone, the next start removes it.
    living.kill();
    QVERIFY(living.waitForFinished());
    {
        Player next;
    }
    QVERIFY(!QFileInfo::exists(unlocked));

    running.kill();
    QVERIFY(running.waitForFinished());
    QVERIFY(QFile::remove(m_log + QStringLiteral("/hold")));
    // Its emulator ends by itself now; then its copy goes at the next start too.
    QTRY_VERIFY([&] {
        Player next;
        return !QFileInfo::exists(runningCopy);
    }());
    QVERIFY(QFile::remove(m_tmp + QStringLiteral("/corvane-play-%1-linked").arg(gone)));
    QVERIFY(QDir(theirs).removeRecursively());
}

// A Corvane killed while it wrote the settings file leaves its hidden file; the next start removes it, and
// nothing else in the folder.
void tst_GameMenu::halfWrittenSettingsRemovedAtTheNextStart()
{
    QCOMPARE(EmulatorChoice::choose({standIn(QStringLiteral("fceux")), QStringLiteral("%f")}), QString());
    const QString folder = QFileInfo(EmulatorChoice::settingsFile()).path();
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString leftover = QStringLiteral(".corvane.conf.corvane-%1-Abc123").arg(ended);
    QVERIFY(writeFile(folder + u'/' + leftover, "[Emulator]\nprog"));
    QVERIFY(writeFile(folder + QStringLiteral("/.other.corvane-%1-Abc123").arg(ended), "not the settings'"));
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QStringList expected = entries();
    expected.removeOne(leftover);

    Player next;
    QCOMPARE(entries(), expected);
}

void tst_GameMenu::chosenEmulator_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expected"); // %f for the copy
    QTest::newRow("the place marked")
        << QStringLiteral("--fullscreen %f -v") << QStringList{u"--fullscreen"_s, u"%f"_s, u"-v"_s};
    QTest::newRow("inside an argument") << QStringLiteral("--rom=%f") << QStringList{u"--rom=%f"_s};
    QTest::newRow("quoted blanks") << QStringLiteral("\"two words\" %f")
                                   << QStringList{u"two words"_s, u"%f"_s};
    QTest::newRow("single quotes") << QStringLiteral("'two words' --title='my \"game\"' %f")
                                   << QStringList{u"two words"_s, u"--title=my \"game\""_s, u"%f"_s};
    QTest::newRow("a backslash before a blank, and no expansion")
        << QStringLiteral("two\\ words $HOME '%f'") << QStringList{u"two words"_s, u"$HOME"_s, u"%f"_s};
    QTest::newRow("no mark: the copy goes last")
        << QStringLiteral("-x 1") << QStringList{u"-x"_s, u"1"_s, u"%f"_s};
}

// Chosen in the dialog, kept in the settings file, used by Play; Automatic forgets it again.
void tst_GameMenu::chosenEmulator()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, expected);
    standIn(QStringLiteral("fceux"));
    const QString mine = standIn(QStringLiteral("my emulator"));

    QString automaticText;
    auto answer = ModalAnswer::to<EmulatorDialog>([&](EmulatorDialog* dialog) {
        automaticText = dialog->findChild<QLabel*>()->text();
        dialog->findChild<QLineEdit*>(QStringLiteral("program"))->setText(mine);
        dialog->findChild<QLineEdit*>(QStringLiteral("arguments"))->setText(arguments);
        dialog->accept();
    });
    m_window->chooseEmulator();
    QVERIFY(answer->answered());
    QVERIFY(automaticText.contains(m_bin + QStringLiteral("/fceux")));
    QVERIFY(QFileInfo(EmulatorChoice::settingsFile()).isFile());

    QVERIFY(!play().shown);
    QTRY_COMPARE(runs().size(), 1);
    const QStringList got = argumentsOf(runs().constFirst());
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());
    // The copy's folder is gone by now; its place is the one argument that differs from the expected list.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (expected[i].contains(QStringLiteral("%f"))) {
            const QString prefix = expected[i].section(QStringLiteral("%f"), 0, 0);
            QVERIFY2(got[i].startsWith(prefix + m_tmp + QStringLiteral("/corvane-play-")),
                     qPrintable(got[i]));
            QVERIFY(got[i].endsWith(QStringLiteral("/my game.nes")));
        } else {
            QCOMPARE(got[i], expected[i]);
        }
    }
    // The stand-in copies an argument that names a file: the copy itself, unless it was glued to an option.
    QCOMPARE(QFileInfo::exists(m_log + u'/' + runs().constFirst() + QStringLiteral(".copy")),
             expected.contains(QStringLiteral("%f")));

    // The dialog shows the choice; Automatic empties it and the file goes.
    QString shownProgram;
    answer = ModalAnswer::to<EmulatorDialog>([&](EmulatorDialog* dialog) {
        shownProgram = dialog->program();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("automatic")), Qt::LeftButton);
        dialog->accept();
    });
    m_window->chooseEmulator();
    QCOMPARE(shownProgram, mine);
    QVERIFY(!QFileInfo::exists(EmulatorChoice::settingsFile()));
    QVERIFY(!QFileInfo::exists(QFileInfo(EmulatorChoice::settingsFile()).absolutePath()));
    QCOMPARE(EmulatorChoice::toStart()->program, m_bin + QStringLiteral("/fceux"));
}

// Cancelled however the user cancels, what was typed is dropped: no setting where there was none, and an
// earlier choice kept as it was.
void tst_GameMenu::chooseEmulatorCancelledWritesNothing_data()
{
    QTest::addColumn<QString>("how"); // "button", "escape" or "reject"
    QTest::addColumn<bool>("chosenBefore");
    QTest::newRow("the Cancel button") << QStringLiteral("button") << false;
    QTest::newRow("the Cancel button, over an earlier choice") << QStringLiteral("button") << true;
    QTest::newRow("Escape, over an earlier choice") << QStringLiteral("escape") << true;
    QTest::newRow("the dialog closed") << QStringLiteral("reject") << false;
}

void tst_GameMenu::chooseEmulatorCancelledWritesNothing()
{
    QFETCH(QString, how);
    QFETCH(bool, chosenBefore);
    QByteArray settingBefore;
    if (chosenBefore) {
        const QString fceux = standIn(QStringLiteral("fceux"));
        QCOMPARE(EmulatorChoice::choose({fceux, QStringLiteral("-f %f")}), QString());
        settingBefore = readFile(EmulatorChoice::settingsFile());
        QVERIFY(!settingBefore.isEmpty());
    }
    const QString nestopia = standIn(QStringLiteral("nestopia"));
    bool closed = false;
    auto answer = ModalAnswer::to<EmulatorDialog>([&](EmulatorDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("program"))->setText(nestopia);
        dialog->findChild<QLineEdit*>(QStringLiteral("arguments"))->setText(QStringLiteral("%f"));
        if (how == QStringLiteral("button")) {
            QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (how == QStringLiteral("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            dialog->reject();
        }
        closed = !dialog->isVisible();
        if (!closed)
            dialog->reject();
    });
    m_window->chooseEmulator();
    QVERIFY(answer->answered());
    QVERIFY(closed);
    if (chosenBefore) {
        QCOMPARE(readFile(EmulatorChoice::settingsFile()), settingBefore);
        QCOMPARE(EmulatorChoice::toStart()->program, m_bin + QStringLiteral("/fceux"));
    } else {
        QVERIFY(!QFileInfo::exists(QFileInfo(EmulatorChoice::settingsFile()).absolutePath()));
    }
}

Message tst_GameMenu::chooseTyped(const QString& program, const QString& arguments, bool& stayedOpen)
{
    Message seen;
    auto message = answerMessage(seen);
    stayedOpen = false;
    auto answer = ModalAnswer::to<EmulatorDialog>([&](EmulatorDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("program"))->setText(program);
        dialog->findChild<QLineEdit*>(QStringLiteral("arguments"))->setText(arguments);
        dialog->accept();
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    m_window->chooseEmulator();
    if (!answer->answered())
        qWarning("no Choose Emulator dialog came up");
    return seen;
}

void tst_GameMenu::chosenProgramIsResolvedWhenChosen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("path"); // PATH while it is chosen
    QTest::addColumn<QString>("kept");    // from the test's folder
    QTest::newRow("a name on PATH") << QStringLiteral("my emulator") << QByteArray("bin")
                                    << QStringLiteral("bin/my emulator");
    QTest::newRow("a path from the current folder")
        << QStringLiteral("./bin/my emulator") << QByteArray() << QStringLiteral("bin/my emulator");
    QTest::newRow("a path from the current folder, without ./")
        << QStringLiteral("bin/my emulator") << QByteArray() << QStringLiteral("bin/my emulator");
    QTest::newRow("a name found through an empty entry of PATH, the current folder")
        << QStringLiteral("my emulator") << QByteArray("/nonexistent::")
        << QStringLiteral("here/my emulator");
    QTest::newRow("a name found through a relative entry of PATH")
        << QStringLiteral("my emulator") << QByteArray("/nonexistent:../bin")
        << QStringLiteral("bin/my emulator");
}

// A program typed without a full path is kept as the one it names where it is chosen, so that Play starts
// that one, not one looked for from the copy's private folder.
void tst_GameMenu::chosenProgramIsResolvedWhenChosen()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, path);
    QFETCH(QString, kept);
    standIn(QStringLiteral("my emulator"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("here")));
    QVERIFY(QFile::copy(m_bin + QStringLiteral("/my emulator"),
                        m_dir->filePath(QStringLiteral("here/my emulator"))));
    const QString folderBefore = QDir::currentPath();
    const QString currentFolder =
        kept.startsWith(QStringLiteral("here")) || path.contains("..") ? QStringLiteral("here") : QString();
    QVERIFY(QDir::setCurrent(m_dir->filePath(currentFolder)));
    const QByteArray pathBefore = qgetenv("PATH");
    qputenv("PATH", path.startsWith("bin") ? QFile::encodeName(m_bin) : path);
    bool stayedOpen = true;
    const Message seen = chooseTyped(typed, EmulatorChoice::RomPlaceholder, stayedOpen);
    qputenv("PATH", pathBefore);
    QVERIFY(QDir::setCurrent(folderBefore));
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QVERIFY(!stayedOpen);
    // Absolute, and the file meant (a relative entry of PATH stays as written after the current folder).
    const QString program = EmulatorChoice::chosen()->program;
    QVERIFY2(program.startsWith(m_dir->path() + u'/'), qPrintable(program));
    QCOMPARE(QFileInfo(program).canonicalFilePath(), QFileInfo(m_dir->filePath(kept)).canonicalFilePath());

    QVERIFY(!play().shown);
    QTRY_COMPARE(runs().size(), 1);
}

void tst_GameMenu::chooseEmulatorRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("program"); // %b for the stand-ins' folder
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message"); // %b as above, %c for the settings file
    const QString notKept =
        QStringLiteral("The choice could not be kept: Play in Emulator goes on with the one before.\n\n");
    QTest::newRow("a name not on PATH")
        << QString() << QStringLiteral("no such emulator") << QStringLiteral("%f")
        << QStringLiteral(
               "No program \"no such emulator\" was found on PATH. Type its path, or the name of a "
               "program in one of the folders of PATH.");
    QTest::newRow("a path to nothing")
        << QString() << QStringLiteral("%b/gone") << QStringLiteral("%f")
        << QStringLiteral("\"%b/gone\" cannot be started: ") + systemText(ENOENT) + u'.';
    QTest::newRow("a folder") << QString() << QStringLiteral("%b") << QStringLiteral("%f")
                              << QStringLiteral("\"%b\" is a folder, not a program.");
    QTest::newRow("a file that is not a program")
        << QStringLiteral("not executable") << QStringLiteral("%b/plain") << QStringLiteral("%f")
        << QStringLiteral("\"%b/plain\" cannot be started: ") + systemText(EACCES) + u'.';
    QTest::newRow("a quote not closed")
        << QString() << QStringLiteral("%b/fceux") << QStringLiteral("'two words %f")
        << QStringLiteral(
               "The arguments \"'two words %f\" cannot be split as a shell would split them: a single "
               "quote (') is not closed.");
    QTest::newRow("a file where the settings folder goes")
        << QStringLiteral("file as folder") << QStringLiteral("%b/fceux") << QStringLiteral("%f")
        << notKept +
               QStringLiteral("Cannot make the folder \"%1\": ")
                   .arg(QFileInfo(EmulatorChoice::settingsFile()).path()) +
               systemText(ENOTDIR) + u'.';
    QTest::newRow("a settings file that cannot be written whole")
        << QStringLiteral("size limit") << QStringLiteral("%b/fceux") << QStringLiteral("%f")
        << notKept + QStringLiteral("Nothing was written to \"%c\": ") + systemText(EFBIG) + u'.';
}

// OK with a choice that cannot be kept says why, keeps the dialog open with what was typed, and changes
// nothing: the choice before stays, and Play goes on with it.
void tst_GameMenu::chooseEmulatorRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, program);
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    standIn(QStringLiteral("fceux"));
    const QString before = standIn(QStringLiteral("emulator before"));
    QCOMPARE(EmulatorChoice::choose({before, QStringLiteral("-x %f")}), QString());
    const QByteArray settingsBefore = readFile(EmulatorChoice::settingsFile());
    const QString folder = QFileInfo(EmulatorChoice::settingsFile()).path();
    if (situation == QStringLiteral("not executable")) {
        QVERIFY(writeFile(m_bin + QStringLiteral("/plain"), "#!/bin/sh\n"));
    } else if (situation == QStringLiteral("file as folder")) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(writeFile(folder, "a file"));
    }
    struct rlimit limit
    {
    };
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &limit) == 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (situation == QStringLiteral("size limit")) {
        struct rlimit small = limit;
        small.rlim_cur = 8;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    bool stayedOpen = false;
    const Message seen =
        chooseTyped(QString(program).replace(QStringLiteral("%b"), m_bin), arguments, stayedOpen);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QString(message)
                            .replace(QStringLiteral("%b"), m_bin)
                            .replace(QStringLiteral("%c"), EmulatorChoice::settingsFile()));
    QVERIFY(stayedOpen);
    if (situation == QStringLiteral("file as folder")) {
        QCOMPARE(readFile(folder), QByteArray("a file"));
        QVERIFY(QFile::remove(folder));
        return;
    }
    QCOMPARE(readFile(EmulatorChoice::settingsFile()), settingsBefore);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("corvane.conf")});
    QVERIFY(!play().shown);
    QTRY_COMPARE(runs().size(), 1);
    QCOMPARE(argumentsOf(runs().constFirst()).value(0), QStringLiteral("-x"));
}

void tst_GameMenu::settingsFileFaults_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("forget");
    for (const bool forget : {false, true}) {
        const char* what = forget ? "Automatic" : "a choice";
        QTest::addRow("%s: the sync fails", what) << QStringLiteral("sync") << forget;
        QTest::addRow("%s: the close fails", what) << QStringLiteral("close") << forget;
    }
}

// The settings file is replaced only once all of it is on the disk; Automatic rewrites it when it holds
// more than the choice.
void tst_GameMenu::settingsFileFaults()
{
    QFETCH(QString, call);
    QFETCH(bool, forget);
    const QString before = standIn(QStringLiteral("fceux"));
    QCOMPARE(EmulatorChoice::choose({before, QStringLiteral("%f")}), QString());
    {
        QSettings other(EmulatorChoice::settingsFile(), QSettings::IniFormat);
        other.setValue(QStringLiteral("Other/setting"), QStringLiteral("kept"));
    }
    const QByteArray settingsBefore = readFile(EmulatorChoice::settingsFile());
    FaultyCalls calls;
    if (call == QStringLiteral("sync"))
        calls.failingSyncs = {1};
    else
        calls.failingCloses = {1};
    const QString said = EmulatorChoice::chooseAsTyped(
        forget ? QString() : standIn(QStringLiteral("nestopia")), QStringLiteral("%f"), calls);
    QCOMPARE(said,
             (forget ? QStringLiteral("The emulator chosen before could not be forgotten, and it stays.\n\n")
                     : QStringLiteral("The choice could not be kept: Play in Emulator goes on with the one "
                                      "before.\n\n")) +
                 QStringLiteral("Nothing was written to \"%1\": %2.")
                     .arg(EmulatorChoice::settingsFile(), systemText(EIO)));
    QCOMPARE(readFile(EmulatorChoice::settingsFile()), settingsBefore);
    QCOMPARE(EmulatorChoice::chosen()->program, before);
}

void tst_GameMenu::settingsKeepEveryText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("arguments");
    QTest::newRow("plain") << QStringLiteral("/usr/games/fceux") << QStringLiteral("%f");
    QTest::newRow("blanks at the ends, commas and semicolons")
        << QStringLiteral("/opt/my emu, v2;/run ") << QStringLiteral("  -a, -b; %f ");
    QTest::newRow("quotes and backslashes")
        << QStringLiteral("/opt/\"quoted\"\\emu") << QStringLiteral("'two words' \"a\\\"b\" c\\ d");
    QTest::newRow("equals signs, brackets and hashes")
        << QStringLiteral("/opt/a=b/[emu]") << QStringLiteral("--x=1 #2 [General] %f");
    QTest::newRow("a leading @") << QStringLiteral("@Variant(emu)") << QStringLiteral("@@ %f");
    QTest::newRow("letters beyond ASCII") << QStringLiteral("/opt/\u00E9mulateur/\u30A8\u30DF\u30E5")
                                          << QStringLiteral("--titre=\u00AB jeu \u00BB %f");
    QTest::newRow("control characters") << QStringLiteral("/opt/a\tb") << QStringLiteral("x\u0001a\u001F %f");
    QTest::newRow("no arguments") << QStringLiteral("/opt/emu") << QString();
}

// What is chosen is read back exactly as typed, and a setting of another kind in the file stays through a
// choice and Automatic.
void tst_GameMenu::settingsKeepEveryText()
{
    QFETCH(QString, program);
    QFETCH(QString, arguments);
    QVERIFY(QDir().mkpath(QFileInfo(EmulatorChoice::settingsFile()).path()));
    {
        QSettings other(EmulatorChoice::settingsFile(), QSettings::IniFormat);
        other.setValue(QStringLiteral("Other/setting"), QStringLiteral(" a, b; \"c\""));
        other.setValue(QStringLiteral("top"), QStringLiteral("level"));
    }
    QCOMPARE(EmulatorChoice::choose({program, arguments}), QString());
    const auto chosen = EmulatorChoice::chosen();
    QVERIFY(chosen);
    QCOMPARE(chosen->program, program);
    QCOMPARE(chosen->arguments, arguments);
    QCOMPARE(EmulatorChoice::forget(), QString());
    QVERIFY(!EmulatorChoice::chosen());
    const QSettings after(EmulatorChoice::settingsFile(), QSettings::IniFormat);
    QCOMPARE(after.allKeys(), (QStringList{QStringLiteral("Other/setting"), QStringLiteral("top")}));
    QCOMPARE(after.value(QStringLiteral("Other/setting")).toString(), QStringLiteral(" a, b; \"c\""));
    QCOMPARE(after.value(QStringLiteral("top")).toString(), QStringLiteral("level"));
}

void tst_GameMenu::exportPatch_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("format");
    QTest::newRow("IPS by its type") << 0 << QStringLiteral("hack") << QStringLiteral("hack.ips")
                                     << int(PatchExport::Format::Ips);
    QTest::newRow("BPS by its type") << 1 << QStringLiteral("hack") << QStringLiteral("hack.bps")
                                     << int(PatchExport::Format::Bps);
    QTest::newRow("BPS by the name, whatever the type")
        << 0 << QStringLiteral("hack.BPS") << QStringLiteral("hack.BPS") << int(PatchExport::Format::Bps);
    QTest::newRow("over an existing file")
        << 0 << QStringLiteral("old.ips") << QStringLiteral("old.ips") << int(PatchExport::Format::Ips);
}

// Ctrl+E asks where, and writes the core's patch there whole, leaving nothing else in the folder.
void tst_GameMenu::exportPatch()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(int, format);
    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/old.ips"), QByteArray(5000, 'x')));
    m_window->document()->setPosition(4, {40, 48});

    QStringList said;
    const QString answered = exportTo(type, folder + u'/' + typed, said);
    QCOMPARE(answered, folder + u'/' + typed);
    const QString target = folder + u'/' + written;
    QCOMPARE(said.constLast(),
             QStringLiteral("%1 patch written to \"%2\". It applies to \"%3\" as it was loaded.")
                 .arg(format == int(PatchExport::Format::Bps) ? QStringLiteral("BPS") : QStringLiteral("IPS"),
                      target, m_rom));

    std::vector<std::uint8_t> expected;
    const auto rom = std::filesystem::path(QFile::encodeName(m_rom).toStdString());
    RomImage image;
    QVERIFY(RomImage::read(rom, image));
    QVERIFY(PatchExport::make(rom, image.fingerprint(), image.table(), m_window->screenLayout(),
                              PatchExport::Format(format), expected));
    QCOMPARE(readFile(target),
             QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeOne(QStringLiteral("old.ips"));
    left.removeOne(written);
    QCOMPARE(left, QStringList());
    QCOMPARE(readFile(m_rom), m_original);
}

void tst_GameMenu::exportRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing loaded") << QStringLiteral("not loaded")
                                    << QStringLiteral("Click 'Load' first, please :)");
    QTest::newRow("nothing changed")
        << QStringLiteral("unchanged")
        << QStringLiteral(
               "Exporting the patch failed.\n\nThe layout leaves every byte of \"%1\" as it was loaded: "
               "a patch would change nothing, so none was written.");
    QTest::newRow("the loaded ROM as the patch's name")
        << QStringLiteral("the ROM")
        << QStringLiteral(
               "Exporting the patch failed.\n\n\"%1\" is the loaded ROM: the patch would replace it. "
               "Nothing was written; choose another name for the patch.");
    QTest::newRow("a write that cannot finish")
        << QStringLiteral("size limit")
        << QStringLiteral("Exporting the patch failed.\n\nNothing was written to \"%2\": %3.");
}

// A refused export leaves the file at the target as it was, and nothing beside it.
void tst_GameMenu::exportRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    const QString target = olderPatch();
    QVERIFY(!target.isEmpty());
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray old = OlderPatch;

    if (situation == QStringLiteral("not loaded")) {
        m_window = shownWindow();
        QVERIFY(m_window);
    }
    if (situation != QStringLiteral("unchanged"))
        m_window->document()->setPosition(4, {40, 48});
    // Root writes anywhere, but not past the file-size limit: the write then fails with EFBIG.
    struct rlimit limit
    {
    };
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &limit) == 0);
    const bool limited = situation == QStringLiteral("size limit");
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (limited) {
        struct rlimit small = limit;
        small.rlim_cur = 8;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    QStringList said;
    exportTo(2, situation == QStringLiteral("the ROM") ? m_rom : target, said);
    if (limited)
        ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(said.value(said.size() - 1), QString(message)
                                              .replace(QStringLiteral("%1"), m_rom)
                                              .replace(QStringLiteral("%2"), target)
                                              .replace(QStringLiteral("%3"), systemText(EFBIG)));
    QCOMPARE(readFile(target), old);
    QCOMPARE(readFile(m_rom), m_original);
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("roms"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("my game.nes")});
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("old.ips")});
}

QString tst_GameMenu::olderPatch() const
{
    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    const QString path = folder + QStringLiteral("/old.ips");
    return QDir().mkpath(folder) && writeFile(path, OlderPatch) ? path : QString();
}

void tst_GameMenu::exportWriteFaults_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    QTest::newRow("the sync fails") << QStringLiteral("sync") << EIO;
    QTest::newRow("the close fails") << QStringLiteral("close") << EIO;
    QTest::newRow("a write puts part of the patch and fails") << QStringLiteral("write") << ENOSPC;
}

// The patch replaces the old one only once all of it is on the disk: a sync or a close that fails after every
// write went through leaves the old patch, and says why.
void tst_GameMenu::exportWriteFaults()
{
    QFETCH(QString, call);
    QFETCH(int, error);
    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/old.ips");
    const QByteArray old = "an older patch";
    QVERIFY(writeFile(target, old));
    FaultyCalls calls;
    calls.error = error;
    if (call == QStringLiteral("sync"))
        calls.failingSyncs = {1};
    else if (call == QStringLiteral("close"))
        calls.failingCloses = {1};
    else
        calls.failingAfterWriting = {{1, 20}};

    const std::vector<std::uint8_t> patch(300, 0x50);
    QCOMPARE(PatchExporter::write(target, patch, calls).failure,
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(target, systemText(error)));
    QCOMPARE(readFile(target), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("old.ips")});
}

void tst_GameMenu::exportOverAFileWithAnotherName_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Replace") << true;
    QTest::newRow("Cancel") << false;
}

// A patch file that has another name is not split from it without a question, whose default is Cancel; on
// Replace the name holds the new patch and the other name the old one.
void tst_GameMenu::exportOverAFileWithAnotherName()
{
    QFETCH(bool, replace);
    const QString target = olderPatch();
    QVERIFY(!target.isEmpty());
    const QString other = m_dir->filePath(QStringLiteral("same patch.ips"));
    QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()) == 0);
    m_window->document()->setPosition(4, {40, 48});

    QStringList said;
    QString question;
    bool cancelIsTheDefault = false;
    auto dialogs = ModalAnswer::toEach<QFileDialog>([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(target);
        QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    auto boxes = ModalAnswer::toEach<QMessageBox>([&](QMessageBox* box) {
        said << box->text();
        if (box->objectName() == QStringLiteral("replaceQuestion")) {
            question = box->text();
            cancelIsTheDefault = box->defaultButton() == box->button(QMessageBox::Cancel) &&
                                 box->escapeButton() == box->button(QMessageBox::Cancel);
            const auto buttons = box->buttons();
            for (QAbstractButton* button : buttons)
                if (button->text() == (replace ? QStringLiteral("Replace") : QStringLiteral("Cancel")))
                    button->click();
        } else if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click(); // the dialog's own question before replacing a file
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    });
    QApplication::setActiveWindow(m_window.get());
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    QApplication::setActiveWindow(m_window.get());

    QCOMPARE(question,
             QStringLiteral("\"%1\" is not the only name of its file (it has hard links): this file has "
                            "another name that would keep the old content. Only \"%1\" would lead to the "
                            "new one.\n\nReplace it anyway?")
                 .arg(target));
    QVERIFY(cancelIsTheDefault);
    // On Cancel nothing more is said: the user chose to write nothing.
    QCOMPARE(said.constLast(), replace
                                   ? QStringLiteral("IPS patch written to \"%1\". It applies to \"%2\" as it "
                                                    "was loaded.")
                                         .arg(target, m_rom)
                                   : question);
    QCOMPARE(readFile(other), OlderPatch);
    QCOMPARE(readFile(target) == OlderPatch, !replace);
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("old.ips")});
}

void tst_GameMenu::settingsFileWithAnotherName_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Replace") << true;
    QTest::newRow("Cancel") << false;
}

// A settings file kept under a second name as well (a copy of one's dotfiles, say) is asked about; Cancel
// keeps the choice before and says so, for the dialog stays open.
void tst_GameMenu::settingsFileWithAnotherName()
{
    QFETCH(bool, replace);
    const QString before = standIn(QStringLiteral("fceux"));
    QCOMPARE(EmulatorChoice::choose({before, QStringLiteral("%f")}), QString());
    const QByteArray settingsBefore = readFile(EmulatorChoice::settingsFile());
    const QString other = m_dir->filePath(QStringLiteral("dotfiles.conf"));
    QVERIFY(::link(QFile::encodeName(EmulatorChoice::settingsFile()).constData(),
                   QFile::encodeName(other).constData()) == 0);
    QStringList questions;

    const QString said =
        EmulatorChoice::chooseAsTyped(standIn(QStringLiteral("nestopia")), QStringLiteral("%f"),
                                      SystemCalls::real(), [&](const QString& question) {
                                          questions << question;
                                          return replace;
                                      });
    QCOMPARE(questions,
             QStringList{QStringLiteral("\"%1\" is not the only name of its file (it has hard links): "
                                        "this file has another name that would keep the old content. "
                                        "Only \"%1\" would lead to the new one.\n\nReplace it anyway?")
                             .arg(EmulatorChoice::settingsFile())});
    QCOMPARE(said, replace
                       ? QString()
                       : QStringLiteral("The choice could not be kept: Play in Emulator goes on with the one "
                                        "before.\n\n\"%1\" was left as it was.")
                             .arg(EmulatorChoice::settingsFile()));
    QCOMPARE(EmulatorChoice::chosen()->program, replace ? m_bin + QStringLiteral("/nestopia") : before);
    QCOMPARE(readFile(other), settingsBefore);
}

void tst_GameMenu::exportRefusesAnotherProgramsChange_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("changed"); // a table byte the editor does not use, by another program
    QTest::newRow("saved since Load") << true << false;
    QTest::newRow("changed since Load") << false << true;
    QTest::newRow("saved, then changed") << true << true;
}

// A Save may have changed the file since Load; nobody else may, not even in the table's bytes the editor
// does not use: the patch would carry their change.
void tst_GameMenu::exportRefusesAnotherProgramsChange()
{
    QFETCH(bool, saved);
    QFETCH(bool, changed);
    m_window->document()->setPosition(4, {40, 48});
    if (saved)
        QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    if (changed) {
        QByteArray now = readFile(m_rom);
        putByte(now, CharacterSelectTable::recordStart(2) + 3, 0x5A);
        QVERIFY(writeFile(m_rom, now));
    }
    const QString target = m_dir->filePath(QStringLiteral("hack.ips"));
    QStringList said;
    exportTo(0, target, said);
    if (changed) {
        QCOMPARE(said,
                 QStringList{QStringLiteral("Exporting the patch failed.\n\n\"%1\" has changed since it "
                                            "was loaded, and not only by a Save: a patch made from it "
                                            "would not fit the file as it was loaded. Load the file "
                                            "again to make a patch against it as it is now.")
                                 .arg(m_rom)});
        QVERIFY(!QFile::exists(target));
    } else {
        QCOMPARE(said, QStringList{QStringLiteral("IPS patch written to \"%1\". It applies to \"%2\" as it "
                                                  "was loaded.")
                                       .arg(target, m_rom)});
        QVERIFY(QFile::exists(target));
    }
}

QString tst_GameMenu::exportTo(int type, const QString& path, QStringList& said)
{
    QString chosen;
    auto dialogs = ModalAnswer::toEach<QFileDialog>([&](QFileDialog* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(type);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(path);
        chosen = path;
        // From the event loop: the question before replacing a file runs a loop of its own.
        QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    auto boxes = answerEveryBox(said);
    QApplication::setActiveWindow(m_window.get());
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    QApplication::setActiveWindow(m_window.get());
    return chosen;
}

// A sparse file of a terabyte loads at once, as any other; Play and Export, which need the whole file,
// refuse it with the reason instead of reading it into memory.
void tst_GameMenu::hugeFileLoadsButIsNotTakenWhole()
{
    const QString huge = m_dir->filePath(QStringLiteral("roms/huge.nes"));
    QVERIFY(writeFile(huge, m_original));
    {
        QFile file(huge);
        if (!file.resize(qint64(1) << 40))
            QSKIP("this file system cannot hold a sparse file of a terabyte");
    }
    QVERIFY(m_window->openFile(huge));
    QCOMPARE(m_window->romPath(), huge);
    standIn(QStringLiteral("fceux"));
    m_window->document()->setPosition(4, {40, 48});

    const QString reason =
        QStringLiteral("\"%1\" is 1099511627776 bytes long: only a ROM image of at most 16777216 bytes is "
                       "taken whole, for a patch or a copy to play.")
            .arg(huge);
    const Message played = play();
    QVERIFY(played.shown);
    QCOMPARE(played.text, QStringLiteral("Playing failed.\n\n") + reason);
    QCOMPARE(runs(), QStringList());
    QCOMPARE(playFolders(), QStringList());

    QStringList said;
    QCOMPARE(exportTo(0, m_dir->filePath(QStringLiteral("huge.ips")), said), QString());
    QCOMPARE(said, QStringList{QStringLiteral("Exporting the patch failed.\n\n") + reason});
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("huge.ips"))));
}

void tst_GameMenu::exportAtTheSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("type"); // in the dialog: 0 IPS, 1 BPS
    QTest::newRow("IPS of a file of exactly 16 MiB") << qint64(16777216) << 0;
    QTest::newRow("BPS of a file of exactly 16 MiB") << qint64(16777216) << 1;
    QTest::newRow("a file one byte over 16 MiB") << qint64(16777217) << 0;
}

// The game's image followed by zeros up to the size: a file of exactly 16 MiB is still taken whole for a
// patch, and one byte more is refused with the reason, before any dialog.
void tst_GameMenu::exportAtTheSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(int, type);
    const QByteArray asLoaded = m_original + QByteArray(qsizetype(size) - m_original.size(), '\0');
    const QString big = m_dir->filePath(QStringLiteral("roms/big.nes"));
    QVERIFY(writeFile(big, asLoaded));
    QVERIFY(m_window->openFile(big));
    // The cursor of character 1: bytes 237772 and 237773 (0x3A0CC) go from 28 38 to 30 30.
    m_window->document()->setPosition(4, {48, 48});
    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    QVERIFY(QDir().mkpath(folder));

    QStringList said;
    const QString answered = exportTo(type, folder + QStringLiteral("/big"), said);
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (size > 16777216) {
        QCOMPARE(answered, QString());
        QCOMPARE(said, QStringList{QStringLiteral("Exporting the patch failed.\n\n\"%1\" is 16777217 bytes "
                                                  "long: only a ROM image of at most 16777216 bytes is taken "
                                                  "whole, for a patch or a copy to play.")
                                       .arg(big)});
        QCOMPARE(left, QStringList());
        QCOMPARE(readFile(big), asLoaded);
        return;
    }
    const QString name = type == 0 ? QStringLiteral("big.ips") : QStringLiteral("big.bps");
    QCOMPARE(said,
             QStringList{QStringLiteral("%1 patch written to \"%2\". It applies to \"%3\" as it was loaded.")
                             .arg(type == 0 ? QStringLiteral("IPS") : QStringLiteral("BPS"),
                                  folder + u'/' + name, big)});
    QCOMPARE(left, QStringList{name});
    QByteArray expected;
    if (type == 0) {
        // One record: offset 03 A0 CC, length 00 02, the two bytes.
        expected = QByteArray("PATCH\x03\xA0\xCC\x00\x02\x30\x30"
                              "EOF",
                              15);
    } else {
        // Both lengths 2^24: 00 7F 7E 86; no metadata (80); 237772 bytes from the source (action 951084:
        // 2C 05 B9), two of the patch's own (85 30 30), the other 16539442 from the source (action 66157764:
        // 44 78 44 9E); then the CRC-32s of the file as loaded, of the result and of the patch so far.
        expected = QByteArray(
            "BPS1\x00\x7F\x7E\x86\x00\x7F\x7E\x86\x80\x2C\x05\xB9\x85\x30\x30\x44\x78\x44\x9E", 23);
        QByteArray result = asLoaded;
        putByte(result, 237772, 0x30);
        putByte(result, 237773, 0x30);
        appendLittleEndian(expected, crcOf(asLoaded));
        appendLittleEndian(expected, crcOf(result));
        appendLittleEndian(expected, crcOf(expected));
    }
    QCOMPARE(readFile(folder + u'/' + name).toHex(' '), expected.toHex(' '));
    QCOMPARE(readFile(big), asLoaded);
}

void tst_GameMenu::exportOfARomUnreadableSinceLoad_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("error");
    QTest::newRow("its permissions taken away") << QStringLiteral("permissions") << EACCES;
    QTest::newRow("removed") << QStringLiteral("removed") << ENOENT;
}

// The ROM loaded fine but cannot be read by the time of the export: the export says why, whatever it knew of
// the file from the load, and the file at the chosen name stays as it was.
void tst_GameMenu::exportOfARomUnreadableSinceLoad()
{
    QFETCH(QString, change);
    QFETCH(int, error);
    const QString target = olderPatch();
    QVERIFY(!target.isEmpty());
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray old = OlderPatch;
    m_window->document()->setPosition(4, {40, 48});
    const auto searchable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (change == QStringLiteral("permissions")) {
        // The folders searchable by anyone, so that only the file's own permissions stop the read.
        QVERIFY(QFile::setPermissions(m_dir->path(), searchable));
        QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("roms")), searchable));
        QVERIFY(QFile::setPermissions(folder, searchable));
        QVERIFY(QFile::setPermissions(m_rom, QFileDevice::Permissions()));
    } else {
        QVERIFY(QFile::remove(m_rom));
    }

    QStringList said;
    {
        std::optional<FileAccessAsNobody> nobody;
        if (change == QStringLiteral("permissions")) {
            nobody.emplace();
            if (!nobody->isValid())
                QSKIP("the file accesses cannot be made as another user's");
        }
        QCOMPARE(exportTo(0, target, said), target);
    }
    QCOMPARE(said.value(said.size() - 1),
             QStringLiteral("Exporting the patch failed.\n\nCannot open \"%1\": %2.")
                 .arg(m_rom, systemText(error)));
    QCOMPARE(readFile(target), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("old.ips")});
    if (change == QStringLiteral("permissions")) {
        QVERIFY(QFile::setPermissions(m_rom, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readFile(m_rom), m_original);
    }
}

// A name given in the editor reaches the emulator's copy and the patch, byte for byte; the names not
// given stay the file's.
void tst_GameMenu::playAndExportCarryTheGivenNames()
{
    standIn(QStringLiteral("fceux"));
    const NameBytes given = {0x9C, 0x8E, 0x95, 0xFF};
    m_window->document()->rename(2, given);
    QByteArray expected = m_original;
    for (int i = 0; i < 4; ++i)
        putByte(expected, CharacterSelectTable::recordStart(2) + 2 + i, given[std::size_t(i)]);

    const Message seen = play();
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QTRY_COMPARE(runs().size(), 1);
    QCOMPARE(readFile(m_log + u'/' + runs().constFirst() + QStringLiteral(".copy")), expected);
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());

    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    QVERIFY(QDir().mkpath(folder));
    QStringList said;
    exportTo(0, folder + QStringLiteral("/names.ips"), said);
    const QByteArray patch = readFile(folder + QStringLiteral("/names.ips"));
    // The three bytes that differ from the file's blanks, as one record at the name.
    const qint64 at = CharacterSelectTable::recordStart(2) + 2;
    const QByteArray record = QByteArray("PATCH") +
                              QByteArray::fromHex(QByteArray::number(at, 16).rightJustified(6, '0')) +
                              QByteArray::fromHex("0003") + QByteArray::fromHex("9C8E95") + QByteArray("EOF");
    QCOMPARE(patch.toHex(' '), record.toHex(' '));
    QCOMPARE(readFile(m_rom), m_original);
}

// A name given and saved, then taken back: Play's copy and Export's patch are what the editor shows, the
// name as loaded, whatever the file holds since that Save.
void tst_GameMenu::playAndExportAfterASaveTakenBack()
{
    standIn(QStringLiteral("fceux"));
    m_window->document()->rename(2, {0x9C, 0x8E, 0x95, 0xFF});
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QVERIFY(readFile(m_rom) != m_original);
    m_window->document()->undoStack()->undo();

    const Message seen = play();
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QTRY_COMPARE(runs().size(), 1);
    QCOMPARE(readFile(m_log + u'/' + runs().constFirst() + QStringLiteral(".copy")), m_original);
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());

    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    QVERIFY(QDir().mkpath(folder));
    QStringList said;
    exportTo(0, folder + QStringLiteral("/none.ips"), said);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.constFirst().contains(QStringLiteral("as it was loaded: a patch would change nothing")),
             qPrintable(said.constFirst()));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/none.ips")));
}

// The colours set go into the copy played and the patch exported, at the places the ROM's code reads them
// (moved from the US game's), and nowhere else.
void tst_GameMenu::playAndExportCarryTheColours()
{
    standIn(QStringLiteral("fceux"));
    synthetic::Rom coloured = synthetic::makeSyntheticRom();
    synthetic::plantMovedColours(coloured);
    m_original =
        QByteArray(reinterpret_cast<const char*>(coloured.bytes.data()), qsizetype(coloured.bytes.size()));
    m_rom = writeFixture(*m_dir, QStringLiteral("roms/coloured.nes"), m_original);
    QVERIFY(!load(*m_window, m_rom).shown);
    m_window->document()->setColour(ColourSlot::spriteColour(2, 3), 0x05);
    m_window->document()->choosePalette(0, 1); // here and in battle, together
    QByteArray expected = m_original;
    putByte(expected, qint64(synthetic::moved::BattlePalettes), 1);
    putByte(expected, qint64(synthetic::moved::ClassPalettes), 1);
    putByte(expected, qint64(synthetic::moved::SpritePalettes) + 11, 0x05);

    const Message seen = play();
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QTRY_COMPARE(runs().size(), 1);
    QCOMPARE(readFile(m_log + u'/' + runs().constFirst() + QStringLiteral(".copy")), expected);
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());

    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    QVERIFY(QDir().mkpath(folder));
    QStringList said;
    exportTo(0, folder + QStringLiteral("/colours.ips"), said);
    auto record = [](qint64 at, const char* bytes) {
        return QByteArray::fromHex(QByteArray::number(at, 16).rightJustified(6, '0')) +
               QByteArray::fromHex("0001") + QByteArray::fromHex(bytes);
    };
    const QByteArray patch = QByteArray("PATCH") + record(qint64(synthetic::moved::BattlePalettes), "01") +
                             record(qint64(synthetic::moved::ClassPalettes), "01") +
                             record(qint64(synthetic::moved::SpritePalettes) + 11, "05") + QByteArray("EOF");
    QCOMPARE(readFile(folder + QStringLiteral("/colours.ips")).toHex(' '), patch.toHex(' '));
    QCOMPARE(readFile(m_rom), m_original);
}

QTEST_MAIN(tst_GameMenu)

#include "tst_gamemenu.moc"
