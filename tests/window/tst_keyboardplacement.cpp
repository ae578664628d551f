// Placing from the keyboard: while the canvas holds the focus, the arrow keys move the selected object
// by a canvas pixel (pixel objects, fraction kept) or a tile (tile objects, onto the grid as a drag puts
// them), eight times as far with Shift, and show the place in the readouts as a drag does. Each press
// is one undo step, a held key's repeats join it. An arrow never takes an object out of the range the
// table can store (0..255 pixels, 0..2040 for tiles), so what it leaves can always be saved.
#include "WindowTestSupport.h"

#include "LayoutDocument.h"
#include "PaletteTile.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cmath>

using namespace corvane;

using namespace support;

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The readouts' rounding: to the nearest whole number, halves to the even one.
QString rounded(float v)
{
    return QString::number(qint64(std::nearbyint(double(v))));
}

} // namespace

class tst_KeyboardPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void pixelObjectsMoveByAPixel_data();
    void pixelObjectsMoveByAPixel();
    void tileObjectsMoveOntoTheGrid_data();
    void tileObjectsMoveOntoTheGrid();
    void edgesOfTheTablesRange_data();
    void edgesOfTheTablesRange();
    void eachPressIsAStepRepeatsJoinIt();
    void arrowsKeepTheFocusOnTheCanvas();
    void onlyWhileTheCanvasHoldsTheFocus();

private:
    ScreenCanvas* canvas() const { return m_window->canvas(); }
    LayoutDocument* document() const { return m_window->document(); }
    CanvasPosition position(int object) const { return m_window->screenLayout().positions[object]; }
    QString textX() const { return m_window->findChild<ReadoutBox*>(QStringLiteral("Text2"))->text(); }
    QString textY() const { return m_window->findChild<ReadoutBox*>(QStringLiteral("Text3"))->text(); }
    // Object `object` selected and put at `start`; the canvas takes the focus without a press.
    void prepare(int object, CanvasPosition start);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window->windowHandle(), key, modifiers);
    }
    // A key held down: its first press, then the repeats the system sends while it stays down.
    void holdKey(Qt::Key key, int repeats);

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Form1> m_window;
};

void tst_KeyboardPlacement::init()
{
    QVERIFY(m_dir.isValid());
    m_path = writeFixture(m_dir, QStringLiteral("keys.nes"), gameRom());
    m_window = loadedWindow(m_path);
    QVERIFY(m_window);
}

void tst_KeyboardPlacement::prepare(int object, CanvasPosition start)
{
    QTest::mouseClick(m_window->tile(object), Qt::LeftButton);
    QCOMPARE(m_window->document()->selectedObject(), object);
    document()->setPosition(object, start);
    canvas()->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), canvas());
}

void tst_KeyboardPlacement::holdKey(Qt::Key key, int repeats)
{
    for (int i = 0; i <= repeats; ++i) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

void tst_KeyboardPlacement::pixelObjectsMoveByAPixel_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<CanvasPosition>("end");
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    // From (100.79, 50.25): the fraction stays.
    const float x = 100.79f, y = 50.25f;
    QTest::newRow("sprite, Right") << 0 << Qt::Key_Right << none << CanvasPosition{x + 1, y};
    QTest::newRow("sprite, Left") << 1 << Qt::Key_Left << none << CanvasPosition{x - 1, y};
    QTest::newRow("sprite, Up") << 2 << Qt::Key_Up << none << CanvasPosition{x, y - 1};
    QTest::newRow("sprite, Down") << 3 << Qt::Key_Down << none << CanvasPosition{x, y + 1};
    QTest::newRow("cursor, Shift+Right") << 4 << Qt::Key_Right << shift << CanvasPosition{x + 8, y};
    QTest::newRow("cursor, Shift+Left") << 5 << Qt::Key_Left << shift << CanvasPosition{x - 8, y};
    QTest::newRow("cursor, Shift+Up") << 6 << Qt::Key_Up << shift << CanvasPosition{x, y - 8};
    QTest::newRow("cursor, Shift+Down") << 7 << Qt::Key_Down << shift << CanvasPosition{x, y + 8};
}

void tst_KeyboardPlacement::pixelObjectsMoveByAPixel()
{
    QFETCH(int, object);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(CanvasPosition, end);
    const CanvasPosition start{100.79f, 50.25f};
    prepare(object, start);
    const int steps = document()->undoStack()->count();

    press(key, modifiers);
    QCOMPARE(position(object), end);
    QCOMPARE(textX(), rounded(end.x));
    QCOMPARE(textY(), rounded(end.y));
    QCOMPARE(document()->undoStack()->count(), steps + 1);
    // Drawn there: the canvas follows.
    QCOMPARE(canvas()->objectRect(object).topLeft(),
             QPoint(1 + qRound(double(end.x) * 254 / 256), 1 + qRound(double(end.y) * 237 / 239)));

    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(position(object), start);
}

