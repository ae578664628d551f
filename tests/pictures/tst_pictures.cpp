/*
 * Checks the pictures that PictureSet hands out: their sizes, palettes, transparency and drawn
 * details, the mapping from object index to picture, and the JPEG file behind the banner. Most
 * tests are data-driven: a row carries a picture's name, picture() turns that name into a
 * reference to the PictureSet image, and the test body scans it pixel by pixel. Tests about how a
 * picture looks on screen first paint it over a solid ground with drawnOver(). References are
 * passed on instead of copies because two tests compare addresses. The banner is kept apart from
 * the indexed pictures, since lossy colours have to be compared with a tolerance.
 */
#include "PictureSet.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QTest>

#include <functional>

using namespace corvane;

using namespace Qt::StringLiterals;

// Qt Test finds the tests through the meta-object, so they have to be private slots under
// Q_OBJECT. A slot ending in _data fills the table for the slot of the same name without that
// ending, and the test body then runs once per row. Renaming one of such a pair without the other
// breaks the link. The class holds no members, so the tests pass nothing to one another through
// it.
class tst_PictureSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeAndPalette_data();
    void sizeAndPalette();
    void everyEntryIsDrawn_data();
    void everyEntryIsDrawn();
    void drawnOverAGround_data();
    void drawnOverAGround();
    void whitePixelsStayWhite_data();
    void whitePixelsStayWhite();
    void spritesAreFourDifferentFigures();
    void boxIsTransparentAtItsTwelveCornerPixelsOnly();
    void boxFrame();
    void boxIconMarginAndCorners();
    void letterCells_data();
    void letterCells();
    void tileLettersAreTheImageLetters_data();
    void tileLettersAreTheImageLetters();
    void objectPictures_data();
    void objectPictures();
    void indexOutsideTheObjectsGivesNoPicture();
    void eachPictureIsBuiltOnce();
    void bannerIsABaselineJpeg();
    void bannerContent_data();
    void bannerContent();
    void bannerLetters();
};

