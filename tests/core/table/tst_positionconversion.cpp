// The table's catalogue and the byte <-> canvas conversions, as tables of cases.
#include "CharacterClass.h"
#include "PositionConversion.h"
#include "ScreenObject.h"
#include "TableFieldOrder.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

using namespace corvane;

// Checks the table's catalogue of objects and the rounding that turns canvas coordinates into
// table bytes, largely against literal values. Qt Test runs a function ending in _data first, then
// calls its partner once per row, where QFETCH reads the columns by name. The tests without such a
// partner loop over whole ranges instead, such as every byte value or both field orders. They
// share no state, so each can run alone. The two enums are declared as metatypes so that the
// catalogue's columns can hold them.
Q_DECLARE_METATYPE(ObjectGroup)
Q_DECLARE_METATYPE(PositionUnit)

class tst_PositionConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeConversion_data();
    void writeConversion();
    void everyByteRoundTrips();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void snapsToTileGrid_data();
    void snapsToTileGrid();
    void catalogue_data();
    void catalogue();
    void fieldsCoverExactlyTheEditedBytes();
    void readAndWriteOrders();
    void classNames();
};

// The tile column shows two roundings, first to a whole pixel and then to a tile of 8 pixels,
// halves going to even both times: 100.5 becomes 100, and 100 / 8 = 12.5 becomes 12, while
// dividing at once would give 12.56 and so 13.
void tst_PositionConversion::writeConversion_data()
{
    QTest::addColumn<float>("v");
    QTest::addColumn<int>("pixelByte"); // -1: no byte
    QTest::addColumn<int>("tileByte");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("12") << 12.0f << 12 << 2;
    QTest::newRow("20") << 20.0f << 20 << 2;
    QTest::newRow("28") << 28.0f << 28 << 4;
    QTest::newRow("26.5") << 26.5f << 26 << 3;
    QTest::newRow("100.5") << 100.5f << 100 << 12;
    QTest::newRow("101.5") << 101.5f << 102 << 13;
    QTest::newRow("3.9") << 3.9f << 4 << 0;
    QTest::newRow("-0.5") << -0.5f << 0 << 0;
    QTest::newRow("-0.51") << -0.51f << -1 << 0;
    QTest::newRow("-4.5") << -4.5f << -1 << 0;
    // The range is judged after rounding: -4.5 goes to -4, and -0.5 tiles go to 0, which has a
    // byte; -4.51 goes to -5, and -0.625 tiles go to -1, which has none.
    QTest::newRow("-4.51") << -4.51f << -1 << -1;
    QTest::newRow("255.4") << 255.4f << 255 << 32;
    QTest::newRow("255.5") << 255.5f << -1 << 32;
    QTest::newRow("2043.49") << 2043.49f << -1 << 255;
    // 2043.5 first becomes 2044, and 2044 / 8 = 255.5 goes to the even 256, one past the last
    // byte.
    QTest::newRow("2043.5") << 2043.5f << -1 << -1;
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << -1 << -1;
    QTest::newRow("inf") << inf << -1 << -1;
    QTest::newRow("-inf") << -inf << -1 << -1;
}

void tst_PositionConversion::writeConversion()
{
    QFETCH(float, v);
    QFETCH(int, pixelByte);
    QFETCH(int, tileByte);
    const auto pixel = canvasToByte(v, PositionUnit::Pixel);
    const auto tile = canvasToByte(v, PositionUnit::Tile);
    // A missing byte is folded into -1, a value no real byte can take, so one int column covers
    // both outcomes.
    QCOMPARE(pixel ? int(*pixel) : -1, pixelByte);
    QCOMPARE(tile ? int(*tile) : -1, tileByte);
}

void tst_PositionConversion::everyByteRoundTrips()
{
    for (int b = 0; b < 256; ++b) {
        for (PositionUnit unit : {PositionUnit::Pixel, PositionUnit::Tile}) {
            // The enum's value is itself the number of canvas pixels per byte step, so byte 255
            // lies at 255 in pixels and at 2040 in tiles.
            const float canvas = byteToCanvas(std::uint8_t(b), unit);
            QCOMPARE(canvas, float(b * int(unit)));
            const auto back = canvasToByte(canvas, unit);
            QVERIFY2(back && *back == b, qPrintable(QStringLiteral("byte %1").arg(b)));
        }
    }
}

