// The game's own frame in the view: made by the frame host from the bytes Load read, following every
// edit without holding one up, checked against the drawn view, and every way the host or its core can
// fail said in one sentence while the editor goes on. A core of the tests' own misbehaves on demand;
// Debian's Nestopia runs the project's own 6502 test ROM.
#include "ColourSlot.h"
#include "EncodedTable.h"
#include "GameFrameHost.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "LoadedGame.h"
#include "LoadedRom.h"
#include "NesPalette.h"
#include "PreviewPicture.h"
#include "ReadLayout.h"
#include "SyntheticNameInput.h"
#include "SyntheticRom.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace corvane;

namespace {

constexpr std::size_t TableOffset = 0x3A0BE;

QRgb nes(int index)
{
    return 0xFF000000u | NesPalette::colours()[std::size_t(index)];
}

// A ROM of the game's shape whose first program byte tells the tests' core what to do; its first class
// code is the colour that core fills the screen with.
std::vector<std::uint8_t> testCoreRom(char mode)
{
    std::vector<std::uint8_t> rom(16 + 16 * 0x4000, 0);
    const std::uint8_t header[] = {'N', 'E', 'S', 0x1A, 16, 0, 0x10, 0};
    std::copy(std::begin(header), std::end(header), rom.begin());
    rom[16] = std::uint8_t(mode);
    for (int character = 0; character < 4; ++character)
        rom[TableOffset + std::size_t(16 * character)] = std::uint8_t(character);
    return rom;
}

// The table a frame that arrived was made of: the first of its places' bytes.
TableBytes tableOf(const QVariant& edited)
{
    const auto bytes = edited.value<std::vector<std::uint8_t>>();
    TableBytes table{};
    if (bytes.size() >= table.size())
        std::copy_n(bytes.begin(), table.size(), table.begin());
    return table;
}

// A view on a document, as the window has one, given the ROM as Load read it.
struct View
{
    std::shared_ptr<const LoadedGame> game;
    std::unique_ptr<LayoutDocument> document;
    std::unique_ptr<GamePreview> preview;

    // The preview made before the Load, as the window makes it, so that the core chosen is the one run.
    void make(const QString& program, const QString& core)
    {
        document = std::make_unique<LayoutDocument>(sampleLayout());
        preview = std::make_unique<GamePreview>(*document, nullptr);
        preview->setFrameHost(program, core);
        preview->resize(600, 600);
        preview->show();
    }
    bool load(const QString& path)
    {
        LoadedRom rom;
        if (!LoadedRom::read(path.toStdString(), rom))
            return false;
        game = LoadedGame::make(std::move(rom));
        document->load(game, layoutFromTable(game->table(), sampleLayout()));
        return true;
    }
    bool open(const QString& path, const QString& program, const QString& core)
    {
        make(program, core);
        return load(path);
    }
    TableBytes table() const { return EncodedTable::encode(document->layout()).placedInto(game->table()); }
    QString status() const { return preview->frameStatusLabel()->text(); }
    QRgb shownAt(int x, int y) const { return preview->screenImage().pixel(x, y); }
};

} // namespace

class tst_GameFrame : public QObject
{
    Q_OBJECT

private:
    QString fixture(const std::vector<std::uint8_t>& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("rom%1.nes").arg(++m_fixtures));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(bytes.data()),
                                                           qint64(bytes.size())) != qint64(bytes.size()))
            qFatal("cannot write the fixture");
        return path;
    }
    QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    int m_fixtures = 0;