namespace {

// Differs from White in the alpha byte alone: 0x00FFFFFF against 0xFFFFFFFF. Comparisons with
// either constant therefore have to use the full QRgb value, alpha included.
const QRgb Clear = qRgba(255, 255, 255, 0);
const QRgb White = qRgb(0xFF, 0xFF, 0xFF);

// Returns the very object PictureSet returns, which the address comparisons in objectPictures()
// and eachPictureIsBuiltOnce() rely on. The name has to be one of the table's keys; a new picture
// needs an entry here before a data row may mention it.
const QImage& picture(const QString& name)
{
    // Built on the first call and kept from then on. The sprite lambdas spell out their return
    // type because a lambda's deduced type would be a plain QImage: the reference would then point
    // at a temporary copy that is gone by the time the caller reads it.
    static const QHash<QString, std::function<const QImage&()>> pictures = {
        {u"CanvasBackground"_s, PictureSet::CanvasBackground},
        {u"TitleBanner"_s, PictureSet::TitleBanner},
        {u"SpriteImage 0"_s, []() -> const QImage& { return PictureSet::SpriteImage(0); }},
        {u"SpriteImage 1"_s, []() -> const QImage& { return PictureSet::SpriteImage(1); }},
        {u"SpriteImage 2"_s, []() -> const QImage& { return PictureSet::SpriteImage(2); }},
        {u"SpriteImage 3"_s, []() -> const QImage& { return PictureSet::SpriteImage(3); }},
        {u"CursorImage"_s, PictureSet::CursorImage},
        {u"BoxImage"_s, PictureSet::BoxImage},
        {u"BoxIcon"_s, PictureSet::BoxIcon},
        {u"ClassTitleImage"_s, PictureSet::ClassTitleImage},
        {u"ClassTitleTile"_s, PictureSet::ClassTitleTile},
        {u"NameFieldImage"_s, PictureSet::NameFieldImage},
        {u"NameFieldTile"_s, PictureSet::NameFieldTile},
    };
    const auto found = pictures.constFind(name);
    Q_ASSERT(found != pictures.constEnd());
    return (*found)();
}

// Every indexed picture by name, for the tests that go over all of them.
const QStringList indexedPictures = {
    u"CanvasBackground"_s, u"SpriteImage 0"_s,  u"SpriteImage 1"_s,  u"SpriteImage 2"_s,
    u"SpriteImage 3"_s,    u"CursorImage"_s,    u"BoxImage"_s,       u"BoxIcon"_s,
    u"ClassTitleImage"_s,  u"ClassTitleTile"_s, u"NameFieldImage"_s, u"NameFieldTile"_s,
};

bool isClear(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

// Expects an opaque ground. With the painter's default source-over mode, a pixel of alpha 255
// replaces the ground exactly and one of alpha 0 leaves it untouched, so callers may compare the
// result for equality without rounding slack.
QImage drawnOver(const QImage& image, QRgb ground)
{
    QImage out(image.size(), QImage::Format_ARGB32);
    out.fill(ground);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    // Ends painting before the image is handed back, so that no painter is still active on it when
    // it is returned.
    painter.end();
    return out;
}

// Names the failing pixel in test messages; without it a failure inside a scan would not tell
// where it happened.
QString place(int x, int y)
{
    return u"(%1, %2)"_s.arg(x).arg(y);
}

// The colour distance the banner may stray from its description: it is lossily compressed, and the
// description itself is approximate.
int distance(QRgb a, QRgb b)
{
    // The largest difference in a single channel, not a sum, with alpha ignored. For example, (27,
    // 84, 153) against (32, 80, 144) differs by 5, 4 and 9, which gives 9.
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// The palettes are listed in entry order, because the test compares whole colour tables.
// SpriteImage 1 and 2, for instance, share the same four colours and differ in their order.
void tst_PictureSet::sizeAndPalette_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRgb>>("palette");

    const QRgb skin = qRgb(0xFF, 0xBF, 0xB3), red = qRgb(0xDB, 0x2B, 0x00);
    const QRgb olive = qRgb(0x8B, 0x73, 0x00), golden = qRgb(0xF3, 0xBF, 0x3F),
               lightBlue = qRgb(0x3F, 0xBF, 0xFF);
    const QRgb nearWhite = qRgb(0xFC, 0xFC, 0xFC), grey = qRgb(0x74, 0x74, 0x74),
               boxBlue = qRgb(0x24, 0x18, 0x8C);
    const QRgb textBlue = qRgb(0x27, 0x1B, 0x8F);

    auto row = [](const QString& name, QSize size, const QList<QRgb>& palette) {
        QTest::newRow(qPrintable(name)) << name << size << palette;
    };
    row(u"CanvasBackground"_s, {256, 239}, {qRgb(0, 0, 0), White});
    row(u"SpriteImage 0"_s, {16, 24}, {skin, White, red, Clear});
    row(u"SpriteImage 1"_s, {16, 24}, {olive, golden, lightBlue, Clear});
    row(u"SpriteImage 2"_s, {16, 24}, {golden, lightBlue, olive, Clear});
    // One row shorter than the other three sprites, which is why spritesAreFourDifferentFigures()
    // crops to 23 rows before comparing.
    row(u"SpriteImage 3"_s, {16, 23}, {skin, White, red, Clear});
    row(u"CursorImage"_s, {16, 16}, {qRgb(0xBC, 0xBC, 0xBC), White, qRgb(0x75, 0x75, 0x75), Clear});
    row(u"BoxImage"_s, {78, 76}, {nearWhite, grey, boxBlue, Clear});
    row(u"BoxIcon"_s, {24, 25}, {nearWhite, boxBlue, grey, Clear});
    row(u"ClassTitleImage"_s, {56, 8}, {White, textBlue});
    row(u"ClassTitleTile"_s, {56, 8}, {White, Clear});
    row(u"NameFieldImage"_s, {32, 8}, {White, textBlue});
    row(u"NameFieldTile"_s, {32, 8}, {White, Clear});
}

// Entry by entry: the order matters as much as the colours, and the one transparent entry is white
// with alpha 0 while every other entry is fully opaque.
void tst_PictureSet::sizeAndPalette()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, palette);

    const QImage& image = picture(name);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.colorTable(), palette);
    // An Indexed8 pixel is a byte that can hold up to 255, while these tables have two or four
    // entries. An index beyond the table has no colour, and the other tests look colours up by
    // index.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(image.pixelIndex(x, y) < palette.size(), qPrintable(place(x, y)));
}

void tst_PictureSet::everyEntryIsDrawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("unused");
    // An empty list of unused entries means that the whole palette has to appear in the picture.
    for (const QString& name : indexedPictures) {
        // The canvas background is plain black; its white entry only fills up the palette.
        const QList<int> unused = name == u"CanvasBackground"_s ? QList<int>{1} : QList<int>{};
        QTest::newRow(qPrintable(name)) << name << unused;
    }
}

