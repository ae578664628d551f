// The colours computed from the NTSC model land where the console's colours are documented: the greys
// of hue 0, the blacks of hues E and F, white at the top, and the hues in their order round the circle.
#include "NesPalette.h"

#include <QColor>
#include <QRect>
#include <QTest>

#include <array>
#include <vector>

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
    void exactColours_data();
    void exactColours();
    void shownPixels();
    void shownArea_data();
    void shownArea();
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

// Every colour of the model, worked out in its closed form: the six high phases of hue h (1-12) start at
// phase s = (12 - h) mod 12, so the wave's I and Q sums are -(H - L) sin(s pi / 6) / (6 sin(pi / 12)) and
// (H - L) cos(s pi / 6) / (6 sin(pi / 12)) and its Y is (H + L) / 2, with H and L the high and low levels
// of the luma scaled from black (0.518) to white (1.962); greys are H (hue 0) or L (hue D), hues E and F
// black. Then turned by 108 degrees and put through the YIQ matrix, each channel rounded to 0-255.
void tst_NesPalette::exactColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("rgb");
    static constexpr quint32 expected[64] = {
        0x666666, 0x002F9E, 0x0B10CA, 0x3D00CA, 0x68009E, 0x810050, 0x810000, 0x681900, 0x3D3800, 0x0B5100,
        0x005E00, 0x005C00, 0x004B50, 0x000000, 0x000000, 0x000000, 0xAEAEAE, 0x0066F9, 0x363DFF, 0x781CFF,
        0xB20AF9, 0xD30D92, 0xD3241C, 0xB24800, 0x787100, 0x369300, 0x00A500, 0x00A21C, 0x008B92, 0x000000,
        0x000000, 0x000000, 0xFFFFFF, 0x4BB6FF, 0x858CFF, 0xC86AFF, 0xFF58FF, 0xFF5BE2, 0xFF736B, 0xFF9803,
        0xC8C100, 0x85E300, 0x4BF503, 0x29F26B, 0x29DBE2, 0x4E4E4E, 0x000000, 0x000000, 0xFFFFFF, 0xB5E1FF,
        0xCDD0FF, 0xE8C2FF, 0xFFBAFF, 0xFFBCF3, 0xFFC5C2, 0xFFD497, 0xE8E57F, 0xCDF47F, 0xB5FB97, 0xA7FAC2,
        0xA7F0F3, 0xB6B6B6, 0x000000, 0x000000,
    };
    for (int index = 0; index < 64; ++index)
        QTest::addRow("$%02X", index) << index << expected[index];
}

void tst_NesPalette::exactColours()
{
    QFETCH(int, index);
    QFETCH(quint32, rgb);
    QCOMPARE(quint32(NesPalette::colours()[std::size_t(index)]), rgb);
}

// What the pictures show: each colour opaque, a palette byte's top two bits ignored as the console ignores
// them, and an unset colour hatched in diagonal stripes two pixels wide of two greys no colour has.
void tst_NesPalette::shownPixels()
{
    const auto shown = [](std::uint8_t value, int x, int y) {
        return quint32(NesPalette::shownColours()[std::size_t(NesPalette::shownIndex(value, x, y))]);
    };
    for (int index = 0; index < 64; ++index) {
        QCOMPARE(shown(std::uint8_t(index), 5, 3), 0xFF000000u | NesPalette::colours()[std::size_t(index)]);
        QCOMPARE(shown(std::uint8_t(index | 0xC0), 0, 0), shown(std::uint8_t(index), 0, 0));
    }
    const quint32 light = shown(NesPalette::Undefined, 0, 0);
    const quint32 dark = shown(NesPalette::Undefined, 2, 0);
    QVERIFY(light != dark);
    for (const quint32 grey : {light, dark}) {
        const QColor c = QColor::fromRgba(grey);
        QVERIFY(c.alpha() == 255 && c.red() == c.green() && c.green() == c.blue());
        for (int index = 0; index < 64; ++index)
            QVERIFY(grey != shown(std::uint8_t(index), 0, 0));
    }
    const char* const stripes[] = {"LLDD", "LDDL", "DDLL", "DLLD"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(shown(NesPalette::Undefined, x, y), stripes[y % 4][x % 4] == 'L' ? light : dark);
}

// A part of a picture converted at a zoom is each value's shown colour, as shownIndex() picks it at the
// value's own place, over the whole square that pixel becomes; nothing outside the part is written.
void tst_NesPalette::shownArea_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("part");
    QTest::newRow("1x, odd start and width") << 1 << QRect(3, 2, 7, 5);
    QTest::newRow("2x, odd start and width") << 2 << QRect(3, 2, 7, 5);
    QTest::newRow("2x, even start and width") << 2 << QRect(4, 1, 8, 6);
    QTest::newRow("2x, one pixel") << 2 << QRect(5, 5, 1, 1);
    QTest::newRow("3x") << 3 << QRect(1, 3, 6, 4);
    QTest::newRow("4x, whole picture") << 4 << QRect(0, 0, 16, 12);
}

void tst_NesPalette::shownArea()
{
    QFETCH(int, zoom);
    QFETCH(QRect, part);
    constexpr int Width = 16, Height = 12;
    // Every colour, undefined ones among them at odd and even places, and bytes with their top bits set.
    std::array<std::uint8_t, Width * Height> values{};
    for (int i = 0; i < Width * Height; ++i)
        values[std::size_t(i)] = i % 5 == 2 ? NesPalette::Undefined : std::uint8_t((i * 37) & 0xFF);
    const long stride = Width * zoom + 3; // not the width: the lines' own stride is kept to
    constexpr std::uint32_t Untouched = 0x12345678;
    std::vector<std::uint32_t> shown(std::size_t(stride * Height * zoom), Untouched);
    NesPalette::showArea(values.data(), Width, shown.data(), stride, part.left(), part.top(), part.right(),
                         part.bottom(), zoom);
    for (int y = 0; y < Height * zoom; ++y)
        for (int x = 0; x < stride; ++x) {
            const int gx = x / zoom, gy = y / zoom;
            const std::uint32_t at = shown[std::size_t(y * stride + x)];
            if (x >= Width * zoom || !part.contains(gx, gy)) {
                QVERIFY2(at == Untouched, qPrintable(QStringLiteral("(%1, %2) written").arg(x).arg(y)));
                continue;
            }
            const std::uint8_t value = values[std::size_t(gy * Width + gx)];
            QCOMPARE(at, NesPalette::shownColours()[std::size_t(NesPalette::shownIndex(value, gx, gy))]);
        }
}

QTEST_APPLESS_MAIN(tst_NesPalette)
#include "tst_nespalette.moc"