void tst_KeyboardPlacement::tileObjectsMoveOntoTheGrid_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<CanvasPosition>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<CanvasPosition>("end");
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    const CanvasPosition grid{32, 32}, off{27.5f, 101.25f};
    QTest::newRow("box on the grid, Right") << 8 << grid << Qt::Key_Right << none << CanvasPosition{40, 32};
    QTest::newRow("box on the grid, Shift+Right")
        << 9 << grid << Qt::Key_Right << shift << CanvasPosition{96, 32};
    QTest::newRow("class title on the grid, Up")
        << 12 << grid << Qt::Key_Up << none << CanvasPosition{32, 24};
    QTest::newRow("name field on the grid, Shift+Down")
        << 19 << grid << Qt::Key_Down << shift << CanvasPosition{32, 96};
    // Off the grid (as a press leaves it), the first step lands on it, both axes, as a drag puts it:
    // 35.5 snaps to 32, 101.25 to 104.
    QTest::newRow("box off the grid, Right") << 10 << off << Qt::Key_Right << none << CanvasPosition{32, 104};
    QTest::newRow("class title off the grid, Left")
        << 13 << off << Qt::Key_Left << none << CanvasPosition{16, 104}; // 19.5 to 16
    QTest::newRow("name field off the grid, Down")
        << 16 << off << Qt::Key_Down << none << CanvasPosition{24, 112}; // 109.25 to 112
    QTest::newRow("name field off the grid, Shift+Up")
        << 17 << off << Qt::Key_Up << shift << CanvasPosition{24, 40}; // 37.25 to 40
}

void tst_KeyboardPlacement::tileObjectsMoveOntoTheGrid()
{
    QFETCH(int, object);
    QFETCH(CanvasPosition, start);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(CanvasPosition, end);
    prepare(object, start);
    press(key, modifiers);
    QCOMPARE(position(object), end);
    QCOMPARE(textX(), rounded(end.x));
    QCOMPARE(textY(), rounded(end.y));

    // One step: undo puts back the very place it had, off the grid or not.
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(position(object), start);
    press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(position(object), end);
}

void tst_KeyboardPlacement::edgesOfTheTablesRange_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<CanvasPosition>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<CanvasPosition>("end");
    QTest::addColumn<int>("xByte"); // what Save then writes; -1: the place has no byte, Save refuses
    QTest::addColumn<int>("yByte");
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    auto row = [](const char* name, int object, CanvasPosition start, Qt::Key key, Qt::KeyboardModifiers m,
                  CanvasPosition end, int xByte,
                  int yByte) { QTest::newRow(name) << object << start << key << m << end << xByte << yByte; };
    // Pixel objects: 0..255. The y of each row is the one the sample table has, so its byte stays.
    row("sprite at 255, Right: stays", 0, {255, 56}, Qt::Key_Right, none, {255, 56}, 255, 56);
    row("sprite at 254.5, Right: to the edge", 0, {254.5f, 56}, Qt::Key_Right, none, {255, 56}, 255, 56);
    row("sprite at 250, Shift+Right: to the edge", 0, {250, 56}, Qt::Key_Right, shift, {255, 56}, 255, 56);
    row("sprite at 255.3, Right: stays, not pulled back", 0, {255.3f, 56}, Qt::Key_Right, none, {255.3f, 56},
        255, 56);
    row("sprite at 0, Left: stays", 0, {0, 56}, Qt::Key_Left, none, {0, 56}, 0, 56);
    row("sprite at 0.4, Left: to the edge", 0, {0.4f, 56}, Qt::Key_Left, none, {0, 56}, 0, 56);
    row("sprite at 3, Shift+Left: to the edge", 0, {3, 56}, Qt::Key_Left, shift, {0, 56}, 0, 56);
    row("cursor at y 255, Down: stays", 4, {40, 255}, Qt::Key_Down, none, {40, 255}, 40, 255);
    row("cursor at y 254, Down", 4, {40, 254}, Qt::Key_Down, none, {40, 255}, 40, 255);
    row("cursor at y 0, Shift+Up: stays", 4, {40, 0}, Qt::Key_Up, shift, {40, 0}, 40, 0);
    // Tile objects: 0..2040 on the grid.
    row("box at 2040, Right: stays", 8, {2040, 24}, Qt::Key_Right, none, {2040, 24}, 255, 3);
    row("box at 2036, Right: onto the last grid point", 8, {2036, 24}, Qt::Key_Right, none, {2040, 24}, 255,
        3);
    row("box at 2000, Shift+Right: to the edge", 8, {2000, 24}, Qt::Key_Right, shift, {2040, 24}, 255, 3);
    row("box at 0, Left: stays", 8, {0, 24}, Qt::Key_Left, none, {0, 24}, 0, 3);
    row("name field at 4, Shift+Left: to the edge", 16, {4, 88}, Qt::Key_Left, shift, {0, 88}, 0, 11);
    row("name field at y 2040, Down: stays", 16, {48, 2040}, Qt::Key_Down, none, {48, 2040}, 6, 255);
    // Already outside (dragged there): the keys bring it back, never further out.
    row("sprite at 300, Left: back towards the range", 0, {300, 56}, Qt::Key_Left, none, {299, 56}, -1, 56);
    row("sprite at 300, Right: no further out", 0, {300, 56}, Qt::Key_Right, none, {300, 56}, -1, 56);
    row("box at -40, Right: back towards the range", 8, {-40, 24}, Qt::Key_Right, none, {-32, 24}, -1, 3);
    row("box at -40, Left: no further out", 8, {-40, 24}, Qt::Key_Left, none, {-40, 24}, -1, 3);
}