// Each figure is in three colours plus its transparent surroundings, each box in all three of its
// colours, each text in white on its ground: a drawing that leaves an entry out has lost a part.
void tst_PictureSet::everyEntryIsDrawn()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, unused);

    const QImage& image = picture(name);
    // One counter per palette entry, indexed directly by the pixel value, so this relies on the
    // index range that sizeAndPalette() checks.
    QList<int> counts(image.colorCount(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixelIndex(x, y)];
    // Works in both directions: an entry listed as unused must have a count of exactly zero, so a
    // single white pixel in the canvas background fails here just as a missing colour does
    // elsewhere.
    for (int entry = 0; entry < counts.size(); ++entry) {
        if (unused.contains(entry))
            QVERIFY2(counts[entry] == 0, qPrintable(u"entry %1 is drawn"_s.arg(entry)));
        else
            QVERIFY2(counts[entry] > 0, qPrintable(u"entry %1 is never drawn"_s.arg(entry)));
    }
}

void tst_PictureSet::drawnOverAGround_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("ground");
    // Two grounds, because one alone can hide a mistake. On black, an opaque black pixel of the
    // canvas background looks the same as a hole showing the ground; on blue the two differ.
    for (const QString& name : indexedPictures) {
        QTest::addRow("%s on blue", qPrintable(name)) << name << qRgb(0x00, 0x00, 0xFF);
        QTest::addRow("%s on black", qPrintable(name)) << name << qRgb(0x00, 0x00, 0x00);
    }
}

// What a palette tile or the canvas shows: the ground through the transparent entry and nowhere else,
// every other pixel exactly in its entry's colour.
void tst_PictureSet::drawnOverAGround()
{
    QFETCH(QString, name);
    QFETCH(QRgb, ground);

    const QImage& image = picture(name);
    const QImage shown = drawnOver(image, ground);
    const QList<QRgb> palette = image.colorTable();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb entry = palette[image.pixelIndex(x, y)];
            // Decides by the alpha of the pixel's palette entry, not by its colour, so an opaque
            // white entry is expected to stay white even where the transparent entry is white too.
            const QRgb expected = qAlpha(entry) == 0 ? ground : entry;
            QVERIFY2(shown.pixel(x, y) == expected, qPrintable(place(x, y)));
        }
}

void tst_PictureSet::whitePixelsStayWhite_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("ground");
    // Just the pictures whose palette holds both White and Clear. Sprites 1 and 2 have no white
    // entry, and the boxes use 0xFC in each channel, which is not White.
    for (const QString& name : {u"SpriteImage 0"_s, u"SpriteImage 3"_s, u"CursorImage"_s, u"ClassTitleTile"_s,
                                u"NameFieldTile"_s}) {
        QTest::addRow("%s on blue", qPrintable(name)) << name << qRgb(0x00, 0x00, 0xFF);
        QTest::addRow("%s on black", qPrintable(name)) << name << qRgb(0x00, 0x00, 0x00);
    }
}

// These pictures have an opaque white entry next to their transparent white one: the highlights, the
// hand, the letters. Whoever keys transparency on the colour instead of the entry loses them.
void tst_PictureSet::whitePixelsStayWhite()
{
    QFETCH(QString, name);
    QFETCH(QRgb, ground);

    const QImage& image = picture(name);
    const QImage shown = drawnOver(image, ground);
    int whites = 0;
    int clears = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == White) {
                ++whites;
                QVERIFY2(shown.pixel(x, y) == White, qPrintable(place(x, y)));
            } else if (image.pixel(x, y) == Clear) {
                ++clears;
                QVERIFY2(shown.pixel(x, y) == ground, qPrintable(place(x, y)));
            }
        }
    // Without these two counts the test would pass for a picture that contains no white or no
    // transparent pixels at all, having checked nothing.
    QVERIFY(whites > 0);
    QVERIFY(clears > 0);
}

