/*
 * Checks that AfterFirstFrame::run calls its callback once, after the window's first paint, and
 * not at all if the window is deleted first. Each test passes a lambda that counts its runs, lets
 * the event loop work and compares the count. CountingWindow supplies the number of paints to set
 * against it.
 */
#include "AfterFirstFrame.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

using corvane::AfterFirstFrame;

class tst_AfterFirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstPaint();
    void nothingRunsForAWindowThatIsGone_data();
    void nothingRunsForAWindowThatIsGone();
};

namespace {

// A window that counts the paints it has been given.
class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Several rounds, because work handled in one may post more for the next.
void processPostedWork()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

void tst_AfterFirstFrame::runsOnceAfterTheFirstPaint()
{
    CountingWindow window;
    window.resize(120, 80);
    int runs = 0;
    int paintsBeforeTheRun = -1;
    AfterFirstFrame::run(&window, [&] {
        ++runs;
        paintsBeforeTheRun = window.paints;
    });
    processPostedWork();
    QCOMPARE(runs, 0); // nothing before the window is shown and painted

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintsBeforeTheRun >= 1);

    // Later frames run nothing again.
    window.repaint();
    window.update();
    processPostedWork();
    QCOMPARE(runs, 1);
}

void tst_AfterFirstFrame::nothingRunsForAWindowThatIsGone_data()
{
    QTest::addColumn<bool>("painted");
    QTest::newRow("before its first paint") << false;
    QTest::newRow("between its first paint and the run") << true;
}

void tst_AfterFirstFrame::nothingRunsForAWindowThatIsGone()
{
    QFETCH(bool, painted);
    int runs = 0;
    auto* window = new CountingWindow;
    window->resize(120, 80);
    AfterFirstFrame::run(window, [&] { ++runs; });
    if (painted) {
        // Sent directly, the event is handled before sendEvent returns, so the window has been
        // painted while the callback has had no turn of the event loop before the delete.
        QPaintEvent paint(window->rect());
        QCoreApplication::sendEvent(window, &paint);
        QCOMPARE(window->paints, 1);
    }
    delete window;
    processPostedWork();
    QCOMPARE(runs, 0);
}

QTEST_MAIN(tst_AfterFirstFrame)
#include "tst_afterfirstframe.moc"
