// The sample ROM the build makes is drawn by the preview: recognised by its anchors, with the project's
// own class names, figures and hand on the screen and nothing the game would do differently.
#include "ClassSprite.h"
#include "LoadedRom.h"
#include "NameAlphabet.h"
#include "NameEncoding.h"
#include "PartyScreenRenderer.h"
#include "PreviewSource.h"
#include "RomColours.h"

#include <QTest>

using namespace corvane;

class tst_SampleRom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawnWithoutWarnings();
    void namesTypedInItsLetters();
    void coloursFoundAndEveryClassDrawn();
};

void tst_SampleRom::drawnWithoutWarnings()
{
    LoadedRom loaded;
    const LayoutResult read = LoadedRom::read(CORVANE_SAMPLE_ROM, loaded);
    QVERIFY2(read, read.error().c_str());
    const PreviewSource source = PreviewSource::fromRom(loaded);
    QVERIFY2(source.drawable(), source.message().c_str());
    QCOMPARE(QString::fromStdString(source.message()),
             QStringLiteral("modified ROM: drawn from its data, layout checks passed"));
    const PreviewFrame frame = PartyScreenRenderer(source.graphics()).render(source.fileTable(), 0);
    QVERIFY2(frame.warnings.empty(), frame.warnings.empty() ? "" : frame.warnings.front().c_str());
    // Each character's title holds tiles other than the box fill; each sprite and the cursor have pixels.
    const std::uint8_t fill = source.graphics().boxTiles[4];
    for (QPoint title : {QPoint(4, 5), QPoint(18, 5), QPoint(4, 17), QPoint(18, 17)})
        QVERIFY(frame.nametable[std::size_t(title.y() * 32 + title.x())] != fill);
    int spritePixels[5] = {};
    for (std::uint8_t s : frame.spriteAt)
        if (s != PreviewFrame::NoSprite)
            ++spritePixels[s < 24 ? s / 6 : 4];
    for (int count : spritePixels)
        QVERIFY(count > 50);
}

// Its name-input screen is read, and the keys of its letters type them.
void tst_SampleRom::namesTypedInItsLetters()
{
    LoadedRom loaded;
    const LayoutResult read = LoadedRom::read(CORVANE_SAMPLE_ROM, loaded);
    QVERIFY2(read, read.error().c_str());
    NameAlphabet alphabet;
    const LayoutResult letters = NameAlphabet::read(loaded.program(), alphabet);
    QVERIFY2(letters, letters.error().c_str());
    const NameEncoding encoding(alphabet);
    const NameEncoding::Edit edit = encoding.type({}, 0, 0, U"Zoe!");
    QCOMPARE(edit.letters.size(), std::size_t(2)); // Z and !
    QCOMPARE(QString::fromStdU32String(edit.notLetters), QStringLiteral("oe"));
    for (char32_t key = U'A'; key <= U'Z'; ++key)
        QVERIFY(encoding.accepts(*NameEncoding::codeOfKey(key)));
    QVERIFY(!alphabet.titleLine().empty());
}

// Its colours are found where its code reads them, in step in both tables, and each of the twelve classes
// has a figure for the colours panel.
void tst_SampleRom::coloursFoundAndEveryClassDrawn()
{
    LoadedRom loaded;
    const LayoutResult read = LoadedRom::read(CORVANE_SAMPLE_ROM, loaded);
    QVERIFY2(read, read.error().c_str());
    RomColours colours;
    const LayoutResult found = RomColours::read(loaded.program(), colours);
    QVERIFY2(found, found.error().c_str());
    for (int c = 0; c < ColourSlot::ClassCount; ++c)
        QCOMPARE(colours.value(ColourSlot::battlePalette(c)), colours.value(ColourSlot::classPalette(c)));
    const PreviewSource source = PreviewSource::fromRom(loaded);
    QVERIFY(source.drawable());
    for (int c = 0; c < ColourSlot::ClassCount; ++c)
        QVERIFY2(ClassSprite::draw(source.graphics(), c, 0).inked, qPrintable(QString::number(c)));
}

QTEST_APPLESS_MAIN(tst_SampleRom)
#include "tst_samplerom.moc"