void tst_PictureSet::spritesAreFourDifferentFigures()
{
    QList<QImage> shown;
    // Compares the sprites as painted, in ARGB32, so that the palette order plays no part.
    for (int k = 0; k < 4; ++k) {
        const QImage& sprite = PictureSet::SpriteImage(k);
        // Each figure stands free on its transparent ground.
        const int right = sprite.width() - 1, bottom = sprite.height() - 1;
        QVERIFY(isClear(sprite, 0, 0) && isClear(sprite, right, 0));
        QVERIFY(isClear(sprite, 0, bottom) && isClear(sprite, right, bottom));
        // Cuts all four to the size of the smallest, 16 x 23. Images of different sizes compare as
        // unequal, so without the crop sprite 3 would differ from the rest by its height alone.
        shown.append(drawnOver(sprite, qRgb(0, 0, 0)).copy(0, 0, 16, 23));
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            QVERIFY2(shown[a] != shown[b], qPrintable(u"sprites %1 and %2"_s.arg(a).arg(b)));
}

void tst_PictureSet::boxIsTransparentAtItsTwelveCornerPixelsOnly()
{
    const QImage& box = PictureSet::BoxImage();
    QList<QPoint> clear;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (isClear(box, x, y))
                clear.append(QPoint(x, y));
    // Listed row by row and left to right, the order in which the scan above collects them,
    // because comparing lists is sensitive to order. Each corner loses three pixels: at the top
    // left (0, 0), (1, 0) and (0, 1).
    const QList<QPoint> corners = {{0, 0},  {1, 0},   {76, 0}, {77, 0}, {0, 1},   {77, 1},
                                   {0, 74}, {77, 74}, {0, 75}, {1, 75}, {76, 75}, {77, 75}};
    QCOMPARE(clear, corners);
}

// Along every edge, away from the corners: four frame pixels of grey with exactly one near-white among
// them, then the dark-blue field, which fills the whole inside.
void tst_PictureSet::boxFrame()
{
    const QImage& box = PictureSet::BoxImage();
    const QRgb nearWhite = qRgb(0xFC, 0xFC, 0xFC), grey = qRgb(0x74, 0x74, 0x74),
               blue = qRgb(0x24, 0x18, 0x8C);
    const int w = box.width(), h = box.height();

    // From an edge pixel inwards, as (edge x, edge y, step x, step y).
    QList<std::array<int, 4>> rays;
    // Starts five pixels in from the ends, past the rounded corners and the frame of the adjoining
    // side. For the 78 x 76 box that gives columns 5 to 72 and, below, rows 5 to 70.
    for (int x = 5; x < w - 5; ++x) {
        rays.append({x, 0, 0, 1});
        rays.append({x, h - 1, 0, -1});
    }
    for (int y = 5; y < h - 5; ++y) {
        rays.append({0, y, 1, 0});
        rays.append({w - 1, y, -1, 0});
    }
    for (const auto& [x, y, dx, dy] : rays) {
        // Counts the near-white pixels among the four. Their depth is left open: the light line
        // may lie at any of the four positions, as long as there is exactly one.
        int lines = 0;
        for (int i = 0; i < 4; ++i) {
            const QRgb c = box.pixel(x + i * dx, y + i * dy);
            QVERIFY2(c == grey || c == nearWhite, qPrintable(place(x + i * dx, y + i * dy)));
            lines += c == nearWhite;
        }
        QVERIFY2(lines == 1, qPrintable(place(x, y)));
        // Step 4 is the fifth pixel, the first one inside the frame. Seen from the top edge at x =
        // 5, the frame is rows 0 to 3 and this looks at (5, 4).
        QVERIFY2(box.pixel(x + 4 * dx, y + 4 * dy) == blue, qPrintable(place(x + 4 * dx, y + 4 * dy)));
    }
    // Covers the field from five pixels in on all sides. The 5 x 5 squares at the corners are
    // outside both this loop and the rays.
    for (int y = 5; y < h - 5; ++y)
        for (int x = 5; x < w - 5; ++x)
            QVERIFY2(box.pixel(x, y) == blue, qPrintable(place(x, y)));
}

void tst_PictureSet::boxIconMarginAndCorners()
{
    const QImage& icon = PictureSet::BoxIcon();
    const int w = icon.width(), h = icon.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool margin = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // Inside the margin, a 22 x 23 box whose corners alone are cut round.
            const int fromSide = std::min(x - 1, w - 2 - x), fromEnd = std::min(y - 1, h - 2 - y);
            // A 2 x 2 block at each corner of the inner box. Margin pixels can satisfy this as
            // well, since their distance is -1, so the margin has to be tested first.
            const bool corner = fromSide < 2 && fromEnd < 2;
            if (margin)
                QVERIFY2(isClear(icon, x, y), qPrintable(place(x, y)));
            else if (!corner)
                QVERIFY2(!isClear(icon, x, y), qPrintable(place(x, y)));
        }
    // Of each corner block only the outermost pixel is required to be clear; the other three may
    // be either way.
    for (const QPoint& p : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)})
        QVERIFY2(isClear(icon, p.x(), p.y()), qPrintable(place(p.x(), p.y())));
    // Samples the middle of the left side, (1, 12), for the grey frame and the centre, (12, 12),
    // for the blue field.
    QCOMPARE(icon.pixel(1, h / 2), qRgb(0x74, 0x74, 0x74));
    QCOMPARE(icon.pixel(w / 2, h / 2), qRgb(0x24, 0x18, 0x8C));
}

