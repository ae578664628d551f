// At a device pixel ratio of 2 (QT_SCALE_FACTOR=2, set for this test) the window keeps its layout in
// logical pixels, and the canvas still speaks canvas pixels.
#include "WindowTestSupport.h"

#include "CanvasGeometry.h"
#include "OverscanBar.h"
#include "PaletteTile.h"
#include "PictureSet.h"
#include "ScreenCanvas.h"

#include <QMouseEvent>
#include <QTemporaryDir>

using namespace corvane;

using namespace support;

class tst_HighDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }
    void layoutInLogicalPixels();
    void pointerInCanvasPixels();
    void objectsDrawnAtDoubleResolution();
    void everySubPixelStepIsStored_data();
    void everySubPixelStepIsStored();

private:
    QWidget* canvas() const { return m_window->findChild<QWidget*>(QStringLiteral("Picture1")); }
    // A pointer event at a point of the drawing area given in logical pixels, halves included. Sent to
    // the canvas itself: Qt 6.4's widget windows round pointer positions to whole logical pixels on the
    // way in, and a fractional position is what a pointer with a finer resolution hands the canvas.
    void sendToCanvas(QEvent::Type type, QPointF areaPoint, Qt::MouseButton button, Qt::MouseButtons buttons);

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
};

void tst_HighDpi::init()
{
    const QString path = m_dir.filePath(QStringLiteral("hidpi.nes"));
    QVERIFY(writeFile(path, gameRom()));
    m_window = loadedWindow(path);
    QVERIFY(m_window);
    QCOMPARE(m_window->devicePixelRatio(), 2.0);
}

void tst_HighDpi::layoutInLogicalPixels()
{
    QCOMPARE(m_window->centralWidget()->size(), QSize(440, 337));
    QCOMPARE(m_window->canvas()->geometry(), QRect(8, 8, 256, 239));
    QCOMPARE(m_window->findChild<QWidget*>(QStringLiteral("Frame2"))->geometry(), QRect(270, 8, 161, 169));
    QCOMPARE(m_window->tile(9)->size(), QSize(28, 29));
    QCOMPARE(m_window->canvas()->findChild<QWidget*>(QStringLiteral("Picture4"))->geometry(),
             QRect(1, 232, 254, 6));
}

void tst_HighDpi::pointerInCanvasPixels()
{
    ScreenCanvas* canvas = m_window->canvas();
    // A whole logical pixel, through the window as the system delivers it.
    clickAt(*m_window, canvas, QPoint(1 + 127, 1 + 100));
    QCOMPARE(m_window->screenLayout().positions[0], (CanvasPosition{128.0f, CanvasGeometry::canvasY(100)}));
    // Half a logical pixel is one device pixel here; it still reads in canvas pixels.
    const QPointF half(1 + 63.5, 1 + 20.5);
    QMouseEvent press(QEvent::MouseButtonPress, half, canvas->mapToGlobal(half), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QCOMPARE(m_window->screenLayout().positions[0],
             (CanvasPosition{CanvasGeometry::canvasX(63.5), CanvasGeometry::canvasY(20.5)}));
    QCOMPARE(m_window->screenLayout().positions[0].x, 64.0f);
}

void tst_HighDpi::objectsDrawnAtDoubleResolution()
{
    ScreenCanvas* canvas = m_window->canvas();
    m_window->document()->setPosition(16, {128, 120}); // a name field: opaque dark blue with white letters
    const QImage image = canvas->grab().toImage();
    QCOMPARE(image.size(), QSize(512, 478));
    const QRect drawn = canvas->objectRect(16);
    QCOMPARE(drawn.topLeft(), QPoint(1 + 127, 1 + 119));
    // Its top row is empty ground: both device pixels of its first logical pixel are dark blue.
    const QColor ground(0x27, 0x1B, 0x8F);
    QCOMPARE(image.pixelColor(drawn.left() * 2, drawn.top() * 2), ground);
    QCOMPARE(image.pixelColor(drawn.left() * 2 + 1, drawn.top() * 2 + 1), ground);
    QCOMPARE(image.pixelColor(drawn.left() * 2 - 1, drawn.top() * 2), QColor(Qt::black));
}

void tst_HighDpi::sendToCanvas(QEvent::Type type, QPointF areaPoint, Qt::MouseButton button,
                               Qt::MouseButtons buttons)
{
    const QPointF local = areaPoint + QPointF(1, 1);
    QMouseEvent event(type, local, canvas()->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &event);
}

void tst_HighDpi::everySubPixelStepIsStored_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<bool>("presses"); // each step a press of its own, or a drag with the left button
    QTest::addColumn<QList<QPointF>>("steps");
    // Half a logical pixel is one device pixel. Steps of a half land twice in a row on the same whole
    // pixel of the drawing area, so the picture does not move, but the position does.
    const QList<QPointF> across = {{100, 50}, {100.5, 50}, {101, 50}, {101.5, 50}, {101, 50}, {100.5, 50}};
    const QList<QPointF> down = {{30, 120}, {30, 120.5}, {30, 121}, {30, 121.5}, {30, 121}, {30, 120.5}};
    const QList<QPointF> diagonal = {{200, 10}, {200.5, 10.5}, {201, 11}, {200.5, 11}, {200.5, 10.5}};
    QTest::newRow("sprite 0 dragged across") << 0 << false << across;
    QTest::newRow("sprite 3 dragged down") << 3 << false << down;
    QTest::newRow("cursor 6 dragged slantwise") << 6 << false << diagonal;
    QTest::newRow("sprite 1 pressed across") << 1 << true << across;
    QTest::newRow("cursor 5 pressed down") << 5 << true << down;
}

// The layout holds the exact position of every pointer step, also of one that leaves the picture on the
// same screen pixel.
void tst_HighDpi::everySubPixelStepIsStored()
{
    QFETCH(int, object);
    QFETCH(bool, presses);
    QFETCH(QList<QPointF>, steps);
    QTest::mouseClick(m_window->tile(object), Qt::LeftButton);
    QCOMPARE(m_window->document()->selectedObject(), object);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QPointF at = steps[i];
        if (presses || i == 0)
            sendToCanvas(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        else
            sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        if (presses)
            sendToCanvas(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // Drawing-area pixel (c, r) reads as canvas position (c x 256 / 254, r x 239 / 237).
        const CanvasPosition expected{float(at.x() * 256 / 254), float(at.y() * 239 / 237)};
        QVERIFY2(m_window->screenLayout().positions[object] == expected,
                 qPrintable(QStringLiteral("step %1 to (%2, %3)").arg(i).arg(at.x()).arg(at.y())));
    }
    if (!presses)
        sendToCanvas(QEvent::MouseButtonRelease, steps.last(), Qt::LeftButton, Qt::NoButton);
}

QTEST_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