// Ties go to the even neighbour on both sides of zero: 1.5 and 2.5 both give 2, -1.5 and -2.5 both
// give -2. A negative zero for -0.5 passes as well, since it compares equal to 0.0.
void tst_PositionConversion::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("rounded");
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("-0.5") << -0.5 << 0.0;
    QTest::newRow("-1.5") << -1.5 << -2.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("2.4999") << 2.4999 << 2.0;
    QTest::newRow("2.5001") << 2.5001 << 3.0;
    QTest::newRow("-2.6") << -2.6 << -3.0;
    QTest::newRow("100.79") << 100.79 << 101.0;
    QTest::newRow("large half") << 4194304.5 << 4194304.0;
    QTest::newRow("negative large half") << -4194305.5 << -4194306.0;
    // From 2^52 on a double has no room for a fraction, so 2^52 - 0.5 is the last value with a
    // half. Larger ones must come back unchanged, even 1e300, which no 64-bit integer can hold.
    QTest::newRow("last with a half") << 4503599627370495.5 << 4503599627370496.0;
    QTest::newRow("past 2^52") << 4503599627370497.0 << 4503599627370497.0;
    QTest::newRow("past 2^63") << 1e300 << 1e300;
    QTest::newRow("negative past 2^63") << -1e300 << -1e300;
}

void tst_PositionConversion::roundsHalvesToEven()
{
    QFETCH(double, v);
    QFETCH(double, rounded);
    QCOMPARE(roundHalfEven(v), rounded);
}

// Snapping rounds once, straight to a multiple of 8, without the whole-pixel step of canvasToByte:
// 27.9 / 8 = 3.4875 gives 3 and so 24, where rounding to 28 first would give 3.5, then 4 and 32.
// Results may lie below 0 or past 255.
void tst_PositionConversion::snapsToTileGrid_data()
{
    QTest::addColumn<float>("v");
    QTest::addColumn<float>("snapped");
    QTest::newRow("12 to 16") << 12.0f << 16.0f;
    QTest::newRow("20 to 16") << 20.0f << 16.0f;
    QTest::newRow("28 to 32") << 28.0f << 32.0f;
    QTest::newRow("-12 to -16") << -12.0f << -16.0f;
    QTest::newRow("27.9 to 24") << 27.9f << 24.0f;
    QTest::newRow("4 to 0") << 4.0f << 0.0f;
    QTest::newRow("4.01 to 8") << 4.01f << 8.0f;
    QTest::newRow("300 to 304") << 300.0f << 304.0f;
    QTest::newRow("292 to 288") << 292.0f << 288.0f;
    QTest::newRow("64 stays") << 64.0f << 64.0f;
}

void tst_PositionConversion::snapsToTileGrid()
{
    QFETCH(float, v);
    QFETCH(float, snapped);
    QCOMPARE(snapToTileGrid(v), snapped);
}

// Indices run in groups of four, one per character, so index 13 is character 1 of the fourth
// group. An X offset is 237758 + 16 * character plus a distance fixed for the group: box 9 is at
// 237758 + 16 + 12 = 237786. Characters count from 0 in the code but from 1 in the user's names.
void tst_PositionConversion::catalogue_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<ObjectGroup>("group");
    QTest::addColumn<PositionUnit>("unit");
    QTest::addColumn<int>("character");
    QTest::addColumn<qint64>("xOffset");
    QTest::addColumn<QString>("userName");
    QTest::newRow("0 first sprite") << 0 << ObjectGroup::Sprite << PositionUnit::Pixel << 0 << qint64(237768)
                                    << QStringLiteral("sprite of character 1");
    QTest::newRow("1 sprite") << 1 << ObjectGroup::Sprite << PositionUnit::Pixel << 1 << qint64(237784)
                              << QStringLiteral("sprite of character 2");
    QTest::newRow("4 cursor") << 4 << ObjectGroup::Cursor << PositionUnit::Pixel << 0 << qint64(237772)
                              << QStringLiteral("cursor of character 1");
    QTest::newRow("7 last cursor") << 7 << ObjectGroup::Cursor << PositionUnit::Pixel << 3 << qint64(237820)
                                   << QStringLiteral("cursor of character 4");
    QTest::newRow("8 first box") << 8 << ObjectGroup::Box << PositionUnit::Tile << 0 << qint64(237770)
                                 << QStringLiteral("box of character 1");
    QTest::newRow("9 box") << 9 << ObjectGroup::Box << PositionUnit::Tile << 1 << qint64(237786)
                           << QStringLiteral("box of character 2");
    QTest::newRow("13 class title") << 13 << ObjectGroup::ClassTitle << PositionUnit::Tile << 1
                                    << qint64(237782) << QStringLiteral("class title of character 2");
    QTest::newRow("16 name field") << 16 << ObjectGroup::NameField << PositionUnit::Tile << 0
                                   << qint64(237764) << QStringLiteral("name field of character 1");
    QTest::newRow("19 last name field") << 19 << ObjectGroup::NameField << PositionUnit::Tile << 3
                                        << qint64(237812) << QStringLiteral("name field of character 4");
}