void tst_PictureSet::letterCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opaqueGround");
    QTest::newRow("ClassTitleImage") << u"ClassTitleImage"_s << true;
    QTest::newRow("ClassTitleTile") << u"ClassTitleTile"_s << false;
    QTest::newRow("NameFieldImage") << u"NameFieldImage"_s << true;
    QTest::newRow("NameFieldTile") << u"NameFieldTile"_s << false;
}

// One letter per 8 x 8 cell, white, with the top row of every cell empty and every letter standing on
// the bottom row; the text is 7 pixels high. The canvas versions hide everything beneath them.
void tst_PictureSet::letterCells()
{
    QFETCH(QString, name);
    QFETCH(bool, opaqueGround);

    const QImage& image = picture(name);
    QCOMPARE(image.height(), 8);
    // Makes the division into cells below exact: 56 pixels give seven cells and 32 give four.
    QCOMPARE(image.width() % 8, 0);
    // Starts one past the last row, so the first letter pixel found lowers it. It spans all the
    // cells, because a single letter may be shorter than the full text height.
    int top = 8;
    for (int cell = 0; cell < image.width() / 8; ++cell) {
        int letterPixels = 0;
        bool onBaseline = false;
        for (int y = 0; y < 8; ++y)
            for (int x = cell * 8; x < cell * 8 + 8; ++x) {
                // Covers both kinds in one comparison: on an opaque ground no pixel may be clear,
                // and on a tile the clear pixels are exactly those that are not white.
                QCOMPARE(isClear(image, x, y), !opaqueGround && image.pixel(x, y) != White);
                if (image.pixel(x, y) != White)
                    continue;
                QVERIFY2(y > 0, qPrintable(u"cell %1 has a letter pixel in its top row"_s.arg(cell)));
                ++letterPixels;
                onBaseline = onBaseline || y == 7;
                top = std::min(top, y);
            }
        QVERIFY2(letterPixels > 0, qPrintable(u"cell %1 is empty"_s.arg(cell)));
        QVERIFY2(onBaseline, qPrintable(u"cell %1 does not reach the bottom row"_s.arg(cell)));
    }
    // The topmost letter pixel has to be in row 1. As every cell has been seen to reach row 7, the
    // text is 7 rows high.
    QCOMPARE(top, 1);
}

void tst_PictureSet::tileLettersAreTheImageLetters_data()
{
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<QString>("tileName");
    QTest::newRow("ClassTitle") << u"ClassTitleImage"_s << u"ClassTitleTile"_s;
    QTest::newRow("NameField") << u"NameFieldImage"_s << u"NameFieldTile"_s;
}

void tst_PictureSet::tileLettersAreTheImageLetters()
{
    QFETCH(QString, imageName);
    QFETCH(QString, tileName);

    const QImage& image = picture(imageName);
    const QImage& tile = picture(tileName);
    QCOMPARE(tile.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The image's blue ground must become Clear in the tile and its white must stay
            // opaque, so the two have the same letters at the same positions.
            const bool letter = image.pixel(x, y) == White;
            QVERIFY2(tile.pixel(x, y) == (letter ? White : Clear), qPrintable(place(x, y)));
        }
}

