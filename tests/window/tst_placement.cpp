// Placing and dragging the selected object with the mouse on the canvas, with the readouts.
#include "WindowTestSupport.h"

#include "CanvasGeometry.h"
#include "PaletteTile.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace corvane;

using namespace support;

// Lets data rows carry mouse buttons: addColumn() and QFETCH work on types known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::MouseButtons)

class tst_Placement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void pressPutsTheCornerAtThePointer_data();
    void pressPutsTheCornerAtThePointer();
    void leftDragSnapsTileObjects_data();
    void leftDragSnapsTileObjects();
    void dragSnapsFromObject8On_data();
    void dragSnapsFromObject8On();
    void spriteDragShowsRoundedReadouts();
    void movesWithOtherButtonsDoNothing_data();
    void movesWithOtherButtonsDoNothing();
    void dragGoesOnOutsideTheCanvasAndOverTheBars();
    void clickWithoutMoveLeavesATileObjectOffTheGrid();
    void beforeAnyTileClickObject0Moves();
    void choosingAnotherObjectMovesNothing();
    void saveWritesTheDraggedPlace();
    void readoutsAreDisplayOnly();

private:
    ScreenCanvas* canvas() const { return m_window->canvas(); }
    // Text2 holds x and Text3 holds y. Both are empty in a new window and change with a left drag
    // only, not with a press or a new selection.
    ReadoutBox* textX() const { return m_window->findChild<ReadoutBox*>(QStringLiteral("Text2")); }
    ReadoutBox* textY() const { return m_window->findChild<ReadoutBox*>(QStringLiteral("Text3")); }
    CanvasPosition position(int object) const { return m_window->screenLayout().positions[object]; }
    // Sends the click straight to the tile and not through the window, which is enough here
    // because only the selection matters.
    void select(int tile) { QTest::mouseClick(m_window->tile(tile), Qt::LeftButton); }
    // Events at fractional canvas positions, as a high-resolution pointer delivers them.
    void sendToCanvas(QEvent::Type type, float x, float y, Qt::MouseButton button, Qt::MouseButtons buttons);
    // Turns canvas units into widget coordinates, the reverse of what the canvas does with the
    // pointer. Unit x = 100 becomes 1 + 99.22 = 100.22, and y = 150 becomes about 149.74. Such
    // fractions cannot be reached with the whole-pixel QPoint events.
    QPointF areaPoint(float x, float y) const
    {
        return QPointF(1.0 + double(x) * 254 / 256, 1.0 + double(y) * 237 / 239);
    }

    QTemporaryDir m_dir;
    // The file the window has open; the save test reads it back from here.
    QString m_path;
    std::unique_ptr<Form1> m_window;
};

// Writes the ROM file anew for every test and data row, so that bytes saved by one test cannot
// reach the next.
void tst_Placement::init()
{
    m_path = m_dir.filePath(QStringLiteral("place.nes"));
    QVERIFY(writeFile(m_path, gameRom()));
    m_window = loadedWindow(m_path);
    QVERIFY(m_window);
    QApplication::processEvents();
}

// Builds the event by hand and delivers it before returning, so the position can be checked on the
// next line. `button` is the one that goes down or up, NoButton for a move; `buttons` are those
// held after the event, so a release of the last one passes NoButton.
void tst_Placement::sendToCanvas(QEvent::Type type, float x, float y, Qt::MouseButton button,
                                 Qt::MouseButtons buttons)
{
    const QPointF local = areaPoint(x, y);
    QMouseEvent event(type, local, canvas()->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &event);
}

void tst_Placement::pressPutsTheCornerAtThePointer_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("sprite, left") << 0 << Qt::LeftButton;
    QTest::newRow("sprite, right") << 2 << Qt::RightButton;
    QTest::newRow("cursor, middle") << 6 << Qt::MiddleButton;
    // A press alone puts even a tile object at the raw pointer position; snapping belongs to the
    // drag.
    QTest::newRow("box, left: no snapping") << 9 << Qt::LeftButton;
    QTest::newRow("name field, right") << 19 << Qt::RightButton;
}

