// What a Save's look at the file finds against what the editor knows the file to hold: the findings the
// window asks about before it writes.
#include "SaveFindings.h"

#include <QTest>

using namespace corvane;

// The tests work on snapshots built in memory, so no ROM is opened. Each test function runs once
// per row of its _data function: the row says how the found state departs from the known one and
// what SaveFindings::of must report.
class tst_SaveFindings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
    void placesBesideTheTable_data();
    void placesBesideTheTable();
};

void tst_SaveFindings::findings_data()
{
    QTest::addColumn<bool>("knownHeader");
    QTest::addColumn<bool>("otherFile");
    QTest::addColumn<bool>("foundHeader");
    // An offset belongs to character offset / 16, as a record is 16 bytes long: 17 falls in record
    // 1 and 63 in record 3, which gives the differing list {1, 3}.
    QTest::addColumn<QList<int>>("changedBytes"); // offsets in the table
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("headerLost");
    QTest::addColumn<QList<int>>("differing");
    QTest::addColumn<bool>("tableChanged");
    const QList<int> none;
    QTest::newRow("as known") << true << false << true << none << false << false << none << false;
    QTest::newRow("another file, the same table")
        << true << true << true << none << true << false << none << false;
    // For a replaced file the differing characters are still listed, but tableChanged stays false:
    // that finding is kept for a change inside the same file.
    QTest::newRow("another file, another table")
        << true << true << true << QList<int>{17, 63} << true << false << QList<int>{1, 3} << false;
    QTest::newRow("a byte the editor does not use, changed")
        << true << false << true << QList<int>{18} << false << false << QList<int>{1} << true;
    QTest::newRow("the first and the last byte")
        << true << false << true << QList<int>{0, 63} << false << false << QList<int>{0, 3} << true;
    QTest::newRow("the header lost") << true << false << false << none << false << true << none << false;
    QTest::newRow("loaded without a header, still without")
        << false << false << false << none << false << false << none << false;
    // A missing header counts as lost in a replaced file even if the known file had none either.
    // In the same file, the row above, it is no finding.
    QTest::newRow("loaded without a header, another file without")
        << false << true << false << none << true << true << none << false;
    QTest::newRow("loaded without a header, now with one")
        << false << false << true << none << false << false << none << false;
}

void tst_SaveFindings::findings()
{
    QFETCH(bool, knownHeader);
    QFETCH(bool, otherFile);
    QFETCH(bool, foundHeader);
    QFETCH(QList<int>, changedBytes);
    QFETCH(bool, replaced);
    QFETCH(bool, headerLost);
    QFETCH(QList<int>, differing);
    QFETCH(bool, tableChanged);

    TableSnapshot known;
    known.identity = {8, 1234};
    // With 64 bytes the largest value is 63 * 3 = 189, so nothing wraps and each byte of the table
    // has a value of its own.
    for (std::size_t i = 0; i < known.table.size(); ++i)
        known.table[i] = std::uint8_t(i * 3);
    known.hasInesSignature = knownHeader;
    // Found starts as a copy of known, so that the two differ only in what the row asks for below.
    TableSnapshot found = known;
    if (otherFile)
        found.identity.inode = 1235;
    found.hasInesSignature = foundHeader;
    // Flipping a bit, unlike storing a fixed value, is sure to change the byte whatever it held.
    for (int at : changedBytes)
        found.table[std::size_t(at)] ^= 0x40;

    const SaveFindings findings = SaveFindings::of(known, found);
    QCOMPARE(findings.replaced, replaced);
    QCOMPARE(findings.headerLost, headerLost);
    QCOMPARE(findings.differingCharacters, std::vector<int>(differing.begin(), differing.end()));
    QCOMPARE(findings.tableChanged(), tableChanged);
    QCOMPARE(findings.any(), replaced || headerLost || tableChanged);
}

void tst_SaveFindings::placesBesideTheTable_data()
{
    QTest::addColumn<bool>("savedSince"); // the file is known to hold what a Save wrote at the places
    QTest::addColumn<QList<int>>(
        "changedPlaces"); // of the two places, those whose bytes the look found otherwise
    QTest::addColumn<QStringList>("named");
    QTest::newRow("as loaded") << false << QList<int>{} << QStringList{};
    QTest::newRow("as last saved") << true << QList<int>{} << QStringList{};
    QTest::newRow("one changed since the Load")
        << false << QList<int>{1} << QStringList{QStringLiteral("the class palettes")};
    QTest::newRow("both changed since the last Save")
        << true << QList<int>{0, 1}
        << QStringList{QStringLiteral("the sprite palettes"), QStringLiteral("the class palettes")};
}

// Each place Save is about to write is compared with what the file is known to hold there: as loaded,
// or as the last Save wrote it; the findings name the places that differ, in the order of the file.
void tst_SaveFindings::placesBesideTheTable()
{
    QFETCH(bool, savedSince);
    QFETCH(QList<int>, changedPlaces);
    QFETCH(QStringList, named);
    // Index 0 is the sprite palettes and index 1 the class palettes, the numbers changedPlaces
    // uses. The places are put in the opposite order below, so the last row passes only if the
    // names come out by offset and not by insertion.
    const std::int64_t offsets[2] = {0x3EBB5, 0x3ECB4};
    RomEdits edits;
    QVERIFY(edits.put(RomEdits::tablePlace(TableBytes{}, TableBytes{})).ok());
    QVERIFY(edits.put({"the class palettes", offsets[1], {0, 1, 0}, {1, 1, 1}}).ok());
    QVERIFY(edits.put({"the sprite palettes", offsets[0], {0x0F, 0x16}, {0x0F, 0x2A}}).ok());

    TableSnapshot known;
    // Without a Save the snapshot is told nothing about the two places, and the comparison has to
    // rest on the bytes in RomPlace::loaded.
    if (savedSince)
        for (const RomPlace& place : edits.places())
            known.see(place.offset, place.toWrite);
    TableSnapshot found = known;
    for (int i = 0; i < 2; ++i) {
        const RomPlace& place = *edits.at(offsets[i]);
        std::vector<std::uint8_t> bytes = savedSince ? place.toWrite : place.loaded;
        // The changed byte matches neither state of the place: for the sprite palettes 0x2A
        // becomes 0x0A after a Save, while the loaded byte is 0x16.
        if (changedPlaces.contains(i))
            bytes.back() ^= 0x20;
        found.see(place.offset, bytes);
    }

    const SaveFindings findings = SaveFindings::of(known, found, edits);
    QStringList names;
    for (const std::string& name : findings.differingPlaces)
        names << QString::fromStdString(name);
    QCOMPARE(names, named);
    QCOMPARE(findings.placesChanged(), !named.isEmpty());
    // A changed place alone must make any() true, with the table itself unchanged.
    QCOMPARE(findings.any(), !named.isEmpty());
    QVERIFY(!findings.tableChanged());
}

QTEST_APPLESS_MAIN(tst_SaveFindings)
#include "tst_savefindings.moc"
