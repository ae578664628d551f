// The screen canvas: its coordinate system, what it draws where and in which order, the overscan bars and
// the view switch, and how little it repaints when an object moves.
#include "WindowTestSupport.h"

#include "CanvasGeometry.h"
#include "OverscanBar.h"
#include "PictureSet.h"
#include "ScreenCanvas.h"

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace corvane;

using namespace support;

namespace {

// Records the region of every paint event the canvas gets.
class PaintRecorder : public QObject
{
public:
    QRegion painted;
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++events;
        }
        return false;
    }
};

// The colour of the first opaque pixel of a picture, and where it is.
QPoint firstOpaquePixel(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255)
                return {x, y};
    return {-1, -1};
}

} // namespace

class tst_ScreenCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void pointerPositionsInCanvasPixels_data();
    void pointerPositionsInCanvasPixels();
    void objectsDrawnAtTheirPlace_data();
    void objectsDrawnAtTheirPlace();
    void backgroundCoversTheBackColour();
    void stacking();
    void objectsAreCutAtTheEdge();
    void barsCoverTheOverscanRows();
    void viewSwitch();
    void pressOnABarReachesNothing();
    void moveRepaintsOnlyWhatChanged();

private:
    ScreenCanvas* canvas() const { return m_window->canvas(); }
    QWidget* topBar() const { return canvas()->findChild<QWidget*>(QStringLiteral("Picture3")); }
    QWidget* bottomBar() const { return canvas()->findChild<QWidget*>(QStringLiteral("Picture4")); }
    QImage shot() const { return canvas()->grab().toImage(); }
    QPushButton* viewButton() const { return m_window->findChild<QPushButton*>(QStringLiteral("Command3")); }

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
};

void tst_ScreenCanvas::init()
{
    const QString path = m_dir.filePath(QStringLiteral("canvas.nes"));
    QVERIFY(writeFile(path, gameRom()));
    m_window = loadedWindow(path);
    QVERIFY(m_window);
}

void tst_ScreenCanvas::pointerPositionsInCanvasPixels_data()
{
    QTest::addColumn<QPoint>("areaPixel"); // column and row of the drawing area
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("top-left") << QPoint(0, 0) << 0.0f << 0.0f;
    QTest::newRow("column 127") << QPoint(127, 10) << 128.0f << float(10.0 * 239 / 237);
    QTest::newRow("last column 253") << QPoint(253, 100) << float(253.0 * 256 / 254)
                                     << float(100.0 * 239 / 237);
    QTest::newRow("last row 236") << QPoint(50, 236) << float(50.0 * 256 / 254) << float(236.0 * 239 / 237);
}

void tst_ScreenCanvas::pointerPositionsInCanvasPixels()
{
    QFETCH(QPoint, areaPixel);
    QFETCH(float, x);
    QFETCH(float, y);
    viewButton()->click(); // PAL: no bars over the first and last rows
    QSignalSpy pressed(canvas(), &ScreenCanvas::pointerPressed);
    clickAt(*m_window, canvas(), areaPixel + QPoint(1, 1));
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed[0][0].toFloat(), x);
    QCOMPARE(pressed[0][1].toFloat(), y);
    if (areaPixel == QPoint(253, 100))
        QCOMPARE(qRound(x * 100), 25499); // 254.99
    if (areaPixel == QPoint(50, 236))
        QCOMPARE(qRound(y * 100), 23799); // 237.99
}

void tst_ScreenCanvas::objectsDrawnAtTheirPlace_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QPoint>("areaPixel");
    QTest::newRow("origin") << 0.0f << 0.0f << QPoint(0, 0);
    QTest::newRow("64, 64") << 64.0f << 64.0f << QPoint(64, 63);       // 63.5 to even, 63.46
    QTest::newRow("128, 120") << 128.0f << 120.0f << QPoint(127, 119); // 127, 118.996
    QTest::newRow("fraction") << 100.79f << 50.5f << QPoint(100, 50);
    QTest::newRow("256, 239") << 256.0f << 239.0f << QPoint(254, 237); // just outside
    QTest::newRow("negative") << -10.0f << -3.0f << QPoint(-10, -3);
}