void tst_PositionConversion::catalogue()
{
    QFETCH(int, index);
    QFETCH(ObjectGroup, group);
    QFETCH(PositionUnit, unit);
    QFETCH(int, character);
    QFETCH(qint64, xOffset);
    QFETCH(QString, userName);
    const ScreenObject object(index);
    QCOMPARE(object.group(), group);
    QCOMPARE(object.unit(), unit);
    QCOMPARE(object.character(), character);
    QCOMPARE(qint64(object.xOffset()), xOffset);
    QCOMPARE(qint64(object.yOffset()), xOffset + 1);
    QCOMPARE(QString::fromStdString(object.userName()), userName);
    QCOMPARE(ScreenObject::of(group, character).index(), index);
}

// The 44 fields are exactly the table's bytes less bytes 1 to 5 of each record, each visited once, in both
// directions.
void tst_PositionConversion::fieldsCoverExactlyTheEditedBytes()
{
    QSet<qint64> expected;
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 16; ++b)
            if (b == 0 || b >= 6)
                expected.insert(237758 + 16 * k + b);
    QCOMPARE(expected.size(), 44);
    for (const TableFieldList* order : {&readFieldOrder(), &writeFieldOrder()}) {
        QSet<qint64> seen;
        for (const TableField& field : *order) {
            QVERIFY2(!seen.contains(field.offset), "an offset is visited twice");
            seen.insert(field.offset);
            // For a class code, index is the record's number; for X and Y it is the object's
            // index, from 0 to 19.
            if (field.kind == TableField::Kind::ClassCode) {
                QCOMPARE(field.offset, 237758 + 16 * field.index);
            } else {
                const ScreenObject object(field.index);
                QCOMPARE(field.offset,
                         field.kind == TableField::Kind::X ? object.xOffset() : object.yOffset());
            }
        }
        QCOMPARE(seen, expected);
    }
}

void tst_PositionConversion::readAndWriteOrders()
{
    // Object indices as visited, X then Y for each, class codes last.
    // A Y right after its own X shows up as a second entry of the same object, which the lists below lack.
    auto objectsVisited = [](const TableFieldList& order) -> QList<int> {
        // An X adds its object's index. A Y adds nothing if that same object was the last one
        // added, else -1, which none of the expected lists holds. So X0 Y0 X1 Y1 gives 0, 1, but
        // X0 X1 Y0 Y1 gives 0, 1, -1, -1.
        QList<int> objects;
        for (const TableField& field : order) {
            if (field.kind == TableField::Kind::X)
                objects << field.index;
            else if (field.kind == TableField::Kind::Y &&
                     (objects.isEmpty() || objects.last() != field.index))
                objects << -1;
        }
        return objects;
    };
    const QList<int> sprites{0, 1, 2, 3}, cursors{4, 5, 6, 7}, boxes{8, 9, 10, 11}, titles{12, 13, 14, 15},
        names{16, 17, 18, 19};
    // The two orders part only in the last two groups: reading takes the name fields before the
    // class titles, writing takes them after.
    QCOMPARE(objectsVisited(readFieldOrder()), sprites + boxes + cursors + names + titles);
    QCOMPARE(objectsVisited(writeFieldOrder()), sprites + boxes + cursors + titles + names);
    for (const TableFieldList* order : {&readFieldOrder(), &writeFieldOrder()})
        for (int k = 0; k < 4; ++k) {
            // Twenty objects with two fields each fill places 0 to 39, so the four class codes
            // start at 40, in record order.
            const TableField& field = (*order)[40 + k];
            QCOMPARE(field.kind, TableField::Kind::ClassCode);
            QCOMPARE(field.index, k);
        }
}

void tst_PositionConversion::classNames()
{
    const QStringList names{QStringLiteral("Fighter"),    QStringLiteral("Theif"),
                            QStringLiteral("Black Belt"), QStringLiteral("Red Mage"),
                            QStringLiteral("White Mage"), QStringLiteral("Black Mage")};
    // A code is a position in the list above, so the list's order matters. Bytes 0 to 5 must give
    // a class whose value is the byte itself, and 6 to 255 must give none.
    for (int code = 0; code < 256; ++code) {
        const auto c = characterClassFromByte(std::uint8_t(code));
        if (code < 6) {
            QVERIFY(c);
            QCOMPARE(int(*c), code);
            QCOMPARE(QString::fromUtf8(characterClassName(*c).data(), characterClassName(*c).size()),
                     names[code]);
        } else {
            QVERIFY2(!c, qPrintable(QStringLiteral("byte %1 is no class").arg(code)));
        }
    }
}

QTEST_APPLESS_MAIN(tst_PositionConversion)
#include "tst_positionconversion.moc"
