/*
 * Feeds small character drawings and a legend to PixelMap and checks which of them isValid()
 * accepts for a stated width and height. Each data row picks a drawing by number from the three
 * arrays, and validity() builds the map from it. A last test turns the good drawing into an
 * indexed image, where a character's place in the legend must become its pixel value.
 */
#include "PixelMap.h"

#include <QTest>

#include <array>

using namespace corvane;

class tst_PixelMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validity_data();
    void validity();
    void entriesFollowTheLegend();
};

namespace {

constexpr std::array<std::string_view, 3> good = {"ab.", ".ba", "aa."};
constexpr std::array<std::string_view, 3> ragged = {"ab.", ".b", "aa."};
constexpr std::array<std::string_view, 3> stray = {"ab.", ".bx", "aa."};

// The same checks stop a broken drawing at compile time.
static_assert(PixelMap(good, "ab.").isValid(3, 3));
static_assert(!PixelMap(stray, "ab.").isValid(3, 3));

} // namespace

void tst_PixelMap::validity_data()
{
    QTest::addColumn<int>("map");
    QTest::addColumn<QByteArray>("legend");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("valid");

    QTest::newRow("good") << 0 << QByteArray("ab.") << 3 << 3 << true;
    QTest::newRow("too narrow for its rows") << 0 << QByteArray("ab.") << 2 << 3 << false;
    QTest::newRow("too wide for its rows") << 0 << QByteArray("ab.") << 4 << 3 << false;
    QTest::newRow("one row too many") << 0 << QByteArray("ab.") << 3 << 2 << false;
    QTest::newRow("one row short") << 0 << QByteArray("ab.") << 3 << 4 << false;
    QTest::newRow("ragged row") << 1 << QByteArray("ab.") << 3 << 3 << false;
    QTest::newRow("character not in legend") << 2 << QByteArray("ab.") << 3 << 3 << false;
    // Here "a" stands at places 0 and 3 of the legend, so its index would be ambiguous.
    QTest::newRow("legend with a character twice") << 0 << QByteArray("ab.a") << 3 << 3 << false;
    QTest::newRow("legend longer than the map needs") << 0 << QByteArray("ab.c") << 3 << 3 << true;
}

void tst_PixelMap::validity()
{
    QFETCH(int, map);
    QFETCH(QByteArray, legend);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, valid);

    // The order matters: the map column of the data rows is an index here, with 0 for good, 1 for
    // ragged and 2 for stray.
    const std::array<std::span<const std::string_view>, 3> maps = {good, ragged, stray};
    const PixelMap pixelMap(maps[std::size_t(map)],
                            std::string_view(legend.constData(), std::size_t(legend.size())));
    QCOMPARE(pixelMap.isValid(width, height), valid);
}

void tst_PixelMap::entriesFollowTheLegend()
{
    const QList<QRgb> colours = {qRgb(10, 20, 30), qRgb(40, 50, 60), PixelMap::Transparent};
    const QImage image = PixelMap(good, "ab.").toImage(colours);

    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.size(), QSize(3, 3));
    QCOMPARE(image.colorTable(), colours);
    // In the legend "a" is 0, "b" is 1 and "." is 2, so the row ".ba" becomes 2, 1, 0. The table
    // is indexed row first, pixelIndex() column first.
    const int expected[3][3] = {{0, 1, 2}, {2, 1, 0}, {0, 0, 2}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(image.pixelIndex(x, y), expected[y][x]);
}

QTEST_MAIN(tst_PixelMap)
#include "tst_pictures_pixelmap.moc"