void tst_ScreenCanvas::objectsDrawnAtTheirPlace()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QPoint, areaPixel);
    m_window->document()->setPosition(16, {x, y});
    QCOMPARE(m_window->screenLayout().positions[16], (CanvasPosition{x, y})); // kept exactly, not rounded
    QCOMPARE(canvas()->objectRect(16), QRect(areaPixel + QPoint(1, 1), QSize(32, 8)));
}

void tst_ScreenCanvas::backgroundCoversTheBackColour()
{
    for (int i = 0; i < 20; ++i)
        m_window->document()->setPosition(i, {1000, 1000}); // out of sight
    viewButton()->click();
    const QImage image = shot();
    for (int y = 1; y <= 237; ++y)
        for (int x = 1; x <= 254; ++x)
            QVERIFY2(image.pixelColor(x, y) == QColor(Qt::black),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black)); // the flat border
    QCOMPARE(image.pixelColor(255, 238), QColor(Qt::black));
}

// A box lies beneath whatever is drawn inside it, wherever it is moved; the bars lie above everything.
void tst_ScreenCanvas::stacking()
{
    const QImage& sprite = PictureSet::SpriteImage(0);
    const QPoint spritePixel = firstOpaquePixel(sprite);
    QVERIFY(spritePixel.x() >= 0);
    const QColor spriteColour = QColor::fromRgba(sprite.pixel(spritePixel));

    m_window->document()->setPosition(8, {0, 80});   // box 0
    m_window->document()->setPosition(0, {16, 100}); // sprite 0 inside it
    QPoint at = canvas()->objectRect(0).topLeft() + spritePixel;
    QCOMPARE(shot().pixelColor(at), spriteColour);

    m_window->document()->setPosition(8, {8, 96}); // the box moved onto the sprite stays beneath it
    at = canvas()->objectRect(0).topLeft() + spritePixel;
    QCOMPARE(shot().pixelColor(at), spriteColour);
    // Around the sprite the box's field shows, and at the box's rounded corner the background.
    const QRect box = canvas()->objectRect(8);
    QCOMPARE(shot().pixelColor(box.topLeft()), QColor(Qt::black));
    QCOMPARE(shot().pixelColor(box.center() + QPoint(30, 20)), QColor(0x24, 0x18, 0x8C));

    // A name field above a class title above a cursor above a sprite.
    m_window->document()->setPosition(4, {16, 100});
    const QPoint cursorPixel = firstOpaquePixel(PictureSet::CursorImage());
    at = canvas()->objectRect(4).topLeft() + cursorPixel;
    QCOMPARE(shot().pixelColor(at), QColor::fromRgba(PictureSet::CursorImage().pixel(cursorPixel)));
    m_window->document()->setPosition(12, {16, 100});
    m_window->document()->setPosition(16, {16, 100});
    QCOMPARE(shot().pixelColor(canvas()->objectRect(16).topLeft()), QColor(0x27, 0x1B, 0x8F));
}

void tst_ScreenCanvas::objectsAreCutAtTheEdge()
{
    viewButton()->click();
    m_window->document()->setPosition(12, {240, 100}); // a class title, 56 wide, runs over the right edge
    const QImage image = shot();
    QCOMPARE(image.pixelColor(254, canvas()->objectRect(12).top()), QColor(0x27, 0x1B, 0x8F));
    QCOMPARE(image.pixelColor(255, canvas()->objectRect(12).top()), QColor(Qt::black)); // the border
    QCOMPARE(m_window->screenLayout().positions[12].x, 240.0f);                         // not brought back
}