void tst_KeyboardPlacement::edgesOfTheTablesRange()
{
    QFETCH(int, object);
    QFETCH(CanvasPosition, start);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(CanvasPosition, end);
    QFETCH(int, xByte);
    QFETCH(int, yByte);
    prepare(object, start);
    const int steps = document()->undoStack()->count();

    press(key, modifiers);
    QCOMPARE(position(object), end);
    // A key that cannot move still shows where the object is, as any arrow does.
    QCOMPARE(textX(), rounded(end.x));
    QCOMPARE(textY(), rounded(end.y));
    QCOMPARE(document()->undoStack()->count(), steps + (end == start ? 0 : 1));
    QCOMPARE(QApplication::focusWidget(), canvas());

    const Message saved = save(*m_window);
    QByteArray expected = gameRom();
    if (xByte < 0) {
        QVERIFY(saved.text != QStringLiteral("File Succesfully Saved :D"));
    } else {
        QCOMPARE(saved.text, QStringLiteral("File Succesfully Saved :D"));
        putByte(expected, ScreenObject(object).xOffset(), xByte);
        putByte(expected, ScreenObject(object).yOffset(), yByte);
    }
    QCOMPARE(readFile(m_path), expected);
}

void tst_KeyboardPlacement::eachPressIsAStepRepeatsJoinIt()
{
    const CanvasPosition start{20.5f, 30.25f};
    prepare(2, start);
    QUndoStack* history = document()->undoStack();
    const int before = history->count();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Right);
    QCOMPARE(history->count(), before + 3);
    holdKey(Qt::Key_Down, 6); // seven presses, one step
    QCOMPARE(position(2), (CanvasPosition{start.x + 3, start.y + 7}));
    QCOMPARE(history->count(), before + 4);
    holdKey(Qt::Key_Down, 2); // held again: a step of its own
    QCOMPARE(history->count(), before + 5);

    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(position(2), (CanvasPosition{start.x + 3, start.y}));
    QCOMPARE(textX(), rounded(start.x + 3));
    QCOMPARE(textY(), rounded(start.y));
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(position(2), (CanvasPosition{start.x + 2, start.y}));
}

void tst_KeyboardPlacement::arrowsKeepTheFocusOnTheCanvas()
{
    prepare(0, {255, 0}); // at two edges: some keys cannot move it
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down})
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            press(key, modifiers);
            QCOMPARE(QApplication::focusWidget(), canvas());
        }
    // Right and Up could not move it; Left, Shift+Left, Down and Shift+Down did.
    QCOMPARE(position(0), (CanvasPosition{246, 9}));
}

void tst_KeyboardPlacement::onlyWhileTheCanvasHoldsTheFocus()
{
    QTest::mouseClick(m_window->tile(3), Qt::LeftButton);
    const ScreenLayout before = m_window->screenLayout();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down})
        press(key);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(document()->undoStack()->count(), 0);
    QVERIFY(textX().isEmpty());

    // Ctrl with an arrow is no placing key either.
    canvas()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right, Qt::ControlModifier);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(QApplication::focusWidget(), canvas());
}

QTEST_MAIN(tst_KeyboardPlacement)
#include "tst_keyboardplacement.moc"
