// A window or a popup kept on its screen: moved no more than it takes, and, larger than the screen, with
// its top-left corner on it.
#include "ScreenRoom.h"

#include <QtTest>

using namespace corvane;

class tst_ScreenRoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placedWithin_data();
    void placedWithin();
};

void tst_ScreenRoom::placedWithin_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QRect>("expected");
    // The room is a screen's available geometry beside a panel on the left and one at the top.
    QTest::newRow("inside") << QRect(100, 100, 300, 200) << QRect(100, 100, 300, 200);
    QTest::newRow("filling it") << QRect(40, 30, 1240, 770) << QRect(40, 30, 1240, 770);
    QTest::newRow("past the right") << QRect(1100, 100, 300, 200) << QRect(980, 100, 300, 200);
    QTest::newRow("past the bottom") << QRect(100, 700, 300, 200) << QRect(100, 600, 300, 200);
    QTest::newRow("past both") << QRect(1200, 750, 300, 200) << QRect(980, 600, 300, 200);
    QTest::newRow("past the left") << QRect(-50, 100, 300, 200) << QRect(40, 100, 300, 200);
    QTest::newRow("past the top") << QRect(100, 0, 300, 200) << QRect(100, 30, 300, 200);
    QTest::newRow("wider than the room") << QRect(500, 100, 1400, 200) << QRect(40, 100, 1400, 200);
    QTest::newRow("taller than the room") << QRect(100, 300, 300, 900) << QRect(100, 30, 300, 900);
}

void tst_ScreenRoom::placedWithin()
{
    QFETCH(QRect, place);
    QFETCH(QRect, expected);
    QCOMPARE(corvane::placedWithin(place, QRect(40, 30, 1240, 770)), expected);
}

QTEST_APPLESS_MAIN(tst_ScreenRoom)
#include "tst_screenroom.moc"
