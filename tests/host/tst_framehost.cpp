// The frame host over its pipe: what it answers to input that breaks the protocol, to cores that fail
// (a core of the tests' own that misbehaves on demand), and the frames Debian's Nestopia makes of the
// project's own test ROM, worked out by hand from its table.
#include "HostSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

using namespace corvane;
using support::HostSession;

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

constexpr std::size_t TableOffset = 0x3A0BE;
using Kind = FrameMessage::Kind;

// A ROM of the game's shape for the tests' own core, whose first program byte says what that core does.
std::vector<std::uint8_t> testCoreRom(char mode)
{
    std::vector<std::uint8_t> rom(16 + 16 * 0x4000, 0);
    const std::uint8_t header[] = {'N', 'E', 'S', 0x1A, 16, 0, 0x10, 0};
    std::copy(std::begin(header), std::end(header), rom.begin());
    rom[16] = std::uint8_t(mode);
    return rom;
}

std::vector<std::uint8_t> readRom(const char* name)
{
    QFile file(QStringLiteral(CORVANE_TEST_ROM_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> tableOf(const std::vector<std::uint8_t>& rom)
{
    return std::vector<std::uint8_t>(rom.begin() + TableOffset, rom.begin() + TableOffset + 64);
}

// The picture of a Picture answer, one colour index a pixel.
std::vector<std::uint8_t> pixelsOf(const FrameMessage& answer)
{
    FieldReader fields(answer.body);
    fields.number();
    if (fields.shortNumber() != 256 || fields.shortNumber() != 240)
        return {};
    const auto rest = fields.rest();
    return std::vector<std::uint8_t>(rest.begin(), rest.end());
}

bool haveNestopia()
{
    return QFile::exists(QStringLiteral(CORVANE_NES_CORE));
}

// Colours of the test ROM: backdrop, box, sprite.
constexpr std::uint8_t Backdrop = 0x0F, Box = 0x21, Sprite = 0x36;

struct Edit
{
    int byte;
    std::uint8_t value;
};
struct Expect
{
    int x, y;
    std::uint8_t colour;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Edit>)
Q_DECLARE_METATYPE(std::vector<Expect>)

class tst_FrameHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Input that breaks the protocol is refused with a reason; a stream whose framing is lost ends the
    // host, anything else leaves it answering.
    void badInput_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("bytes");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("because");
        QTest::addColumn<bool>("goesOn");
        const auto message = [](Kind kind, std::vector<std::uint8_t> body) {
            return FrameMessage{kind, std::move(body)}.encoded();
        };
        QTest::newRow("a length past the bound") << std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F} << true
                                                 << "which no message can be" << false;
        QTest::newRow("a length of 0") << std::vector<std::uint8_t>{0, 0, 0, 0} << true << "0 bytes" << false;
        QTest::newRow("a message cut short by the end")
            << std::vector<std::uint8_t>{0x10, 0, 0, 0, 0x01, 'a'} << false << "" << false;
        QTest::newRow("an unknown kind") << message(Kind(0x7E), {}) << true << "kind $7E" << true;
        QTest::newRow("an answer's kind") << message(Kind::Picture, {}) << true << "kind $82" << true;
        QTest::newRow("a Start without its path")
            << message(Kind::Start, {}) << true << "core's path" << true;
        QTest::newRow("a path longer than its message")
            << message(Kind::Start, {0xE8, 0x03, 0, 0, 'a', 'b'}) << true << "core's path" << true;
        QTest::newRow("a Load before Start")
            << HostSession::load(testCoreRom('P')).encoded() << true << "before the core was started" << true;
        QTest::newRow("a Frame before Load")
            << HostSession::frame(1, tableOf(testCoreRom('P'))).encoded() << true << "before a ROM" << true;
    }
    void badInput()
    {
        QFETCH(std::vector<std::uint8_t>, bytes);
        QFETCH(bool, answered);
        QFETCH(QString, because);
        QFETCH(bool, goesOn);
        HostSession host;
        host.sendRaw(bytes);
        if (answered) {
            const auto answer = host.answer();
            QVERIFY(answer);
            QCOMPARE(answer->kind, Kind::Refused);
            QVERIFY2(QString::fromStdString(HostSession::text(*answer)).contains(because),
                     HostSession::text(*answer).c_str());
        }
        if (!goesOn) {
            QCOMPARE(host.close(), 2);
            return;
        }
        host.send(HostSession::start(QStringLiteral(CORVANE_TEST_CORE)));
        const auto started = host.answer();
        QVERIFY(started);
        QCOMPARE(started->kind, Kind::Ready);
        QCOMPARE(host.close(), 0);
    }

    // The edited bytes of a Load must lie in the ROM, and a Frame must bring as many as the Load said.
    void badSizes()
    {
        HostSession host;
        host.send(HostSession::start(QStringLiteral(CORVANE_TEST_CORE)));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        const std::vector<std::uint8_t> rom = testCoreRom('P');
        using Places = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
        const std::uint32_t end = std::uint32_t(rom.size());
        for (const Places& places :
             {Places{{end - 10, 64}}, Places{{0, 0}}, Places{{0xFFFFFFFFu, 64}}, Places{{0, 0x100000}},
              Places{}, Places{{0x3A0BE, 64}, {end - 1, 2}}, Places{{0x3A0BE, 64}, {0x100, 0x3FC1}}}) {
            host.send(HostSession::load(rom, places));
            const auto answer = host.answer();
            QVERIFY(answer);
            QCOMPARE(answer->kind, Kind::Refused);
        }
        // A count of places larger than the message holds.
        FrameMessage many{Kind::Load, {}};
        many.addNumber(1000).addNumber(0x3A0BE).addNumber(64);
        host.send(many);
        QCOMPARE(host.answer()->kind, Kind::Refused);
        host.send(HostSession::load(rom));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        host.send(HostSession::frame(7, std::vector<std::uint8_t>(63, 0)));
        const auto answer = host.answer();
        QVERIFY(answer);
        QCOMPARE(answer->kind, Kind::Refused);
        QVERIFY(
            QString::fromStdString(HostSession::text(*answer)).contains(QStringLiteral("63 edited bytes")));
        QCOMPARE(host.close(), 0);
    }

    // A core that cannot be used, or fails, is one sentence; one that crashes ends the host alone, and
    // one that hangs leaves it without an answer.
    void coreFaults_data()
    {
        QTest::addColumn<QString>("core");
        QTest::addColumn<char>("mode");
        QTest::addColumn<QString>("because"); // empty: no answer at all
        QTest::addColumn<bool>("crashes");
        const QString test = QStringLiteral(CORVANE_TEST_CORE);
        QTest::newRow("no such core") << "/nonexistent/nes_core.so" << '\0' << "cannot be opened" << false;
        QTest::newRow("not a library")
            << QFINDTESTDATA("rom/party-screen.s") << '\0' << "cannot be opened" << false;
        QTest::newRow("a library but no core") << "libm.so.6" << '\0' << "is not a libretro core" << false;
        QTest::newRow("ROM refused") << test << 'L' << "refused the ROM" << false;
        QTest::newRow("no picture") << test << 'N' << "gave no picture" << false;
        QTest::newRow("picture cut to 224 lines")
            << test << 'S' << "not all of the console's 256 x 240" << false;
        QTest::newRow("crash while booting") << test << 'C' << "" << true;
        QTest::newRow("crash at a frame") << test << 'c' << "" << true;
        QTest::newRow("hang while booting") << test << 'H' << "" << false;
        QTest::newRow("hang at a frame") << test << 'h' << "" << false;
    }
    void coreFaults()
    {
        QFETCH(QString, core);
        QFETCH(char, mode);
        QFETCH(QString, because);
        QFETCH(bool, crashes);
        HostSession host;
        host.send(HostSession::start(core));
        std::optional<FrameMessage> answer = host.answer();
        QVERIFY(answer);
        if (mode != '\0') {
            QCOMPARE(answer->kind, Kind::Ready);
            host.send(HostSession::load(testCoreRom(mode)));
            // The faults at a frame come after a boot that went well.
            if (mode == 'c' || mode == 'h') {
                answer = host.answer();
                QVERIFY(answer);
                QCOMPARE(answer->kind, Kind::Ready);
                host.send(HostSession::frame(3, tableOf(testCoreRom(mode))));
            }
            answer = host.answer(because.isEmpty() ? 3000 : 30000);
        }
        if (!because.isEmpty()) {
            QVERIFY(answer);
            QCOMPARE(answer->kind, Kind::Failed);
            QVERIFY2(QString::fromStdString(HostSession::text(*answer)).contains(because),
                     HostSession::text(*answer).c_str());
            QCOMPARE(host.close(), 0);
            return;
        }
        QVERIFY(!answer);
        if (crashes) {
            QVERIFY(host.process().state() == QProcess::NotRunning || host.process().waitForFinished(30000));
            QCOMPARE(host.process().exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(host.process().state(), QProcess::Running);
        }
    }

    // The core's palette and database are made for its start in a folder of the host's own under TMPDIR,
    // and gone once the game is loaded; a folder that cannot be made is said.
    void temporaryFolder()
    {
        QTemporaryDir tmp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tmp.path());
        {
            HostSession host(environment);
            host.send(HostSession::start(QStringLiteral(CORVANE_TEST_CORE)));
            QCOMPARE(host.answer()->kind, Kind::Ready);
            host.send(HostSession::load(testCoreRom('P')));
            QCOMPARE(host.answer()->kind, Kind::Ready);
            QVERIFY(QDir(tmp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
            QCOMPARE(host.close(), 0);
        }
        environment.insert(QStringLiteral("TMPDIR"), tmp.filePath(QStringLiteral("missing")));
        HostSession host(environment);
        host.send(HostSession::start(QStringLiteral(CORVANE_TEST_CORE)));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        host.send(HostSession::load(testCoreRom('P')));
        const auto answer = host.answer();
        QVERIFY(answer);
        QCOMPARE(answer->kind, Kind::Failed);
        QVERIFY2(QString::fromStdString(HostSession::text(*answer))
                     .contains(QStringLiteral("cannot make its folder")),
                 HostSession::text(*answer).c_str());
        QCOMPARE(host.close(), 0);
    }

    // The tests' own core keeps the table in its RAM with the patches it was given: each frame follows
    // its own table, in the order asked, with its number; a core that takes no read patches is given the
    // edited ROM instead, on the state kept.
    void framesFollowTheirTables_data()
    {
        QTest::addColumn<char>("mode");
        QTest::newRow("read patches") << 'P';
        QTest::newRow("a core without read patches") << 'X';
    }
    void framesFollowTheirTables()
    {
        QFETCH(char, mode);
        HostSession host;
        host.send(HostSession::start(QStringLiteral(CORVANE_TEST_CORE)));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        const std::vector<std::uint8_t> rom = testCoreRom(mode);
        host.send(HostSession::load(rom));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        std::vector<std::uint8_t> table = tableOf(rom);
        for (const std::uint8_t colour : {0x11, 0x15, 0x00, 0x3F}) {
            table[0] = colour;
            host.send(HostSession::frame(colour + 100u, table));
            const auto answer = host.answer();
            QVERIFY(answer);
            QCOMPARE(answer->kind, Kind::Picture);
            QCOMPARE(FieldReader(answer->body).number().value_or(0), colour + 100u);
            const std::vector<std::uint8_t> pixels = pixelsOf(*answer);
            QCOMPARE(pixels.size(), std::size_t(256 * 240));
            QVERIFY(std::all_of(pixels.begin(), pixels.end(), [&](std::uint8_t p) { return p == colour; }));
        }
        QCOMPARE(host.close(), 0);
    }

    // The test ROM in Nestopia: boxes where the table's box places are, sprites a line below its sprite
    // places, and nothing else than the backdrop.
    void testRomFrame_data()
    {
        QTest::addColumn<std::vector<Edit>>("edits");
        QTest::addColumn<std::vector<Expect>>("expected");
        QTest::newRow("as the table has it")
            << std::vector<Edit>{}
            << std::vector<Expect>{{16, 16, Box},      {31, 31, Box},       {15, 16, Backdrop},
                                   {32, 31, Backdrop}, {144, 128, Box},     {40, 73, Sprite},
                                   {47, 80, Sprite},   {40, 72, Backdrop},  {168, 185, Sprite},
                                   {175, 192, Sprite}, {176, 192, Backdrop}};
        QTest::newRow("sprite of character 1 moved to (100, 100)")
            << std::vector<Edit>{{10, 100}, {11, 100}}
            << std::vector<Expect>{{100, 101, Sprite},
                                   {107, 108, Sprite},
                                   {100, 100, Backdrop},
                                   {40, 73, Backdrop},
                                   {168, 73, Sprite}};
        QTest::newRow("box of character 4 moved to cell (10, 20)")
            << std::vector<Edit>{{48 + 12, 10}, {48 + 13, 20}}
            << std::vector<Expect>{
                   {80, 160, Box}, {95, 175, Box}, {96, 160, Backdrop}, {144, 128, Backdrop}, {16, 128, Box}};
        QTest::newRow("a sprite at the screen's right edge")
            << std::vector<Edit>{{16 + 10, 252}} << std::vector<Expect>{{252, 73, Sprite}, {255, 80, Sprite}};
    }
    void testRomFrame()
    {
        QFETCH(std::vector<Edit>, edits);
        QFETCH(std::vector<Expect>, expected);
        if (!haveNestopia())
            QSKIP("needs Debian's libretro-nestopia");
        const std::vector<std::uint8_t> rom = readRom("party-screen.nes");
        if (rom.empty())
            QSKIP("needs the test ROM, which cc65 assembles");
        HostSession host;
        host.send(HostSession::start(QStringLiteral(CORVANE_NES_CORE)));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        host.send(HostSession::load(rom));
        const auto loaded = host.answer();
        QVERIFY(loaded);
        QCOMPARE(loaded->kind, Kind::Ready);
        std::vector<std::uint8_t> table = tableOf(rom);
        for (const Edit& e : edits)
            table[std::size_t(e.byte)] = e.value;
        host.send(HostSession::frame(1, table));
        const auto answer = host.answer();
        QVERIFY(answer);
        QCOMPARE(answer->kind, Kind::Picture);
        const std::vector<std::uint8_t> pixels = pixelsOf(*answer);
        QCOMPARE(pixels.size(), std::size_t(256 * 240));
        for (const Expect& e : expected)
            QVERIFY2(pixels[std::size_t(e.y * 256 + e.x)] == e.colour,
                     qPrintable(QStringLiteral("(%1, %2) is $%3")
                                    .arg(e.x)
                                    .arg(e.y)
                                    .arg(pixels[std::size_t(e.y * 256 + e.x)], 2, 16)));
        std::map<std::uint8_t, int> counts;
        for (const std::uint8_t p : pixels)
            ++counts[p];
        // Four boxes of 2 x 2 cells, four sprites of 8 x 8, the rest backdrop.
        QCOMPARE(counts[Box], 4 * 256);
        QCOMPARE(counts[Sprite] + counts[Box] + counts[Backdrop], 256 * 240);
        QCOMPARE(host.close(), 0);
    }

    // The frame of an edit made with read patches on the kept state is the frame of the edited ROM run
    // from power-on; and a ROM that differs outside the table gets a boot of its own, never the state kept
    // for another.
    void stateBelongsToItsRom()
    {
        if (!haveNestopia())
            QSKIP("needs Debian's libretro-nestopia");
        const std::vector<std::uint8_t> rom = readRom("party-screen.nes");
        if (rom.empty())
            QSKIP("needs the test ROM, which cc65 assembles");
        std::vector<std::uint8_t> edited = tableOf(rom);
        edited[10] = 120;    // sprite of character 1
        edited[32 + 12] = 9; // box of character 3

        HostSession host;
        host.send(HostSession::start(QStringLiteral(CORVANE_NES_CORE)));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        const auto frameOf = [&](const std::vector<std::uint8_t>& loaded,
                                 const std::vector<std::uint8_t>& table) {
            host.send(HostSession::load(loaded));
            const auto ready = host.answer();
            if (!ready || ready->kind != Kind::Ready) {
                qWarning("Load: %s", ready ? HostSession::text(*ready).c_str() : "no answer");
                return std::vector<std::uint8_t>{};
            }
            host.send(HostSession::frame(1, table));
            const auto answer = host.answer();
            return answer && answer->kind == Kind::Picture ? pixelsOf(*answer) : std::vector<std::uint8_t>{};
        };
        const std::vector<std::uint8_t> patched = frameOf(rom, edited);
        QVERIFY(!patched.empty());

        std::vector<std::uint8_t> editedRom = rom;
        std::copy(edited.begin(), edited.end(), editedRom.begin() + TableOffset);
        HostSession fresh;
        fresh.send(HostSession::start(QStringLiteral(CORVANE_NES_CORE)));
        QCOMPARE(fresh.answer()->kind, Kind::Ready);
        fresh.send(HostSession::load(editedRom));
        QCOMPARE(fresh.answer()->kind, Kind::Ready);
        fresh.send(HostSession::frame(1, edited));
        const auto poweredOn = fresh.answer();
        QVERIFY(poweredOn);
        QCOMPARE(pixelsOf(*poweredOn), patched);

        // The same host given the edited ROM (as after a Save) keeps its state and gives the same frame.
        QCOMPARE(frameOf(editedRom, edited), patched);

        // Another program (the box's colour changed in the code's palette): another boot, other colours.
        std::vector<std::uint8_t> recoloured = rom;
        const std::uint8_t palette[] = {Backdrop, Box, 0x16, 0x3A, Backdrop, Box};
        const auto at = std::search(recoloured.begin() + 0x3C010, recoloured.end(), std::begin(palette),
                                    std::end(palette));
        QVERIFY(at != recoloured.end());
        at[1] = 0x1A;
        const std::vector<std::uint8_t> other = frameOf(recoloured, edited);
        QCOMPARE(other.size(), patched.size());
        QCOMPARE(std::count(other.begin(), other.end(), Box), 0);
        QCOMPARE(std::count(other.begin(), other.end(), std::uint8_t(0x1A)), 4 * 256);
        QCOMPARE(host.close(), 0);
    }

    // Every place the editing writes is given to the core, not the table alone: the box colour in the
    // test ROM's palette, which its code reads from the bank kept at $C000.
    void aSecondPlaceIsFollowed()
    {
        if (!haveNestopia())
            QSKIP("needs Debian's libretro-nestopia");
        const std::vector<std::uint8_t> rom = readRom("party-screen.nes");
        if (rom.empty())
            QSKIP("needs the test ROM, which cc65 assembles");
        const std::uint8_t palette[] = {Backdrop, Box, 0x16, 0x3A, Backdrop, Box};
        const auto at = std::search(rom.begin() + 0x3C010, rom.end(), std::begin(palette), std::end(palette));
        QVERIFY(at != rom.end());
        const auto colours = std::uint32_t(at - rom.begin());
        HostSession host;
        host.send(HostSession::start(QStringLiteral(CORVANE_NES_CORE)));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        host.send(HostSession::load(rom, {{0x3A0BE, 64}, {colours, 4}}));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        std::vector<std::uint8_t> edited = tableOf(rom);
        edited.insert(edited.end(), at, at + 4);
        for (const std::uint8_t colour : {std::uint8_t(0x1A), Box}) {
            edited[64 + 1] = colour;
            host.send(HostSession::frame(1, edited));
            const auto answer = host.answer();
            QVERIFY(answer);
            QCOMPARE(answer->kind, Kind::Picture);
            const std::vector<std::uint8_t> pixels = pixelsOf(*answer);
            QCOMPARE(std::count(pixels.begin(), pixels.end(), colour), 4 * 256);
        }
        QCOMPARE(host.close(), 0);
    }

    // An intro longer than the game's, which lets the first A go by, is pressed through again until the
    // screen opens; its frames are those of the same screen behind the game's timing.
    void longerIntroIsPressedThrough()
    {
        if (!haveNestopia())
            QSKIP("needs Debian's libretro-nestopia");
        const std::vector<std::uint8_t> slow = readRom("slow-intro.nes");
        const std::vector<std::uint8_t> rom = readRom("party-screen.nes");
        if (slow.empty() || rom.empty())
            QSKIP("needs the test ROMs, which cc65 assembles");
        std::vector<std::uint8_t> table = tableOf(rom);
        table[10] = 99;
        std::vector<std::vector<std::uint8_t>> frames;
        for (const auto* bytes : {&rom, &slow}) {
            HostSession host;
            host.send(HostSession::start(QStringLiteral(CORVANE_NES_CORE)));
            QCOMPARE(host.answer()->kind, Kind::Ready);
            host.send(HostSession::load(*bytes));
            const auto loaded = host.answer();
            QVERIFY(loaded);
            QCOMPARE(loaded->kind, Kind::Ready);
            const int frameCount =
                QString::fromStdString(HostSession::text(*loaded)).section(u' ', 5, 5).toInt();
            QVERIFY2(bytes == &rom ? frameCount < 30 : frameCount > 150, HostSession::text(*loaded).c_str());
            host.send(HostSession::frame(1, table));
            const auto answer = host.answer();
            QVERIFY(answer);
            QCOMPARE(answer->kind, Kind::Picture);
            frames.push_back(pixelsOf(*answer));
            QCOMPARE(host.close(), 0);
        }
        QCOMPARE(frames[1], frames[0]);
        QCOMPARE(frames[1][std::size_t(74 * 256 + 99)], Sprite);
    }

    // A ROM whose CPU jams, or that loops without drawing, never reaches the screen: said in one sentence
    // within the bound of game time.
    void gameNeverReachesTheScreen_data()
    {
        QTest::addColumn<QString>("rom");
        QTest::newRow("jam") << "jam.nes";
        QTest::newRow("endless loop") << "loop.nes";
    }
    void gameNeverReachesTheScreen()
    {
        QFETCH(QString, rom);
        if (!haveNestopia())
            QSKIP("needs Debian's libretro-nestopia");
        const std::vector<std::uint8_t> bytes = readRom(qPrintable(rom));
        if (bytes.empty())
            QSKIP("needs the test ROMs, which cc65 assembles");
        HostSession host;
        host.send(HostSession::start(QStringLiteral(CORVANE_NES_CORE)));
        QCOMPARE(host.answer()->kind, Kind::Ready);
        host.send(HostSession::load(bytes));
        const auto answer = host.answer();
        QVERIFY(answer);
        QCOMPARE(answer->kind, Kind::Failed);
        QVERIFY(QString::fromStdString(HostSession::text(*answer))
                    .contains(QStringLiteral("the game did not reach the party screen")));
        host.send(HostSession::frame(1, tableOf(bytes)));
        QCOMPARE(host.answer()->kind, Kind::Refused);
        QCOMPARE(host.close(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_FrameHost)
#include "tst_framehost.moc"
