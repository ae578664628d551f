// The colours computed from the NTSC model land where the console's colours are documented: the greys
// of hue 0, the blacks of hues E and F, white at the top, and the hues in their order round the circle.
#include "NesPalette.h"

#include <QColor>
#include <QTest>

using namespace corvane;

namespace {

QColor colour(int index)
{
    return QColor::fromRgb(NesPalette::colours()[std::size_t(index)]);
}

} // namespace

class tst_NesPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void greysAndBlacks();
    void hues_data();
    void hues();
};

void tst_NesPalette::greysAndBlacks()
{
    for (int luma = 0; luma < 4; ++luma) {
        const QColor grey = colour(luma << 4);
        QVERIFY(grey.red() == grey.green() && grey.green() == grey.blue());
        for (int hue : {0x0E, 0x0F})
            QCOMPARE(colour(luma << 4 | hue), QColor(Qt::black));
    }
    // Hue D is the wave's low level alone: black (or below it) for the two dark lumas, grey above.
    QCOMPARE(colour(0x0D), QColor(Qt::black));
    QCOMPARE(colour(0x1D), QColor(Qt::black));
    QVERIFY(colour(0x2D).red() == colour(0x2D).blue() && colour(0x2D).red() > 0);
    QVERIFY(colour(0x3D).red() > colour(0x2D).red());
    // Each grey lighter than the one below it; $20 and $30 both white.
    QVERIFY(colour(0x00).red() < colour(0x10).red() && colour(0x10).red() < colour(0x20).red());
    QCOMPARE(colour(0x20), QColor(Qt::white));
    QCOMPARE(colour(0x30), QColor(Qt::white));
}

void tst_NesPalette::hues_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("hueFrom"); // degrees, as QColor gives them
    QTest::addColumn<int>("hueTo");
    QTest::newRow("$12 blue") << 0x12 << 210 << 250;
    QTest::newRow("$14 purple") << 0x14 << 270 << 320;
    QTest::newRow("$16 red") << 0x16 << 345 << 375;
    QTest::newRow("$18 olive, between red and green") << 0x18 << 30 << 70;
    QTest::newRow("$1A green") << 0x1A << 90 << 140;
    QTest::newRow("$1C cyan") << 0x1C << 170 << 210;
}

void tst_NesPalette::hues()
{
    QFETCH(int, index);
    QFETCH(int, hueFrom);
    QFETCH(int, hueTo);
    const int hue = colour(index).hue();
    QVERIFY2((hue >= hueFrom && hue <= hueTo) || (hue + 360 >= hueFrom && hue + 360 <= hueTo),
             qPrintable(QString::number(hue)));
}

QTEST_APPLESS_MAIN(tst_NesPalette)
#include "tst_nespalette.moc"