void tst_PictureSet::objectPictures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("canvas");
    QTest::addColumn<QString>("palette");
    // Object indexes run in groups of four: 0 to 3 sprites, 4 to 7 cursors, 8 to 11 boxes, 12 to
    // 15 class titles, 16 to 19 name fields. With k = 2 the box row tests index 10. Sprites and
    // cursors show one picture in both places, while the other groups have a separate one for the
    // palette.
    for (int k = 0; k < 4; ++k) {
        const QString sprite = u"SpriteImage %1"_s.arg(k);
        QTest::addRow("sprite %d", k) << k << sprite << sprite;
        QTest::addRow("cursor %d", k) << 4 + k << u"CursorImage"_s << u"CursorImage"_s;
        QTest::addRow("box %d", k) << 8 + k << u"BoxImage"_s << u"BoxIcon"_s;
        QTest::addRow("class title %d", k) << 12 + k << u"ClassTitleImage"_s << u"ClassTitleTile"_s;
        QTest::addRow("name field %d", k) << 16 + k << u"NameFieldImage"_s << u"NameFieldTile"_s;
    }
}

// The same picture, not a copy that happens to look alike.
void tst_PictureSet::objectPictures()
{
    QFETCH(int, index);
    QFETCH(QString, canvas);
    QFETCH(QString, palette);

    // Compares addresses, so an equal image held in another object would fail.
    QCOMPARE(&PictureSet::canvasPicture(index), &picture(canvas));
    QCOMPARE(&PictureSet::palettePicture(index), &picture(palette));
}

void tst_PictureSet::indexOutsideTheObjectsGivesNoPicture()
{
    // Takes the values just outside the range 0 to 19 on both sides, and one far beyond it.
    for (int index : {-1, 20, 1000}) {
        QVERIFY(PictureSet::canvasPicture(index).isNull());
        QVERIFY(PictureSet::palettePicture(index).isNull());
    }
    // SpriteImage() has its own, narrower range of 0 to 3.
    QVERIFY(PictureSet::SpriteImage(-1).isNull());
    QVERIFY(PictureSet::SpriteImage(4).isNull());
}

void tst_PictureSet::eachPictureIsBuiltOnce()
{
    for (const QString& name : indexedPictures + QStringList{u"TitleBanner"_s}) {
        const QImage& first = picture(name);
        // Key and data pointer are saved before the second call. Both references should name the
        // same object, so reading them afterwards would only compare that object with itself and
        // miss a rebuild in place.
        const qint64 key = first.cacheKey();
        // Uses constBits() because bits() could detach the image and so change the very pointer
        // being checked.
        const uchar* bits = first.constBits();
        const QImage& again = picture(name);
        QVERIFY2(&again == &first, qPrintable(name));
        QVERIFY2(again.cacheKey() == key && again.constBits() == bits, qPrintable(name));
    }
}

// The banner travels inside the program as a baseline JPEG: one SOF0 frame header, no progressive
// (SOF2) or other frame type. The markers are walked up to the scan, so that entropy-coded bytes are
// never mistaken for one.
void tst_PictureSet::bannerIsABaselineJpeg()
{
    QFile file(u":/corvane/pictures/TitleBanner.jpg"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // Reads past the end yield 0, so a truncated file fails a comparison instead of reading
    // outside the array.
    auto byte = [&](qsizetype i) { return i < data.size() ? uchar(data[i]) : uchar(0); };

    QCOMPARE(byte(0), uchar(0xFF));
    QCOMPARE(byte(1), uchar(0xD8));
    QList<uchar> frames;
    qsizetype sof0 = -1;
    qsizetype at = 2;
    // Needs four bytes at hand, two for the marker and two for the segment length. It stops at
    // 0xDA, the start of scan, or where no marker is found.
    while (at + 4 <= data.size() && byte(at) == 0xFF && byte(at + 1) != 0xDA) {
        const uchar marker = byte(at + 1);
        // Big-endian, and it counts its own two bytes but not the marker's, hence the 2 added when
        // stepping on. A segment at offset 2 with length bytes 00 10 is 16 long, so the next
        // marker is at 20.
        const int length = byte(at + 2) << 8 | byte(at + 3);
        // 0xC4, 0xC8 and 0xCC fall within the range of frame markers but do not start a frame:
        // they stand for Huffman tables, a reserved extension and arithmetic-coding conditions.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            frames.append(marker);
            sof0 = marker == 0xC0 ? at : sof0;
        }
        at += 2 + length;
    }
    // The loop can also end at the end of the data or at a byte that is not 0xFF; this makes sure
    // that it really arrived at the scan.
    QCOMPARE(byte(at + 1), uchar(0xDA));
    // A failed comparison leaves the test, so from here on exactly one SOF0 exists and sof0 holds
    // its offset instead of -1.
    QCOMPARE(frames, QList<uchar>{0xC0});
    // Frame header: precision, height, width, components.
    QCOMPARE(byte(sof0 + 4), uchar(8));
    // Sizes are stored high byte first: the width bytes 01 A5 give 256 + 165 = 421.
    QCOMPARE(byte(sof0 + 5) << 8 | byte(sof0 + 6), 148);
    QCOMPARE(byte(sof0 + 7) << 8 | byte(sof0 + 8), 421);
    QCOMPARE(byte(sof0 + 9), uchar(3));

    const QImage& banner = PictureSet::TitleBanner();
    QCOMPARE(banner.size(), QSize(421, 148));
    QVERIFY(!banner.hasAlphaChannel());
    // Exact equality is possible despite the lossy format because both sides are decoded from JPEG
    // data; a pixel altered after decoding would show up here.
    QCOMPARE(banner, QImage::fromData(data, "JPG"));
}

