// The one conversion from a layout to the table's bytes, as Save writes them and as the preview draws
// them when some position has no byte.
#include "EncodedTable.h"
#include "LayoutFromTable.h"

#include <QTest>

using namespace corvane;

namespace {

// A file's table with a distinct value in every byte, so that a byte taken from the wrong side shows.
TableBytes fileTable()
{
    TableBytes table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint8_t(0x80 + i);
    return table;
}

std::size_t at(std::int64_t offset)
{
    return std::size_t(offset - CharacterSelectTable::Offset);
}

} // namespace

class tst_EncodedTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placedInto_data();
    void placedInto();
    void sinceTheLastSave_data();
    void sinceTheLastSave();
};

void tst_EncodedTable::placedInto_data()
{
    // Objects put out of reach on one axis or both: (object, x, y), in turn.
    QTest::addColumn<QList<float>>("outOfReach");
    QTest::addColumn<QList<int>>("withoutByte");
    QTest::newRow("every position has a byte") << QList<float>{} << QList<int>{};
    QTest::newRow("a sprite's X only") << QList<float>{1, 300, 40} << QList<int>{1};
    QTest::newRow("a box's Y only") << QList<float>{10, 16, -40} << QList<int>{10};
    QTest::newRow("a name field, both axes") << QList<float>{19, 2100, 2100} << QList<int>{19};
    QTest::newRow("two, listed by index") << QList<float>{15, -8, 8, 2, 8, 256} << QList<int>{2, 15};
}

// Every object whose position has a byte goes in with both, each class chosen with its code; an object
// without a byte on either axis keeps both of the file's bytes, as do bytes 1 to 5 and an empty slot's
// class byte. Save's own bytes are the same whenever every position has one, and none otherwise.
void tst_EncodedTable::placedInto()
{
    QFETCH(QList<float>, outOfReach);
    QFETCH(QList<int>, withoutByte);
    ScreenLayout layout = sampleLayout();
    layout.classes = {CharacterClass::RedMage, std::nullopt, CharacterClass::Thief, CharacterClass::Fighter};
    for (qsizetype i = 0; i + 2 < outOfReach.size(); i += 3)
        layout.positions[std::size_t(outOfReach[i])] = {outOfReach[i + 1], outOfReach[i + 2]};

    const EncodedTable encoded = EncodedTable::encode(layout);
    const TableBytes file = fileTable();
    const TableBytes placed = encoded.placedInto(file);
    QCOMPARE(encoded.objectsWithoutByte(), std::vector<int>(withoutByte.begin(), withoutByte.end()));
    QCOMPARE(encoded.ok(), withoutByte.isEmpty());

    TableBytes expected = file;
    for (int i = 0; i < ScreenObject::Count; ++i) {
        if (withoutByte.contains(i))
            continue;
        const ScreenObject object(i);
        expected[at(object.xOffset())] = CharacterSelectTable::SampleTable[at(object.xOffset())];
        expected[at(object.yOffset())] = CharacterSelectTable::SampleTable[at(object.yOffset())];
    }
    expected[at(CharacterSelectTable::recordStart(0))] = 3;
    expected[at(CharacterSelectTable::recordStart(2))] = 1;
    expected[at(CharacterSelectTable::recordStart(3))] = 0;
    QVERIFY(placed == expected);
    QVERIFY(encoded.appliedTo(file) == (encoded.ok() ? expected : file));
}

void tst_EncodedTable::sinceTheLastSave_data()
{
    // The layout's class slot 1 and name 1, each none (left to the file) or given.
    QTest::addColumn<int>("classCode"); // -1: empty slot
    QTest::addColumn<bool>("nameGiven");
    QTest::addColumn<QList<int>>("savedDiffers"); // offsets in the table where the last Save showed otherwise
    QTest::addColumn<QList<int>>("taken");        // where the file ends up with the bytes as loaded
    const int class1 = int(at(CharacterSelectTable::recordStart(1)));
    const int name1 = class1 + CharacterRecord::Name;
    QTest::newRow("nothing shown otherwise: the file's bytes stay")
        << -1 << false << QList<int>{} << QList<int>{};
    QTest::newRow("an empty slot that showed a class at the last Save")
        << -1 << false << QList<int>{class1} << QList<int>{class1};
    QTest::newRow("a name not given that showed another at the last Save")
        << -1 << false << QList<int>{name1, name1 + 3} << QList<int>{name1, name1 + 3};
    QTest::newRow("a chosen class and a given name over what was shown")
        << 4 << true << QList<int>{class1, name1} << QList<int>{};
}

// Where the layout leaves a byte to the file, it is put in as loaded when the editor showed another
// there at the last Save, and left to the file otherwise; the layout's own bytes always go in.
void tst_EncodedTable::sinceTheLastSave()
{
    QFETCH(int, classCode);
    QFETCH(bool, nameGiven);
    QFETCH(QList<int>, savedDiffers);
    QFETCH(QList<int>, taken);
    ScreenLayout layout = sampleLayout();
    layout.classes = {CharacterClass::RedMage, std::nullopt, std::nullopt, std::nullopt};
    if (classCode >= 0)
        layout.classes[1] = static_cast<CharacterClass>(classCode);
    const NameBytes given = {0x01, 0x02, 0x03, 0x04};
    if (nameGiven)
        layout.names[1] = given;
    const TableBytes asLoaded = fileTable();
    TableBytes lastSaved = EncodedTable::encode(layout).placedInto(asLoaded);
    for (const int i : savedDiffers)
        lastSaved[std::size_t(i)] ^= 0x55;
    TableBytes now{}; // what the file holds at this Save: none of the bytes as loaded
    now.fill(0x11);

    const TableBytes written = EncodedTable::encode(layout, asLoaded, lastSaved).appliedTo(now);
    TableBytes expected = EncodedTable::encode(layout).appliedTo(now);
    for (const int i : taken)
        expected[std::size_t(i)] = asLoaded[std::size_t(i)];
    QVERIFY(written == expected);
    const std::size_t class1 = at(CharacterSelectTable::recordStart(1));
    QCOMPARE(written[class1], classCode >= 0 ? std::uint8_t(classCode) : expected[class1]);
    QCOMPARE(nameInTable(written, 1) == given, nameGiven);

    // A layout Save refuses gets nothing more.
    layout.positions[0].x = 900;
    QVERIFY(EncodedTable::encode(layout, asLoaded, lastSaved).appliedTo(now) == now);
}

QTEST_APPLESS_MAIN(tst_EncodedTable)
#include "tst_encodedtable.moc"