private Q_SLOTS:
    // A ROM the drawn view refuses shows the game's frame, without being asked, and it follows the edits.
    void refusedRomShowsTheGamesFrame()
    {
        const QString path = fixture(testCoreRom('P'));
        View view;
        QVERIFY(view.open(path, QStringLiteral(CORVANE_FRAME_HOST), QStringLiteral(CORVANE_TEST_CORE)));
        QVERIFY(!view.preview->hasPicture());
        QTRY_VERIFY(!view.preview->gamePixels().empty());
        QVERIFY(view.preview->gameFrameShown());
        QVERIFY(view.preview->picture()->isVisible());
        QCOMPARE(view.shownAt(100, 100), nes(0));
        QVERIFY(view.status().contains(QStringLiteral("cannot follow")));
        QCOMPARE(view.preview->describePixel(100, 100), QStringLiteral("Colour $00 in the game's own frame"));
        view.document->chooseClass(0, CharacterClass::RedMage);
        QTRY_COMPARE(view.shownAt(100, 100), nes(3));
        // Nothing of the host reaches the file.
        QCOMPARE(contents(path),
                 QByteArray(reinterpret_cast<const char*>(testCoreRom('P').data()), 16 + 16 * 0x4000));
    }

    // Edits faster than frames skip the frames between: only one is made at a time, and the last edit's
    // frame always arrives.
    void aDragSkipsFramesAndTheLastArrives()
    {
        View view;
        QVERIFY(view.open(fixture(testCoreRom('P')), QStringLiteral(CORVANE_FRAME_HOST),
                          QStringLiteral(CORVANE_TEST_CORE)));
        QTRY_VERIFY(!view.preview->gamePixels().empty());
        QSignalSpy arrived(view.preview->frameHost(), &GameFrameHost::frameArrived);
        // Fifty steps with no event between them, as a drag faster than the host.
        for (int x = 10; x < 60; ++x)
            view.document->setPosition(0, {float(x), 50.0f});
        view.document->chooseClass(0, CharacterClass::WhiteMage);
        QTRY_VERIFY(!arrived.isEmpty() && tableOf(arrived.last().at(0)) == view.table());
        QVERIFY(arrived.size() <= 2);
        QCOMPARE(view.shownAt(0, 0), nes(4));
    }

    // A frame being made when another ROM is loaded is never shown: the first to arrive is the new ROM's.
    void aFrameOfTheRomBeforeIsNotShown()
    {
        View view;
        QVERIFY(view.open(fixture(testCoreRom('P')), QStringLiteral(CORVANE_FRAME_HOST),
                          QStringLiteral(CORVANE_TEST_CORE)));
        QTRY_VERIFY(!view.preview->gamePixels().empty());
        QSignalSpy arrived(view.preview->frameHost(), &GameFrameHost::frameArrived);
        view.document->chooseClass(0, CharacterClass::Thief);
        QVERIFY(view.preview->frameHost()->isRunning());
        std::vector<std::uint8_t> other = testCoreRom('P');
        other[TableOffset + 1] = 0x77; // a byte of the table the layout keeps as the file has it
        other[0x100] = 1;              // and one outside it: another game
        QVERIFY(view.load(fixture(other)));
        QTRY_VERIFY(!arrived.isEmpty());
        QCOMPARE(tableOf(arrived.first().at(0))[1], std::uint8_t(0x77));
        // The new ROM's layout with it: its first class code is 0.
        QTRY_COMPARE(view.shownAt(0, 0), nes(0));
    }

    // Every way the host or its core fails is one sentence in the view; a host that ends or hangs is
    // started again once, and a second time it is left alone. The editor goes on throughout.
    void faults_data()
    {
        QTest::addColumn<char>("mode");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("core");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("stops");
        const QString host = QStringLiteral(CORVANE_FRAME_HOST);
        const QString core = QStringLiteral(CORVANE_TEST_CORE);
        QTest::newRow("no core installed") << 'P' << host << "/usr/lib/nowhere/nestopia_libretro.so"
                                           << "install Debian's package libretro-nestopia" << true;
        QTest::newRow("chosen core gone")
            << 'P' << host << m_dir.filePath(QStringLiteral("gone.so")) << "is not there" << true;
        QTest::newRow("no host program")
            << 'P' << "/nonexistent/corvane-frame-host" << core << "cannot be started" << true;
        QTest::newRow("no picture") << 'N' << host << core << "gave no picture" << true;
        QTest::newRow("crash at every frame") << 'c' << host << core << "ended by signal 6" << true;
        QTest::newRow("hang at every frame")
            << 'h' << host << core << "did not answer within 0.5 seconds" << true;
        QTest::newRow("hang while booting")
            << 'H' << host << core << "did not answer within 1 seconds" << true;
    }
    void faults()
    {
        QFETCH(char, mode);
        QFETCH(QString, program);
        QFETCH(QString, core);
        QFETCH(QString, sentence);
        QFETCH(bool, stops);
        const QString path = fixture(testCoreRom(mode));
        View view;
        view.make(program, core);
        view.preview->frameHost()->setBounds(1000, 500);
        QSignalSpy failed(view.preview->frameHost(), &GameFrameHost::failed);
        QVERIFY(view.load(path));
        QTRY_VERIFY_WITH_TIMEOUT(view.preview->frameHost()->stopped() == stops && !failed.isEmpty(), 20000);
        QVERIFY2(view.status().contains(sentence), qPrintable(view.status()));
        QVERIFY(view.preview->frameStatusLabel()->isVisible());
        QVERIFY(!view.preview->frameHost()->isRunning());
        // A host that failed by ending or hanging was given its one second chance first.
        if (mode == 'c' || mode == 'h' || mode == 'H')
            QVERIFY(failed.first().at(0).toString().endsWith(QStringLiteral("It is started again.")));
        // Edits go on, and start nothing more.
        view.document->setPosition(0, {30.0f, 40.0f});
        QCOMPARE(view.document->position(0), (CanvasPosition{30.0f, 40.0f}));
        QVERIFY(!view.preview->frameHost()->isRunning());
        QCOMPARE(contents(path).size(), qsizetype(16 + 16 * 0x4000));
    }

    // A host killed from outside is noticed, said, and started again for the next edit.
    void hostKilledFromOutside()
    {
        View view;
        QVERIFY(view.open(fixture(testCoreRom('P')), QStringLiteral(CORVANE_FRAME_HOST),
                          QStringLiteral(CORVANE_TEST_CORE)));
        QTRY_VERIFY(!view.preview->gamePixels().empty());
        const qint64 pid = view.preview->frameHost()->processId();
        QVERIFY(pid > 0);
        QSignalSpy failed(view.preview->frameHost(), &GameFrameHost::failed);
        ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY(!failed.isEmpty());
        QVERIFY(failed.first().at(0).toString().contains(QStringLiteral("ended by signal 9")));
        view.document->chooseClass(0, CharacterClass::BlackMage);
        QTRY_COMPARE(view.shownAt(5, 5), nes(5));
        QVERIFY(view.preview->frameHost()->processId() != pid);
        QVERIFY(!view.status().contains(QStringLiteral("signal")));
    }

    // On a ROM the drawn view draws, the switch shows one picture or the other; the check names what
    // differs, and on the game's frame nothing is picked where the two pictures differ.
    void switchAndCheckOnADrawnRom()
    {
        synthetic::Rom rom = synthetic::makeSyntheticRomWithNameInput();
        synthetic::plantMovedColours(rom); // colours that can be set
        View view;
        QVERIFY(view.open(fixture(rom.bytes), QStringLiteral(CORVANE_FRAME_HOST),
                          QStringLiteral(CORVANE_TEST_CORE)));
        QVERIFY(view.preview->hasPicture());
        // Not asked for, the host is not started.
        QTest::qWait(50);
        QVERIFY(!view.preview->frameHost()->isRunning());
        const QImage drawn = view.preview->screenImage();
        auto* toggle = view.preview->findChild<QCheckBox*>(QStringLiteral("previewGameFrame"));
        QVERIFY(toggle && toggle->isEnabled());
        toggle->setChecked(true);
        QTRY_VERIFY(view.preview->gameFrameShown());
        QTRY_VERIFY(view.preview->comparison().has_value());
        // The tests' core fills the screen with the first class code's colour: nothing agrees but that.
        const int colour = view.game->table()[0] & 0x3F;
        QCOMPARE(view.shownAt(0, 0), nes(colour));
        QVERIFY(!view.preview->comparison()->agrees());
        QVERIFY(view.status().startsWith(QStringLiteral("The game draws character 1's ")));
        QVERIFY(
            view.status().endsWith(QStringLiteral(": its code differs from what the drawn view follows.")));
        // A colour set is given to the core too, with the table: its place's bytes follow the table's.
        QVERIFY(view.document->colours().editable());
        QSignalSpy arrived(view.preview->frameHost(), &GameFrameHost::frameArrived);
        view.document->setColour(ColourSlot::boxFill(), 0x2C);
        QTRY_VERIFY(!arrived.isEmpty());
        const auto edited = arrived.last().at(0).value<std::vector<std::uint8_t>>();
        QVERIFY(edited.size() > 64);
        QCOMPARE(tableOf(arrived.last().at(0)), view.table());
        QVERIFY(std::find(edited.begin() + 64, edited.end(), std::uint8_t(0x2C)) != edited.end());
        QTRY_VERIFY(view.preview->comparison().has_value());
        QSignalSpy grabbed(view.preview.get(), &GamePreview::objectGrabbed);
        const auto area = view.preview->frame().objectArea(8); // box of character 1
        QVERIFY(area);
        const QPoint on((area->left + area->right) / 2 * 2, (area->top + area->bottom) / 2 * 2);
        QTest::mouseClick(view.preview->picture(), Qt::LeftButton, {}, on);
        QVERIFY(grabbed.isEmpty());
        QVERIFY(view.preview->describePixel(on.x() / 2, on.y() / 2)
                    .endsWith(QStringLiteral("the drawn view differs here")));
        const QImage game = view.preview->screenImage();
        toggle->setChecked(false);
        QVERIFY(!view.preview->gameFrameShown());
        // The drawn picture again, with the colour set in it (the backdrop between the boxes as before).
        QVERIFY(view.preview->screenImage() != game);
        QCOMPARE(view.preview->screenImage().pixel(128, 120), drawn.pixel(128, 120));
        QTest::mouseClick(view.preview->picture(), Qt::LeftButton, {}, on);
        QCOMPARE(grabbed.size(), 1);
    }

    // Nestopia on the test ROM: the frame shows the moved sprite where the table puts it, a line lower.
    void nestopiaFollowsAnEdit()
    {
        if (!QFile::exists(QStringLiteral(CORVANE_NES_CORE)))
            QSKIP("needs Debian's libretro-nestopia");
        const QString path = QStringLiteral(CORVANE_TEST_ROM_DIR "/party-screen.nes");
        if (!QFile::exists(path))
            QSKIP("needs the test ROM, which cc65 assembles");
        View view;
        QVERIFY(view.open(path, QStringLiteral(CORVANE_FRAME_HOST), QStringLiteral(CORVANE_NES_CORE)));
        QTRY_VERIFY_WITH_TIMEOUT(!view.preview->gamePixels().empty(), 20000);
        QCOMPARE(view.shownAt(40, 73), nes(0x36));
        QCOMPARE(view.shownAt(16, 16), nes(0x21));
        view.document->setPosition(0, {100.0f, 100.0f});
        QTRY_COMPARE(view.shownAt(100, 101), nes(0x36));
        QCOMPARE(view.shownAt(40, 73), nes(0x0F));
    }
};

QTEST_MAIN(tst_GameFrame)
#include "tst_gameframe.moc"