void tst_PictureSet::bannerContent_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("tolerance");

    // Each row has its own tolerance per channel. At row 110, for example, red 0x2E is 46, and a
    // tolerance of 40 accepts 6 to 86.
    const QRgb lavender = qRgb(0xE0, 0xDF, 0xE4);
    QTest::newRow("mid blue at the top left") << QPoint(2, 2) << qRgb(0x1B, 0x54, 0x99) << 16;
    QTest::newRow("bright band at the left") << QPoint(4, 72) << qRgb(0x5B, 0x94, 0xD9) << 20;
    QTest::newRow("dark at the right edge") << QPoint(419, 30) << qRgb(0x00, 0x39, 0x7E) << 16;
    QTest::newRow("still blue at row 110") << QPoint(30, 110) << qRgb(0x2E, 0x67, 0xAC) << 40;
    QTest::newRow("lavender at row 140") << QPoint(30, 140) << lavender << 12;
    QTest::newRow("lavender at the bottom left") << QPoint(1, 146) << lavender << 8;
    QTest::newRow("lavender at the bottom right") << QPoint(419, 146) << lavender << 8;
}

void tst_PictureSet::bannerContent()
{
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    QFETCH(int, tolerance);

    const QRgb found = PictureSet::TitleBanner().pixel(at);
    // Prints the colour actually found, which is what is needed to judge whether a sample point or
    // its tolerance is off.
    QVERIFY2(distance(found, colour) <= tolerance, qPrintable(QColor(found).name()));
}

// The name's navy letters fill the box from column 69 to 352 and row 54 to 85, with the light-blue
// glow around them.
void tst_PictureSet::bannerLetters()
{
    const QImage& banner = PictureSet::TitleBanner();
    const QRgb navy = qRgb(0x00, 0x28, 0x58), glow = qRgb(0x9C, 0xCB, 0xFF);
    // Starts as a null rectangle, which uniting ignores, so the first navy pixel sets it. If none
    // is found, left() stays 0 and right() is -1, and the column check fails.
    QRect letters;
    int glowing = 0;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x) {
            const QRgb c = banner.pixel(x, y);
            // Grows the bounding box by one pixel at a time. A single navy-like pixel far from the
            // name is enough to stretch the box and fail the test.
            if (distance(c, navy) <= 24)
                letters |= QRect(x, y, 1, 1);
            // Adds 1 for a match and 0 otherwise. Navy and glow are more than 150 apart in red, so
            // with a tolerance of 24 no pixel can count as both.
            glowing += distance(c, glow) <= 24;
        }
    // right() and bottom() of a QRect are the last column and row inside it, so they compare
    // directly with the inclusive bounds; left may lie between 66 and 72.
    QVERIFY2(std::abs(letters.left() - 69) <= 3 && std::abs(letters.right() - 352) <= 3,
             qPrintable(u"columns %1 to %2"_s.arg(letters.left()).arg(letters.right())));
    QVERIFY2(std::abs(letters.top() - 54) <= 2 && std::abs(letters.bottom() - 85) <= 2,
             qPrintable(u"rows %1 to %2"_s.arg(letters.top()).arg(letters.bottom())));
    QVERIFY(glowing > 200);
}

// Supplies main(), which runs the test class. The moc output is included after it because a class
// with Q_OBJECT defined in a .cpp file has its meta-object code compiled as part of that file.
QTEST_MAIN(tst_PictureSet)
#include "tst_pictures.moc"
