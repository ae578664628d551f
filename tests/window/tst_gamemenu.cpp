// The Game menu through the window: Play with a stand-in emulator that records what it was given, Choose
// Emulator and its setting, Export Patch through the save dialog.
#include "SystemText.h"
#include "WindowTestSupport.h"

#include "EmulatorChoice.h"
#include "EmulatorDialog.h"
#include "PatchExport.h"
#include "PlaySession.h"
#include "Player.h"
#include "WriteLayout.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>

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
    void chosenEmulator_data();
    void chosenEmulator();
    void chooseEmulatorCancelledWritesNothing();
    void exportPatch_data();
    void exportPatch();
    void exportRefusals_data();
    void exportRefusals();
    void hugeFileLoadsButIsNotTakenWhole();
    void playAndExportCarryTheGivenNames();

private:
    QString standIn(const QString& name);
    // The ids of the stand-in runs that have recorded their arguments.
    QStringList runs() const;
    QStringList argumentsOf(const QString& run) const;
    QStringList playFolders() const;
    Message play();
    // Export Patch with Ctrl+E: the file type `type` and `path` chosen in the dialog, every question answered
    // Yes, every message's text added to `said`. Gives the path typed, or empty text when no dialog came.
    QString exportTo(int type, const QString& path, QStringList& said);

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

    QVERIFY(QFile::remove(m_log + QStringLiteral("/hold")));
    QTRY_VERIFY(m_window->player()->sessions().isEmpty());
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
    const Message seen = play();
    QVERIFY(seen.shown);
    QCOMPARE(seen.text,
             QString(message).replace(QStringLiteral("%1"), m_rom).replace(QStringLiteral("%2"), program));
    QVERIFY(m_window->player()->sessions().isEmpty());
    QCOMPARE(runs(), QStringList());
    QCOMPARE(playFolders(), QStringList());
    QCOMPARE(readFile(m_rom), m_original);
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

void tst_GameMenu::chooseEmulatorCancelledWritesNothing()
{
    auto answer = ModalAnswer::to<EmulatorDialog>([](EmulatorDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("program"))->setText(QStringLiteral("nestopia"));
        dialog->reject();
    });
    m_window->chooseEmulator();
    QVERIFY(answer->answered());
    QVERIFY(!QFileInfo::exists(QFileInfo(EmulatorChoice::settingsFile()).absolutePath()));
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
    QVERIFY(PatchExport::make(rom, image.fingerprint(), m_window->screenLayout(), PatchExport::Format(format),
                              expected));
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
    const QString folder = m_dir->filePath(QStringLiteral("patches"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/old.ips");
    const QByteArray old = "an older patch";
    QVERIFY(writeFile(target, old));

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
    auto boxes = ModalAnswer::toEach<QMessageBox>([&](QMessageBox* box) {
        said << box->text();
        // The question before replacing a file is answered Yes; a message is closed.
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->button(QMessageBox::Ok)->click();
    });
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

QTEST_MAIN(tst_GameMenu)

#include "tst_gamemenu.moc"
