// The set of places Save, Play and Export write: every byte has one value, in the order of the file.
#include "RomEdits.h"

#include <QTest>

using namespace corvane;

// Drives a RomEdits in memory, with no file on disk. The table-driven test offers one new place to
// a set that already holds two, and checks whether it is taken and which offsets remain. The other
// test copies a set's two byte lists, those to write and those loaded, into a buffer in turn.
class tst_RomEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void putKeepsPlacesApart_data();
    void putKeepsPlacesApart();
    void writesIntoAWholeFile();
};

void tst_RomEdits::putKeepsPlacesApart_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("toWriteSize");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QList<qint64>>("offsets"); // of the set afterwards
    // The set holds 100..103 and 200..203.
    QTest::newRow("before both") << qint64(10) << 4 << 4 << true << QList<qint64>{10, 100, 200};
    // 104 + 96 = 200, so the place fills 104..199 exactly: touching a neighbour is no overlap.
    QTest::newRow("between them, touching both")
        << qint64(104) << 96 << 96 << true << QList<qint64>{100, 104, 200};
    QTest::newRow("the same place again") << qint64(100) << 4 << 4 << true << QList<qint64>{100, 200};
    QTest::newRow("over the end of the first") << qint64(103) << 2 << 2 << false << QList<qint64>{100, 200};
    // 190 + 11 = 201, so the last byte is 200, the second place's first: one shared byte is enough
    // to refuse.
    QTest::newRow("over the start of the second")
        << qint64(190) << 11 << 11 << false << QList<qint64>{100, 200};
    // 100..107 stays clear of 200, so it is the length that refuses it: only a place of the same
    // offset and size replaces the old one.
    QTest::newRow("at the first's offset, longer")
        << qint64(100) << 8 << 8 << false << QList<qint64>{100, 200};
    QTest::newRow("bytes to write of another length")
        << qint64(300) << 4 << 3 << false << QList<qint64>{100, 200};
    QTest::newRow("empty") << qint64(300) << 0 << 0 << false << QList<qint64>{100, 200};
}

void tst_RomEdits::putKeepsPlacesApart()
{
    QFETCH(qint64, offset);
    QFETCH(int, size);
    QFETCH(int, toWriteSize);
    QFETCH(bool, taken);
    QFETCH(QList<qint64>, offsets);
    RomEdits edits;
    // The higher offset goes in first, so the ascending offsets expected below cannot come from
    // insertion order.
    QVERIFY(edits.put({"the second", 200, {1, 2, 3, 4}, {5, 6, 7, 8}}).ok());
    QVERIFY(edits.put({"the first", 100, {1, 2, 3, 4}, {1, 2, 3, 4}}).ok());
    const RomEdits before = edits;
    const LayoutResult put =
        edits.put({"the new one", offset, std::vector<std::uint8_t>(std::size_t(size), 9),
                   std::vector<std::uint8_t>(std::size_t(toWriteSize), 10)});
    QCOMPARE(put.ok(), taken);
    if (!taken)
        QCOMPARE(edits, before);
    QList<qint64> now;
    for (const RomPlace& place : edits.places())
        now << place.offset;
    QCOMPARE(now, offsets);
    // The offsets look the same whether the old place was kept or replaced; the name tells them
    // apart.
    if (taken && offset == 100)
        QCOMPARE(edits.at(100)->name, std::string("the new one"));
}

// Every place's bytes to write, or as loaded, into the whole file; nothing else of it changes.
void tst_RomEdits::writesIntoAWholeFile()
{
    RomEdits edits;
    QVERIFY(edits.put({"b", 6, {0xB0, 0xB1}, {0xC0, 0xC1}}).ok());
    QVERIFY(edits.put({"a", 1, {0xA0}, {0xD0}}).ok());
    QVERIFY(edits.anyChanged());
    // One past the last byte of the furthest place: 6 + 2 = 8.
    QCOMPARE(edits.end(), std::int64_t(8));
    // The filler 0x55 occurs in neither place, so a stray write would show.
    std::vector<std::uint8_t> file(10, 0x55);
    edits.writeInto(file);
    QCOMPARE(file, (std::vector<std::uint8_t>{0x55, 0xD0, 0x55, 0x55, 0x55, 0x55, 0xC0, 0xC1, 0x55, 0x55}));
    edits.putLoadedInto(file);
    QCOMPARE(file, (std::vector<std::uint8_t>{0x55, 0xA0, 0x55, 0x55, 0x55, 0x55, 0xB0, 0xB1, 0x55, 0x55}));
}

QTEST_APPLESS_MAIN(tst_RomEdits)
#include "tst_romedits.moc"
