// What a Save's look at the file finds against what the editor knows the file to hold: the findings the
// window asks about before it writes.
#include "SaveFindings.h"

#include <QTest>

using namespace corvane;

class tst_SaveFindings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
};

void tst_SaveFindings::findings_data()
{
    QTest::addColumn<bool>("knownHeader");
    QTest::addColumn<bool>("otherFile");
    QTest::addColumn<bool>("foundHeader");
    QTest::addColumn<QList<int>>("changedBytes"); // offsets in the table
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("headerLost");
    QTest::addColumn<QList<int>>("differing");
    QTest::addColumn<bool>("tableChanged");
    const QList<int> none;
    QTest::newRow("as known") << true << false << true << none << false << false << none << false;
    QTest::newRow("another file, the same table")
        << true << true << true << none << true << false << none << false;
    QTest::newRow("another file, another table")
        << true << true << true << QList<int>{17, 63} << true << false << QList<int>{1, 3} << false;
    QTest::newRow("a byte the editor does not use, changed")
        << true << false << true << QList<int>{18} << false << false << QList<int>{1} << true;
    QTest::newRow("the first and the last byte")
        << true << false << true << QList<int>{0, 63} << false << false << QList<int>{0, 3} << true;
    QTest::newRow("the header lost") << true << false << false << none << false << true << none << false;
    QTest::newRow("loaded without a header, still without")
        << false << false << false << none << false << false << none << false;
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
    for (std::size_t i = 0; i < known.table.size(); ++i)
        known.table[i] = std::uint8_t(i * 3);
    known.hasInesSignature = knownHeader;
    TableSnapshot found = known;
    if (otherFile)
        found.identity.inode = 1235;
    found.hasInesSignature = foundHeader;
    for (int at : changedBytes)
        found.table[std::size_t(at)] ^= 0x40;

    const SaveFindings findings = SaveFindings::of(known, found);
    QCOMPARE(findings.replaced, replaced);
    QCOMPARE(findings.headerLost, headerLost);
    QCOMPARE(findings.differingCharacters, std::vector<int>(differing.begin(), differing.end()));
    QCOMPARE(findings.tableChanged(), tableChanged);
    QCOMPARE(findings.any(), replaced || headerLost || tableChanged);
}

QTEST_APPLESS_MAIN(tst_SaveFindings)
#include "tst_savefindings.moc"
