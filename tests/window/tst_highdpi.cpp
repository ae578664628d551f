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

private:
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

QTEST_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