void tst_Placement::pressPutsTheCornerAtThePointer()
{
    QFETCH(int, object);
    QFETCH(Qt::MouseButton, button);
    select(object);
    QCOMPARE(m_window->document()->selectedObject(), object);
    const QPoint at(1 + 37, 1 + 101); // drawing-area pixel 37, 101
    pressAt(*m_window, canvas(), at, button);
    releaseAt(*m_window, canvas(), at, button);
    // Pixel (37, 101) becomes 37 x 256 / 254 = 37.29 and 101 x 239 / 237 = 101.85. On the grid, x
    // would have been 40.
    QCOMPARE(position(object), (CanvasPosition{CanvasGeometry::canvasX(37), CanvasGeometry::canvasY(101)}));
    QVERIFY(position(object).x != 40.0f); // 37.29: neither snapped nor rounded
    // No move came between press and release, so the readouts of this new window are still empty.
    QVERIFY(textX()->text().isEmpty());
    QVERIFY(textY()->text().isEmpty());
}

void tst_Placement::leftDragSnapsTileObjects_data()
{
    // `v` is tried as x and then as y. Halfway values go to the even multiple of 8: 12 / 8 = 1.5
    // gives 2 and so 16, 20 / 8 = 2.5 gives 2 and so 16 again, 28 / 8 = 3.5 gives 4 and so 32. The
    // same holds below zero. 27.9 / 8 = 3.49 is under the half and gives 24.
    QTest::addColumn<float>("v");
    QTest::addColumn<float>("snapped");
    QTest::addColumn<QString>("readout");
    QTest::newRow("12 to 16") << 12.0f << 16.0f << QStringLiteral("16");
    QTest::newRow("20 to 16") << 20.0f << 16.0f << QStringLiteral("16");
    QTest::newRow("28 to 32") << 28.0f << 32.0f << QStringLiteral("32");
    QTest::newRow("-12 to -16") << -12.0f << -16.0f << QStringLiteral("-16");
    QTest::newRow("27.9 to 24") << 27.9f << 24.0f << QStringLiteral("24");
    QTest::newRow("64 stays") << 64.0f << 64.0f << QStringLiteral("64");
}

void tst_Placement::leftDragSnapsTileObjects()
{
    QFETCH(float, v);
    QFETCH(float, snapped);
    QFETCH(QString, readout);
    for (int object : {9, 13, 18}) {
        select(object);
        sendToCanvas(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton, Qt::LeftButton);
        // The other coordinate is held at 150, which snaps to 152 since 150 / 8 = 18.75 rounds to
        // 19. Each axis is thus seen to snap on its own.
        sendToCanvas(QEvent::MouseMove, v, 150, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(position(object).x, snapped);
        QCOMPARE(position(object).y, 152.0f);
        sendToCanvas(QEvent::MouseMove, 150, v, Qt::NoButton, Qt::LeftButton);
        sendToCanvas(QEvent::MouseButtonRelease, 150, v, Qt::LeftButton, Qt::NoButton);
        // Read after the release, which must leave the snapped position as the last move set it.
        QCOMPARE(position(object), (CanvasPosition{152, snapped}));
        QCOMPARE(textX()->text(), QStringLiteral("152"));
        QCOMPARE(textY()->text(), readout);
    }
}

void tst_Placement::dragSnapsFromObject8On_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<bool>("snapped");
    // The rows take both ends of each group, so a limit that is off by one shows up at object 7 or
    // 8.
    QTest::newRow("sprite 0, the first") << 0 << false;
    QTest::newRow("cursor 3, object 7, the last in pixels") << 7 << false;
    QTest::newRow("box 0, object 8, the first in tiles") << 8 << true;
    QTest::newRow("name field 3, object 19, the last") << 19 << true;
}

// Only the tile objects, 8 to 19, snap to the 8-pixel grid while dragged; 0 to 7 keep the pointer's
// position.
void tst_Placement::dragSnapsFromObject8On()
{
    QFETCH(int, object);
    QFETCH(bool, snapped);
    select(object);
    pressAt(*m_window, canvas(), QPoint(1 + 10, 1 + 10));
    // Drawing-area pixel (37, 101) reads as (37.29, 101.85): on the grid (40, 104).
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(1 + 37, 1 + 101)));
    releaseAt(*m_window, canvas(), QPoint(1 + 37, 1 + 101));
    // Cast to float because positions are stored as floats; the comparison is exact, so a double's
    // extra digits would not match.
    const CanvasPosition pointer{float(37.0 * 256 / 254), float(101.0 * 239 / 237)};
    QCOMPARE(position(object), (snapped ? CanvasPosition{40, 104} : pointer));
    // A pixel object shows its position rounded, 37.29 as 37 and 101.85 as 102, although the
    // stored value keeps the fraction.
    QCOMPARE(textX()->text(), snapped ? QStringLiteral("40") : QStringLiteral("37"));
    QCOMPARE(textY()->text(), snapped ? QStringLiteral("104") : QStringLiteral("102"));
}

