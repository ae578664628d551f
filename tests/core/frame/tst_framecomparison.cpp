// The game's frame against the drawn view: the drawn frame of a synthetic ROM, and a "game" frame made
// from it with the changes a hack's code would make.
#include "FrameComparison.h"
#include "PartyScreenRenderer.h"
#include "PreviewSource.h"
#include "ScreenObject.h"
#include "SyntheticRom.h"

#include <QTest>

#include <vector>

using namespace corvane;
using namespace synthetic;

namespace {

PreviewFrame draw(const Rom& rom)
{
    const PreviewSource source = PreviewSource::fromBytes(rom.bytes);
    if (!source.drawable())
        qFatal("the synthetic ROM was refused: %s", source.message().c_str());
    return PartyScreenRenderer(source.graphics()).render(source.fileTable(), 0);
}

// The drawn frame's pixels, the hatched ones in some colour of the game's.
std::vector<std::uint8_t> asGame(const PreviewFrame& frame)
{
    std::vector<std::uint8_t> game(frame.pixels.begin(), frame.pixels.end());
    for (std::uint8_t& p : game)
        if (p == PreviewFrame::Undefined)
            p = 0x2D;
    return game;
}

constexpr int object(ObjectGroup group, int character)
{
    return static_cast<int>(group) * 4 + character;
}

} // namespace

