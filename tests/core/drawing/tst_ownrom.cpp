// With CORVANE_FF1_ROM naming the tester's own US ROM, checks that every offset of the preview points at
// the data meant: the checksums of the slices (they reveal nothing of the data), the class names, the box
// tiles and the colours. Skipped without the variable; no ROM is ever part of the project.
#include "Crc32.h"
#include "LoadedRom.h"
#include "PartyScreenRenderer.h"
#include "PreviewSource.h"
#include "RomRecognition.h"

#include <QTest>

using namespace corvane;

class tst_OwnRom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sliceChecksums_data();
    void sliceChecksums();
    void recognisedAsTheGame();
    void classNames();
    void boxAndColours();

private:
    LoadedRom m_rom;
};

void tst_OwnRom::initTestCase()
{
    const QByteArray path = qgetenv("CORVANE_FF1_ROM");
    if (path.isEmpty())
        QSKIP("CORVANE_FF1_ROM does not name a ROM of your own");
    const LayoutResult read = LoadedRom::read(path.toStdString(), m_rom);
    QVERIFY2(read, read.error().c_str());
    QCOMPARE(m_rom.program().size(), std::size_t(262160));
}

void tst_OwnRom::sliceChecksums_data()
{
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end"); // one past the last byte
    QTest::addColumn<quint32>("crc");
    QTest::newRow("program banks") << 0x10 << 0x40010 << quint32(0xCEBD2A31);
    QTest::newRow("the table") << 0x3A0BE << 0x3A0FE << quint32(0xB3C7F8E9);
    QTest::newRow("menu graphics") << 0x24810 << 0x25010 << quint32(0xFF97B11E);
    QTest::newRow("class sprites") << 0x25010 << 0x25C10 << quint32(0x39B7D86A);
    QTest::newRow("battle objects") << 0x26C10 << 0x27010 << quint32(0xA391D078);
    QTest::newRow("cursor tiles") << 0x26F10 << 0x26F50 << quint32(0x47E4F672);
    QTest::newRow("orb graphics") << 0x37610 << 0x37810 << quint32(0xDB4F57FB);
    QTest::newRow("backdrop 0") << 0x1C010 << 0x1C130 << quint32(0x7CE33D76);
    QTest::newRow("sprite palettes") << 0x3EBB5 << 0x3EBC5 << quint32(0x08DCF473);
    QTest::newRow("class palettes") << 0x3ECB4 << 0x3ECC0 << quint32(0xD5443FBE);
    QTest::newRow("border palette code") << 0x3EB39 << 0x3EB52 << quint32(0xFAC2E319);
    QTest::newRow("pair tables") << 0x3F060 << 0x3F100 << quint32(0x64E846FF);
    QTest::newRow("class name pointers") << 0x2B8F0 << 0x2B910 << quint32(0x493ECC1A);
    QTest::newRow("class names") << 0x2BF53 << 0x2BF83 << quint32(0x8E906595);
    QTest::newRow("row tables") << 0x3DD04 << 0x3DD44 << quint32(0x92FCB8D0);
}

void tst_OwnRom::sliceChecksums()
{
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(quint32, crc);
    QCOMPARE(crc32(m_rom.program().subspan(std::size_t(begin), std::size_t(end - begin))), crc);
}

void tst_OwnRom::recognisedAsTheGame()
{
    QCOMPARE(RomRecognition::recognise(m_rom.program()).verdict(), RomRecognition::Verdict::Unmodified);
    // The anchors hold as well, for the modified ROMs made from it.
    std::vector<std::uint8_t> modified(m_rom.program().begin(), m_rom.program().end());
    modified[0x100] ^= 1;
    QCOMPARE(RomRecognition::recognise(modified).verdict(), RomRecognition::Verdict::Modified);
}

// The class names through the pointers the preview follows, in the game's letters ($8A A, $A4 a,
// $C0 full stop, $FF blank).
void tst_OwnRom::classNames()
{
    const PreviewSource source = PreviewSource::fromBytes(m_rom.program());
    QVERIFY(source.drawable());
    const RomGraphics& g = source.graphics();
    const QStringList expected = {QStringLiteral("FIGHTER"), QStringLiteral("THIEF  "),
                                  QStringLiteral("Bl.BELT"), QStringLiteral("RedMAGE"),
                                  QStringLiteral("Wh.MAGE"), QStringLiteral("Bl.MAGE")};
    for (int c = 0; c < 6; ++c) {
        const int id = (g.titleItemBase + c) & 0xFF;
        const int table = id < 0x80 ? g.itemPointersLow + 2 * id : g.itemPointersHigh + 2 * (id - 0x80);
        std::size_t at = std::size_t(
            (g.itemBank[std::size_t(table - 0x8000)] | g.itemBank[std::size_t(table - 0x8000 + 1)] << 8) -
            0x8000);
        QString name;
        for (; g.itemBank[at] != 0; ++at) {
            const int b = g.itemBank[at];
            name += b >= 0x8A && b <= 0xA3   ? QChar(u'A' + (b - 0x8A))
                    : b >= 0xA4 && b <= 0xBD ? QChar(u'a' + (b - 0xA4))
                    : b == 0xC0              ? QChar(u'.')
                    : b == 0xFF              ? QChar(u' ')
                                             : QChar(u'?');
        }
        QCOMPARE(name, expected[c]);
    }
}

void tst_OwnRom::boxAndColours()
{
    const PreviewSource source = PreviewSource::fromBytes(m_rom.program());
    const RomGraphics& g = source.graphics();
    const std::array<std::uint8_t, 9> boxTiles = {0xF7, 0xF8, 0xF9, 0xFA, 0xFF, 0xFB, 0xFC, 0xFD, 0xFE};
    QVERIFY(g.boxTiles == boxTiles);
    QCOMPARE(int(g.boxSize), 10);
    // Tile $FF is all colour 2: plane 0 empty, plane 1 full.
    for (int row = 0; row < 8; ++row) {
        QCOMPARE(int(g.chr[std::size_t(0xFF * 16 + row)]), 0x00);
        QCOMPARE(int(g.chr[std::size_t(0xFF * 16 + 8 + row)]), 0xFF);
    }
    QCOMPARE(int(g.palette[0]), 0x0F);
    const PreviewFrame frame = PartyScreenRenderer(g).render(source.fileTable(), 0);
    QCOMPARE(int(frame.pixel(0, 0)), 0x0F);
    QCOMPARE(int(frame.pixel(100, 90)), 0x01); // the first box's fill, beside the sprite
    QVERIFY(frame.warnings.empty());
}

QTEST_APPLESS_MAIN(tst_OwnRom)
#include "tst_ownrom.moc"