// Over screen column 100 a sprite's x is 100.79: stored as it is, shown rounded.
void tst_Placement::spriteDragShowsRoundedReadouts()
{
    select(1);
    pressAt(*m_window, canvas(), QPoint(1 + 40, 1 + 40));
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(1 + 100, 1 + 118)));
    releaseAt(*m_window, canvas(), QPoint(1 + 100, 1 + 118));
    QCOMPARE(textX()->text(), QStringLiteral("101"));
    // Two decimals are compared as a whole number, independently of CanvasGeometry; the next check
    // then asks for its exact value.
    QCOMPARE(qRound(position(1).x * 100), 10079);
    QCOMPARE(position(1).x, CanvasGeometry::canvasX(100));
    QCOMPARE(textY()->text(), QStringLiteral("119")); // 118 x 239 / 237 = 118.996
    QCOMPARE(position(1).y, CanvasGeometry::canvasY(118));
}

void tst_Placement::movesWithOtherButtonsDoNothing_data()
{
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton);
    QTest::newRow("middle") << Qt::MouseButtons(Qt::MiddleButton);
    // Sets that include the left button count too: a move drags only when the left button is the
    // only one held.
    QTest::newRow("left and right") << (Qt::LeftButton | Qt::RightButton);
    QTest::newRow("left and middle") << (Qt::LeftButton | Qt::MiddleButton);
    QTest::newRow("all three") << (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

void tst_Placement::movesWithOtherButtonsDoNothing()
{
    QFETCH(Qt::MouseButtons, buttons);
    select(10);
    // A left drag first, so that the readouts hold something to keep.
    pressAt(*m_window, canvas(), QPoint(50, 50));
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(66, 66)));
    releaseAt(*m_window, canvas(), QPoint(66, 66));
    const QString x = textX()->text(), y = textY()->text();
    // With empty readouts, the later check that they kept their text would prove nothing.
    QVERIFY(!x.isEmpty());

    // Every button of the set pressed at one point (each press places the object there), then a move.
    const QPoint start(120, 120);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (buttons.testFlag(button))
            pressAt(*m_window, canvas(), start, button);
    const CanvasPosition pressed = position(10);
    // Widget point 120 is drawing-area pixel 119, because of the border. Object 10 is a tile
    // object, but the presses leave it unsnapped at about (119.94, 120.00).
    QCOMPARE(pressed, (CanvasPosition{CanvasGeometry::canvasX(119), CanvasGeometry::canvasY(119)}));
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(180, 150)));
    QCOMPARE(position(10), pressed);
    QCOMPARE(textX()->text(), x);
    QCOMPARE(textY()->text(), y);
    // Releases exactly what was pressed, so that no button is still held when the next row starts.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (buttons.testFlag(button))
            releaseAt(*m_window, canvas(), QPoint(180, 150), button);
}

void tst_Placement::dragGoesOnOutsideTheCanvasAndOverTheBars()
{
    select(0);
    pressAt(*m_window, canvas(), QPoint(100, 100));
    // Past the right edge: screen column 298 of the drawing area reads as x = 300.3.
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(1 + 298, 100)));
    // 298 x 256 / 254 = 300.35. The position is not held to the 256 units of the canvas, and the
    // readout shows the value as it is.
    QCOMPARE(textX()->text(), QStringLiteral("300"));
    QCOMPARE(position(0).x, CanvasGeometry::canvasX(298));
    // The rectangle is shrunk by the 1-pixel border, so that it covers the drawing area alone.
    QVERIFY(!canvas()->rect().adjusted(1, 1, -1, -1).intersects(canvas()->objectRect(0))); // out of sight
    // Over the top bar, and above the window altogether.
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(1 + 50, 1 + 2)));
    QCOMPARE(position(0), (CanvasPosition{CanvasGeometry::canvasX(50), CanvasGeometry::canvasY(2)}));
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(1 + 20, -40)));
    // Widget y = -40 is drawing-area row -41, which reads as -41.35 and is shown as -41. Negative
    // positions are kept, not cut off at 0.
    QCOMPARE(textY()->text(), QString::number(qRound(CanvasGeometry::canvasY(-41))));
    QVERIFY(position(0).y < 0);
    // And back into view.
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(1 + 60, 1 + 60)));
    releaseAt(*m_window, canvas(), QPoint(1 + 60, 1 + 60));
    // objectRect() is in widget coordinates with the border included, so the corner is back at the
    // very point of the release.
    QCOMPARE(canvas()->objectRect(0).topLeft(), QPoint(1 + 60, 1 + 60));
}

