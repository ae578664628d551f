// Which presses on the canvas place: only those on the drawing area, not on the 1-pixel border around
// it, and only with the left, right or middle button. Back, forward and the other extra buttons count
// for nothing, pressed or held. A drag that started on the drawing area follows the pointer past it.
#include "WindowTestSupport.h"

#include "CanvasGeometry.h"
#include "LayoutDocument.h"
#include "PaletteTile.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"

#include <QTemporaryDir>
#include <QUndoStack>

using namespace corvane;

using namespace support;

Q_DECLARE_METATYPE(Qt::MouseButton)

class tst_CanvasPresses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void borderPlacesNothing_data();
    void borderPlacesNothing();
    void firstAndLastPixelsPlace_data();
    void firstAndLastPixelsPlace();
    void dragFromInsideGoesOnPastTheBorder();
    void extraButtonsDoNothing_data();
    void extraButtonsDoNothing();
    void extraButtonHeldDuringADrag();

private:
    ScreenCanvas* canvas() const { return m_window->canvas(); }
    CanvasPosition position(int object) const { return m_window->screenLayout().positions[object]; }
    QString textX() const { return m_window->findChild<ReadoutBox*>(QStringLiteral("Text2"))->text(); }
    void pal() { m_window->findChild<QPushButton*>(QStringLiteral("Command3"))->click(); }
    void moveTo(QPoint at) { QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), at)); }

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
};

void tst_CanvasPresses::init()
{
    QVERIFY(m_dir.isValid());
    m_window = loadedWindow(writeFixture(m_dir, QStringLiteral("presses.nes"), gameRom()));
    QVERIFY(m_window);
    pal(); // no bars over the first and last rows of the drawing area
}

void tst_CanvasPresses::borderPlacesNothing_data()
{
    QTest::addColumn<QPoint>("at"); // in the canvas widget: the border is column 0 and 255, row 0 and 238
    QTest::addColumn<Qt::MouseButton>("button");
    const struct
    {
        const char* name;
        QPoint at;
    } border[] = {{"left edge", {0, 100}},     {"right edge", {255, 100}},
                  {"top edge", {128, 0}},      {"bottom edge", {128, 238}},
                  {"top-left corner", {0, 0}}, {"bottom-right corner", {255, 238}}};
    const struct
    {
        const char* name;
        Qt::MouseButton button;
    } buttons[] = {{"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
    for (const auto& place : border)
        for (const auto& button : buttons)
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(place.name), QLatin1String(button.name))))
                << place.at << button.button;
}

// A press on the border places nothing, and the moves with the button held that follow it drag nothing.
void tst_CanvasPresses::borderPlacesNothing()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    const ScreenLayout before = m_window->screenLayout();
    pressAt(*m_window, canvas(), at, button);
    moveTo(QPoint(120, 120));
    moveTo(QPoint(60, 30));
    releaseAt(*m_window, canvas(), QPoint(60, 30), button);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(m_window->document()->undoStack()->count(), 0);
    QVERIFY(textX().isEmpty());
}

void tst_CanvasPresses::firstAndLastPixelsPlace_data()
{
    QTest::addColumn<QPoint>("areaPixel");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("first column, left") << QPoint(0, 100) << Qt::LeftButton;
    QTest::newRow("last column, right") << QPoint(253, 100) << Qt::RightButton;
    QTest::newRow("first row, middle") << QPoint(128, 0) << Qt::MiddleButton;
    QTest::newRow("last row, left") << QPoint(128, 236) << Qt::LeftButton;
    QTest::newRow("first pixel, right") << QPoint(0, 0) << Qt::RightButton;
    QTest::newRow("last pixel, middle") << QPoint(253, 236) << Qt::MiddleButton;
}

void tst_CanvasPresses::firstAndLastPixelsPlace()
{
    QFETCH(QPoint, areaPixel);
    QFETCH(Qt::MouseButton, button);
    clickAt(*m_window, canvas(), areaPixel + QPoint(1, 1), button);
    QCOMPARE(position(0), (CanvasPosition{CanvasGeometry::canvasX(areaPixel.x()),
                                          CanvasGeometry::canvasY(areaPixel.y())}));
}

void tst_CanvasPresses::dragFromInsideGoesOnPastTheBorder()
{
    QTest::mouseClick(m_window->tile(6), Qt::LeftButton); // a cursor: pixels
    pressAt(*m_window, canvas(), QPoint(254, 237));       // the last pixel of the drawing area
    moveTo(QPoint(255, 238));                             // onto the border
    QCOMPARE(position(6), (CanvasPosition{CanvasGeometry::canvasX(254), CanvasGeometry::canvasY(237)}));
    moveTo(QPoint(270, 250)); // past it, out of the canvas
    QCOMPARE(position(6), (CanvasPosition{CanvasGeometry::canvasX(269), CanvasGeometry::canvasY(249)}));
    QCOMPARE(textX(), QStringLiteral("271")); // 269 x 256 / 254 = 271.1
    moveTo(QPoint(0, 0));                     // the border on the other side
    QCOMPARE(position(6), (CanvasPosition{CanvasGeometry::canvasX(-1), CanvasGeometry::canvasY(-1)}));
    releaseAt(*m_window, canvas(), QPoint(0, 0));
    QCOMPARE(m_window->document()->undoStack()->count(), 1);
}

void tst_CanvasPresses::extraButtonsDoNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("back") << Qt::BackButton;
    QTest::newRow("forward") << Qt::ForwardButton;
    QTest::newRow("extra button 3") << Qt::ExtraButton3;
    QTest::newRow("extra button 4") << Qt::ExtraButton4;
    QTest::newRow("task button") << Qt::TaskButton;
}

// Neither the press nor the moves while such a button alone is held place anything.
void tst_CanvasPresses::extraButtonsDoNothing()
{
    QFETCH(Qt::MouseButton, button);
    const ScreenLayout before = m_window->screenLayout();
    pressAt(*m_window, canvas(), QPoint(100, 100), button);
    moveTo(QPoint(140, 120));
    moveTo(QPoint(150, 60));
    releaseAt(*m_window, canvas(), QPoint(150, 60), button);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(m_window->document()->undoStack()->count(), 0);
    QVERIFY(textX().isEmpty());
}

// An extra button pressed and held during a left drag neither places nor stops the drag: the moves
// count as the left button's alone.
void tst_CanvasPresses::extraButtonHeldDuringADrag()
{
    pressAt(*m_window, canvas(), QPoint(100, 100));
    moveTo(QPoint(110, 110));
    const CanvasPosition dragged = position(0);
    pressAt(*m_window, canvas(), QPoint(110, 110), Qt::BackButton);
    QCOMPARE(position(0), dragged);
    moveTo(QPoint(130, 90));
    QCOMPARE(position(0), (CanvasPosition{CanvasGeometry::canvasX(129), CanvasGeometry::canvasY(89)}));
    releaseAt(*m_window, canvas(), QPoint(130, 90), Qt::BackButton);
    moveTo(QPoint(131, 91));
    QCOMPARE(position(0), (CanvasPosition{CanvasGeometry::canvasX(130), CanvasGeometry::canvasY(90)}));
    releaseAt(*m_window, canvas(), QPoint(131, 91));
    QCOMPARE(m_window->document()->undoStack()->count(), 1);
}

QTEST_MAIN(tst_CanvasPresses)
#include "tst_canvaspresses.moc"
