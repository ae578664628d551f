// The screen canvas: its coordinate system, what it draws where and in which order, the overscan bars and
// the view switch, and how little it repaints when an object moves.
#include "WindowTestSupport.h"

#include "CanvasGeometry.h"
#include "OverscanBar.h"
#include "PictureSet.h"
#include "ScreenCanvas.h"

#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <utility>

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

// A ROM whose table puts every object out of sight: sprites and cursors below the bottom edge, the tile
// objects far beyond it. What a test then places is all the canvas shows.
QByteArray emptyScreenRom()
{
    QByteArray rom = gameRom();
    for (int i = 0; i < ScreenObject::Count; ++i) {
        putByte(rom, ScreenObject(i).xOffset(), 0xFF);
        putByte(rom, ScreenObject(i).yOffset(), 0xFF);
    }
    return rom;
}

QRgb opaque(QRgb colour)
{
    return colour | 0xFF000000u;
}

bool isOpaque(QRgb colour)
{
    return qAlpha(colour) == 255;
}

QString place(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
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
    void stackingOrder_data();
    void stackingOrder();
    void opaqueWhiteStaysWhite_data();
    void opaqueWhiteStaysWhite();
    void objectsAreCutAtTheEdge();
    void barsCoverTheOverscanRows();
    void viewSwitch();
    void pressOnABarReachesNothing();
    void moveRepaintsOnlyWhatChanged();
    void stepByStepPaintMatchesAFullPaint_data();
    void stepByStepPaintMatchesAFullPaint();

private:
    ScreenCanvas* canvas() const { return m_window->canvas(); }
    QWidget* topBar() const { return canvas()->findChild<QWidget*>(QStringLiteral("Picture3")); }
    QWidget* bottomBar() const { return canvas()->findChild<QWidget*>(QStringLiteral("Picture4")); }
    QImage shot() const { return canvas()->grab().toImage(); }
    QPushButton* viewButton() const { return m_window->findChild<QPushButton*>(QStringLiteral("Command3")); }
    // Loads a table that puts every object out of sight.
    void clearScreen();
    // Picks `object` in the palette and presses on the drawing area's pixel `areaPixel`, which puts the
    // object's top-left corner there.
    void placeAt(int object, QPoint areaPixel);
    // The drawing area as the window last showed it: what the update after each change painted into the
    // window's backing store, on top of what was there before.
    QImage paintedArea() const;
    // The drawing area painted afresh, all of it.
    QImage freshArea() const;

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

void tst_ScreenCanvas::clearScreen()
{
    QVERIFY(!load(*m_window, writeFixture(m_dir, QStringLiteral("empty.nes"), emptyScreenRom())).shown);
}

void tst_ScreenCanvas::placeAt(int object, QPoint areaPixel)
{
    QWidget* tile = m_window->findChild<QWidget*>(QStringLiteral("Picture2_%1").arg(object));
    QVERIFY(tile);
    clickAt(*m_window, tile, tile->rect().center());
    QCOMPARE(m_window->document()->selectedObject(), object);
    clickAt(*m_window, canvas(), areaPixel + QPoint(1, 1));
}

QImage tst_ScreenCanvas::paintedArea() const
{
    const QPoint area = canvas()->mapTo(m_window.get(), QPoint(1, 1));
    // Offscreen, grabbing the window reads its backing store; it paints nothing itself.
    return m_window->screen()
        ->grabWindow(m_window->winId(), area.x(), area.y(), 254, 237)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage tst_ScreenCanvas::freshArea() const
{
    return canvas()->grab(QRect(1, 1, 254, 237)).toImage().convertToFormat(QImage::Format_RGB32);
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

void tst_ScreenCanvas::stackingOrder_data()
{
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    // From the top: name fields, class titles, cursors, sprites, boxes. The canvas paints in one
    // sequence, so neighbouring pairs fix the whole order.
    const int fromTop[ScreenObject::Count] = {19, 18, 17, 16, 15, 14, 13, 12, 5, 4,
                                              7,  6,  0,  2,  1,  3,  11, 10, 9, 8};
    for (int i = 0; i + 1 < ScreenObject::Count; ++i)
        QTest::addRow("%d above %d", fromTop[i], fromTop[i + 1]) << fromTop[i] << fromTop[i + 1];
}

// Two objects overlap a little off each other; wherever both are opaque and differ in colour the upper
// one shows, whichever of them was placed last.
void tst_ScreenCanvas::stackingOrder()
{
    QFETCH(int, upper);
    QFETCH(int, lower);
    clearScreen();
    const QImage& upperPicture = PictureSet::canvasPicture(upper);
    const QImage& lowerPicture = PictureSet::canvasPicture(lower);

    // Drawing-area pixels; the second time both move to another place, the upper one first.
    for (const auto& [lowerAt, upperPlacedLast] :
         {std::pair{QPoint(60, 60), true}, {QPoint(140, 110), false}}) {
        const QPoint upperAt = lowerAt + QPoint(3, 2);
        if (upperPlacedLast) {
            placeAt(lower, lowerAt);
            placeAt(upper, upperAt);
        } else {
            placeAt(upper, upperAt);
            placeAt(lower, lowerAt);
        }
        const QImage shown = freshArea();
        int decisive = 0;
        for (int y = 0; y < upperPicture.height(); ++y)
            for (int x = 0; x < upperPicture.width(); ++x) {
                const QPoint at = upperAt + QPoint(x, y);
                const QPoint inLower = at - lowerAt;
                if (!lowerPicture.rect().contains(inLower))
                    continue;
                const QRgb above = upperPicture.pixel(x, y), below = lowerPicture.pixel(inLower);
                if (!isOpaque(above) || !isOpaque(below) || above == below)
                    continue;
                ++decisive;
                QVERIFY2(opaque(shown.pixel(at)) == above,
                         qPrintable(QStringLiteral("area pixel %1, %2 placed last")
                                        .arg(place(at))
                                        .arg(upperPlacedLast ? upper : lower)));
            }
        QVERIFY2(decisive > 0, "the two pictures never differ where they overlap");
    }
}

void tst_ScreenCanvas::opaqueWhiteStaysWhite_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<bool>("overBox");
    QTest::newRow("sprite 0 over a box") << 0 << true;
    QTest::newRow("sprite 3 over the background") << 3 << false;
    QTest::newRow("cursor 4 over a box") << 4 << true;
    QTest::newRow("cursor 7 over the background") << 7 << false;
    QTest::newRow("class title 13 over a box") << 13 << true;
    QTest::newRow("name field 18 over the background") << 18 << false;
}

// Transparency goes by palette entry: the white highlights, the white hand and the white letters are
// opaque entries, and only the transparent entry lets the box or the background show.
void tst_ScreenCanvas::opaqueWhiteStaysWhite()
{
    QFETCH(int, object);
    QFETCH(bool, overBox);
    clearScreen();
    const QPoint boxAt(40, 40), objectAt(60, 60); // the object lies inside the box's field
    if (overBox)
        placeAt(8, boxAt);
    placeAt(object, objectAt);

    const QImage shown = freshArea();
    const QImage& picture = PictureSet::canvasPicture(object);
    const QImage& box = PictureSet::BoxImage();
    int whites = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint at = objectAt + QPoint(x, y);
            const QRgb colour = picture.pixel(x, y);
            const QRgb beneath = overBox ? box.pixel(at - boxAt) : qRgb(0, 0, 0);
            whites += colour == qRgb(0xFF, 0xFF, 0xFF);
            QVERIFY2(opaque(shown.pixel(at)) == (isOpaque(colour) ? colour : beneath),
                     qPrintable(QStringLiteral("picture pixel %1").arg(place(QPoint(x, y)))));
        }
    QVERIFY2(whites > 0, "the picture has no opaque white pixel");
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
    // Others (a view of the game's screen) follow the switch through the editor's signal.
    QSignalSpy toggled(m_window->editor(), &EditorPanel::overscanToggled);
    QCOMPARE(button->text(), QStringLiteral("(NTSC)"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("(PAL)"));
    QVERIFY(topBar()->isHidden());
    QVERIFY(bottomBar()->isHidden());
    QCOMPARE(toggled.size(), 1);
    QCOMPARE(toggled[0][0].toBool(), false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("(NTSC)"));
    QVERIFY(!topBar()->isHidden());
    QVERIFY(!bottomBar()->isHidden());
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(toggled[1][0].toBool(), true);
    QVERIFY(m_window->screenLayout() == layout);
    QCOMPARE(m_window->document()->selectedObject(), 0);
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

void tst_ScreenCanvas::stepByStepPaintMatchesAFullPaint_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<int>>("objects");
    QTest::addColumn<bool>("pal");
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    QTest::newRow("sprites and cursors over two boxes")
        << 1u << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << false;
    QTest::newRow("every object") << 2718u << all << false;
    QTest::newRow("every object, PAL view") << 31415u << all << true;
    QTest::newRow("boxes, class titles and name fields")
        << 42u << QList<int>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19} << true;
}

// Dragging objects about repaints only parts of the canvas. After every step the window must show what
// a full paint of the same layout shows: nothing stale where an object left and uncovered another.
void tst_ScreenCanvas::stepByStepPaintMatchesAFullPaint()
{
    QFETCH(quint32, seed);
    QFETCH(QList<int>, objects);
    QFETCH(bool, pal);
    if (pal)
        clickAt(*m_window, viewButton(), viewButton()->rect().center());
    // Start from a clean, fully painted canvas: the sample layout, crowded in the middle.
    QCoreApplication::processEvents();
    QCOMPARE(paintedArea(), freshArea());

    QRandomGenerator random(seed);
    // Presses inside the drawing area and clear of the bars; moves also beyond the canvas.
    const int pressTop = pal ? 0 : 7, pressBottom = pal ? 236 : 230;
    auto pointIn = [&random](int x0, int y0, int x1, int y1) {
        return QPoint(random.bounded(x0, x1 + 1), random.bounded(y0, y1 + 1));
    };
    for (int step = 0; step < 16; ++step) {
        const int object = objects[random.bounded(int(objects.size()))];
        QWidget* tile = m_window->findChild<QWidget*>(QStringLiteral("Picture2_%1").arg(object));
        clickAt(*m_window, tile, tile->rect().center());
        QPoint at = QPoint(1, 1) + pointIn(0, pressTop, 253, pressBottom);
        pressAt(*m_window, canvas(), at);
        for (int move = 0; move <= 4; ++move) {
            if (move > 0) {
                at = pointIn(-40, -30, 300, 270);
                QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), at));
            }
            QCoreApplication::processEvents(); // the window repaints what the step changed
            const QImage painted = paintedArea(), fresh = freshArea();
            if (painted != fresh) {
                QPoint wrong(-1, -1);
                for (int y = 0; y < fresh.height() && wrong.x() < 0; ++y)
                    for (int x = 0; x < fresh.width() && wrong.x() < 0; ++x)
                        if (painted.pixel(x, y) != fresh.pixel(x, y))
                            wrong = QPoint(x, y);
                QFAIL(qPrintable(QStringLiteral("step %1, move %2 of object %3: stale pixel at area pixel %4")
                                     .arg(step)
                                     .arg(move)
                                     .arg(object)
                                     .arg(place(wrong))));
            }
        }
        releaseAt(*m_window, canvas(), at);
    }
}

QTEST_MAIN(tst_ScreenCanvas)
#include "tst_screencanvas.moc"