void tst_Placement::clickWithoutMoveLeavesATileObjectOffTheGrid()
{
    select(12);
    sendToCanvas(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton, Qt::LeftButton);
    // This drag gives the readouts 64 and 80, known values that the plain click further down must
    // not replace.
    sendToCanvas(QEvent::MouseMove, 64, 80, Qt::NoButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseButtonRelease, 64, 80, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(textX()->text(), QStringLiteral("64"));

    select(17); // another object; the readouts still speak of the last drag
    // Both values are off the grid: a drag to this point would have ended at (24, 104).
    sendToCanvas(QEvent::MouseButtonPress, 27.5f, 101.25f, Qt::LeftButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseButtonRelease, 27.5f, 101.25f, Qt::LeftButton, Qt::NoButton);
    // The point goes to widget coordinates and back, which can cost the last digits, so three
    // decimals are compared.
    QCOMPARE(qRound(position(17).x * 1000), 27500);
    QCOMPARE(qRound(position(17).y * 1000), 101250);
    QCOMPARE(textX()->text(), QStringLiteral("64"));
    QCOMPARE(textY()->text(), QStringLiteral("80"));
}

void tst_Placement::beforeAnyTileClickObject0Moves()
{
    const ScreenLayout before = m_window->screenLayout();
    pressAt(*m_window, canvas(), QPoint(30, 30));
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(40, 45)));
    releaseAt(*m_window, canvas(), QPoint(40, 45));
    QCOMPARE(position(0), (CanvasPosition{CanvasGeometry::canvasX(39), CanvasGeometry::canvasY(44)}));
    // Starts at 1, since object 0 is the one that moved; the others must match exactly.
    for (int i = 1; i < 20; ++i)
        QCOMPARE(position(i), before.positions[i]);
}

void tst_Placement::choosingAnotherObjectMovesNothing()
{
    pressAt(*m_window, canvas(), QPoint(30, 30));
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(40, 45)));
    releaseAt(*m_window, canvas(), QPoint(40, 45));
    const ScreenLayout before = m_window->screenLayout();
    const QString x = textX()->text();
    // One object from each group, a tile object and a pixel object, since the two are placed by
    // different rules.
    select(15);
    select(7);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(textX()->text(), x);
}

void tst_Placement::saveWritesTheDraggedPlace()
{
    select(9); // box of character 2
    pressAt(*m_window, canvas(), QPoint(10, 10));
    // Screen pixel (104, 63) reads as (104.8, 63.5): snapped to (104, 64), stored as tiles 13 and 8.
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), QPoint(1 + 104, 1 + 63)));
    releaseAt(*m_window, canvas(), QPoint(1 + 104, 1 + 63));
    QCOMPARE(position(9), (CanvasPosition{104, 64}));
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    // Starts from the original ROM and changes two bytes, x in tiles (104 / 8 = 13) and then y (64
    // / 8 = 8). Comparing the whole file also shows that the save touched nothing else.
    QByteArray expected = gameRom();
    putByte(expected, 237786, 13);
    putByte(expected, 237787, 8);
    QCOMPARE(readFile(m_path), expected);
}

void tst_Placement::readoutsAreDisplayOnly()
{
    for (ReadoutBox* readout : {textX(), textY()}) {
        // Disabled and without a focus policy, so a user can neither type into a readout nor reach
        // it with Tab.
        QVERIFY(!readout->isEnabled());
        QCOMPARE(readout->focusPolicy(), Qt::NoFocus);
    }
    // Both corners are taken in window coordinates, so they compare correctly whatever the parents
    // of the boxes are.
    const QPoint y = textY()->mapTo(m_window.get(), QPoint(0, 0)),
                 x = textX()->mapTo(m_window.get(), QPoint(0, 0));
    QVERIFY(y.y() < x.y()); // the Y row above the X row
    // The numbers cross over: Label2 names the y axis, whose readout is Text3, while Label1 names
    // the x axis, whose readout is Text2.
    QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Y-Axis:"));
    QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("X-Axis:"));
}

QTEST_MAIN(tst_Placement)
#include "tst_placement.moc"