void tst_ScreenCanvas::barsCoverTheOverscanRows()
{
    auto* top = topBar();
    auto* bottom = bottomBar();
    QCOMPARE(top->geometry(), QRect(1, 1, 254, 6));
    QCOMPARE(bottom->geometry(), QRect(1, 232, 254, 6));
    // Canvas rows 0 to 5 and 233 to 238.
    QCOMPARE(CanvasGeometry::canvasY(6) > 6.0f && CanvasGeometry::canvasY(6) < 7.0f, true);
    QCOMPARE(CanvasGeometry::canvasY(231) > 232.0f && CanvasGeometry::canvasY(231) < 233.0f, true);

    m_window->document()->setPosition(16, {100, 0}); // name fields are opaque: they hide the background
    m_window->document()->setPosition(17, {100, 233});
    QImage image = shot();
    const QColor grey(0x40, 0x40, 0x40), text(0x27, 0x1B, 0x8F);
    QCOMPARE(image.pixelColor(canvas()->objectRect(16).topLeft()), grey);
    QCOMPARE(image.pixelColor(canvas()->objectRect(17).topLeft()), grey);
    QCOMPARE(image.pixelColor(QPoint(150, 7)), QColor(Qt::black)); // just below the top bar

    viewButton()->click(); // PAL
    image = shot();
    QCOMPARE(image.pixelColor(canvas()->objectRect(16).topLeft()), text);
    QCOMPARE(image.pixelColor(canvas()->objectRect(17).topLeft()), text);
    QCOMPARE(m_window->screenLayout().positions[16],
             (CanvasPosition{100, 0})); // the same place in both views
}

void tst_ScreenCanvas::viewSwitch()
{
    QPushButton* button = viewButton();
    const ScreenLayout layout = m_window->screenLayout();
    QCOMPARE(button->text(), QStringLiteral("(NTSC)"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("(PAL)"));
    QVERIFY(topBar()->isHidden());
    QVERIFY(bottomBar()->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("(NTSC)"));
    QVERIFY(!topBar()->isHidden());
    QVERIFY(!bottomBar()->isHidden());
    QVERIFY(m_window->screenLayout() == layout);
    QCOMPARE(m_window->selectedObject(), qint16(0));
    auto* label = m_window->findChild<QLabel*>(QStringLiteral("Label7"));
    QCOMPARE(label->text(), QStringLiteral("Switch between NTSC and Pal"));
    QVERIFY(label->wordWrap());
}

void tst_ScreenCanvas::pressOnABarReachesNothing()
{
    const CanvasPosition before = m_window->screenLayout().positions[0];
    QSignalSpy pressed(canvas(), &ScreenCanvas::pointerPressed);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        clickAt(*m_window, canvas(), QPoint(60, 3), button);   // top bar
        clickAt(*m_window, canvas(), QPoint(60, 236), button); // bottom bar
    }
    QCOMPARE(pressed.size(), 0);
    QCOMPARE(m_window->screenLayout().positions[0], before);

    viewButton()->click(); // PAL: the same rows place the object
    clickAt(*m_window, canvas(), QPoint(60, 3));
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(m_window->screenLayout().positions[0],
             (CanvasPosition{CanvasGeometry::canvasX(59), CanvasGeometry::canvasY(2)}));
}

void tst_ScreenCanvas::moveRepaintsOnlyWhatChanged()
{
    PaintRecorder recorder;
    canvas()->installEventFilter(&recorder);
    QCoreApplication::processEvents();
    recorder.painted = QRegion();
    recorder.events = 0;

    const QRect before = canvas()->objectRect(0);
    m_window->document()->setPosition(0, {120, 120});
    const QRect after = canvas()->objectRect(0);
    QTRY_VERIFY(recorder.events > 0);
    const QRegion expected = QRegion(before) + QRegion(after);
    QVERIFY2(expected.contains(recorder.painted.boundingRect()) || (recorder.painted - expected).isEmpty(),
             "repainted more than the rectangles the object left and entered");
    QVERIFY(!recorder.painted.intersects(QRect(200, 200, 40, 30))); // far from both
    QVERIFY(recorder.painted.contains(before.center()));
    QVERIFY(recorder.painted.contains(after.center()));
    canvas()->removeEventFilter(&recorder);
}

QTEST_MAIN(tst_ScreenCanvas)
#include "tst_screencanvas.moc"