class tst_FrameComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameFrameAgrees()
    {
        const PreviewFrame drawn = draw(makeSyntheticRom());
        const FrameComparison same = FrameComparison::of(asGame(drawn), drawn);
        QVERIFY(same.agrees());
        QVERIFY(same.differingObjects().empty());
        QCOMPARE(same.sentence(),
                 std::string("The game's own frame and the drawn view agree outside the hatched areas."));
    }

    // Whatever the game shows where the drawn view hatches, the two agree: a box run into the colour table
    // makes the screen use palettes the game leaves unset.
    void hatchedPixelsAreNotCompared()
    {
        Rom rom = makeSyntheticRom();
        rom[TableOffset + 3 * 16 + 13] = 27; // the fourth box down to tile row 27
        const PreviewFrame drawn = draw(rom);
        std::vector<std::uint8_t> game = asGame(drawn);
        int hatched = 0;
        for (std::size_t i = 0; i < game.size(); ++i)
            if (drawn.pixels[i] == PreviewFrame::Undefined) {
                game[i] = std::uint8_t(i % 64);
                ++hatched;
            }
        QVERIFY(hatched > 0);
        QVERIFY(FrameComparison::of(game, drawn).agrees());
    }

    // A pixel of an object's the game shows otherwise names the object: drawn elsewhere where the game
    // shows the backdrop there, otherwise where it shows another colour; one of the backdrop names the
    // background.
    void differingPixelNamesItsObject_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("backdropThere");
        QTest::addColumn<QString>("sentence");
        const QString why = QStringLiteral(": its code differs from what the drawn view follows.");
        QTest::newRow("sprite of character 2, backdrop there")
            << object(ObjectGroup::Sprite, 1) << true
            << QStringLiteral("The game draws character 2's sprite elsewhere") + why;
        QTest::newRow("sprite of character 2, another colour")
            << object(ObjectGroup::Sprite, 1) << false
            << QStringLiteral("The game draws character 2's sprite otherwise") + why;
        QTest::newRow("box of character 4, backdrop there")
            << object(ObjectGroup::Box, 3) << true
            << QStringLiteral("The game draws character 4's box elsewhere") + why;
        QTest::newRow("box of character 4, another colour")
            << object(ObjectGroup::Box, 3) << false
            << QStringLiteral("The game draws character 4's box otherwise") + why;
        QTest::newRow("backdrop") << -1 << false
                                  << QStringLiteral("The game draws the background otherwise") + why;
    }
    void differingPixelNamesItsObject()
    {
        QFETCH(int, which);
        QFETCH(bool, backdropThere);
        QFETCH(QString, sentence);
        const PreviewFrame drawn = draw(makeSyntheticRom());
        const std::uint8_t backdrop = drawn.pixel(128, 120);
        std::vector<std::uint8_t> game = asGame(drawn);
        int at = -1;
        for (int y = 0; y < PreviewFrame::Height && at < 0; ++y)
            for (int x = 0; x < PreviewFrame::Width && at < 0; ++x) {
                const std::size_t i = std::size_t(y * PreviewFrame::Width + x);
                const std::uint8_t sprite = drawn.spriteAt[i];
                const int owner = sprite != PreviewFrame::NoSprite ? drawn.spriteOwner[sprite]
                                                                   : drawn.backgroundOwner(x, y);
                // The backdrop's own pixel, or an object's in a colour of its own.
                const std::uint8_t p = drawn.pixels[i];
                const bool candidate =
                    which < 0 ? p == backdrop
                              : p != PreviewFrame::Undefined && p != backdrop && p != (backdrop ^ 0x01);
                if (owner == which && candidate)
                    at = int(i);
            }
        QVERIFY(at >= 0);
        game[std::size_t(at)] = backdropThere ? backdrop : std::uint8_t(backdrop ^ 0x01);
        const FrameComparison c = FrameComparison::of(game, drawn);
        QCOMPARE(c.differingPixels(), 1);
        QCOMPARE(QString::fromStdString(c.sentence()), sentence);
        QVERIFY(!c.pixelAgrees(at % PreviewFrame::Width, at / PreviewFrame::Width));
        QVERIFY(c.pixelAgrees((at + 1) % PreviewFrame::Width, (at + 1) / PreviewFrame::Width));
        if (which >= 0) {
            QCOMPARE(c.differingObjects(), std::vector<int>{which});
            QVERIFY(!c.objectAgrees(which));
            QCOMPARE(c.drawnOtherwise(which), !backdropThere);
        } else {
            QVERIFY(c.backgroundDiffers());
        }
        QVERIFY(c.objectAgrees(object(ObjectGroup::Cursor, 0)));
    }

    // Objects drawn elsewhere and otherwise in one sentence, each character's grouped.
    void elsewhereAndOtherwiseTogether()
    {
        const PreviewFrame drawn = draw(makeSyntheticRom());
        const std::uint8_t backdrop = drawn.pixel(128, 120);
        std::vector<std::uint8_t> game = asGame(drawn);
        for (std::size_t i = 0; i < game.size(); ++i) {
            const std::uint8_t sprite = drawn.spriteAt[i];
            if (sprite == PreviewFrame::NoSprite || drawn.pixels[i] == PreviewFrame::Undefined)
                continue;
            const int owner = drawn.spriteOwner[sprite];
            if (owner == object(ObjectGroup::Sprite, 0) || owner == object(ObjectGroup::Sprite, 2))
                game[i] = backdrop;
            else if (owner == object(ObjectGroup::Sprite, 1))
                game[i] = std::uint8_t((drawn.pixels[i] + 1) & 0x3F);
        }
        QCOMPARE(QString::fromStdString(FrameComparison::of(game, drawn).sentence()),
                 QStringLiteral(
                     "The game draws character 1's sprite and character 3's sprite elsewhere, and "
                     "character 2's sprite otherwise: its code differs from what the drawn view follows."));
    }

    // A game that draws the fourth box two cells lower: where the drawn view has it, it differs, and the
    // sentence names it first among that character's objects.
    void movedBoxIsNamed()
    {
        Rom rom = makeSyntheticRom();
        const PreviewFrame drawn = draw(rom);
        rom[TableOffset + 3 * 16 + 13] = std::uint8_t(rom[TableOffset + 3 * 16 + 13] + 2);
        const PreviewFrame moved = draw(rom);
        const FrameComparison c = FrameComparison::of(asGame(moved), drawn);
        QVERIFY(!c.agrees());
        QVERIFY(!c.objectAgrees(object(ObjectGroup::Box, 3)));
        for (int character = 0; character < 3; ++character)
            QVERIFY(c.objectAgrees(object(ObjectGroup::Box, character)));
        QVERIFY(
            QString::fromStdString(c.sentence()).startsWith(QStringLiteral("The game draws character 4's ")));
        QVERIFY(QString::fromStdString(c.sentence()).contains(QStringLiteral("box")));
        QVERIFY(!c.drawnOtherwise(object(ObjectGroup::Box, 3)));
    }
};

QTEST_APPLESS_MAIN(tst_FrameComparison)
#include "tst_framecomparison.moc"
