// The game's picture as a second view to edit on, through the editor's window: presses that pick what the
// game draws at the pixel, drags by the pointer's displacement with the canvas's snapping and limits, one
// undo step a drag, the arrow keys, the outline that never reaches a saved picture, the description for
// assistive technology, the view beside the editor on the screen the window is on, and a ROM the preview
// cannot draw. Synthetic ROMs only (tests/support/SyntheticRom.h).
#include "ModalAnswer.h"
#include "WindowFrame.h"
#include "WindowTestSupport.h"

#include "EditorPanel.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "PaletteTile.h"
#include "PositionConversion.h"
#include "PreviewDock.h"
#include "PreviewPicture.h"
#include "ScreenCanvas.h"
#include "SyntheticRom.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QUndoStack>

using namespace corvane;
using namespace support;

namespace {

QByteArray bytesOf(const synthetic::Rom& rom)
{
    return QByteArray(reinterpret_cast<const char*>(rom.bytes.data()), qsizetype(rom.bytes.size()));
}

// Character 1 of the synthetic table: sprite at (40, 40) and cursor at (24, 40), each shown one line
// lower; box at tiles (1, 2); class title at tiles (2, 3); name field at tiles (3, 8).
constexpr int Sprite1 = 0, Cursor1 = 4, Box1 = 8, Title1 = 12, Name1 = 16;

// The synthetic ROM; `hatched`: character 1's name holds a tile the game cannot know, shown hatched.
synthetic::Rom romOf(bool hatched)
{
    synthetic::Rom rom = synthetic::makeSyntheticRom();
    if (hatched) {
        rom[synthetic::at::PairFirst + 3] = 0x20;
        rom.field(0, 2) = 0x1D;
    }
    return rom;
}

} // namespace

class tst_PreviewView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void pressPicksWhatTheGameDraws_data();
    void pressPicksWhatTheGameDraws();
    void otherButtonsAndTheWheelChangeNothing_data();
    void otherButtonsAndTheWheelChangeNothing();
    void dragByTheDisplacement_data();
    void dragByTheDisplacement();
    void dragIsOneUndoStep();
    void arrowKeysOnTheView_data();
    void arrowKeysOnTheView();
    void tabReachesTheView();
    void outlineOverThePictureOnly();
    void describesTheSelection();
    void besideTheEditorOnItsScreen();
    void firstZoomFitsTheScreen();
    void onItsScreenAtEveryZoom_data();
    void onItsScreenAtEveryZoom();
    void onItsScreenAsTheViewGrows_data();
    void onItsScreenAsTheViewGrows();
    void hiddenUnderTheAboutPanel();
    void nothingPlacedOnARefusedRom();

private:
    // The editor on a synthetic ROM with the view shown by its key.
    bool start(const synthetic::Rom& rom = romOf(false));
    PreviewPicture* picture() const { return m_window->preview()->picture(); }
    // The middle of game pixel `pixel` on the picture, at the zoom it shows.
    QPoint onPicture(QPoint pixel) const
    {
        const int z = picture()->zoom();
        return pixel * z + QPoint(z / 2, z / 2);
    }
    void press(QPoint pixel, Qt::MouseButton button = Qt::LeftButton)
    {
        pressAt(*m_window, picture(), onPicture(pixel), button);
    }
    void moveTo(QPoint pixel)
    {
        QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, picture(), onPicture(pixel)));
    }
    void release(QPoint pixel, Qt::MouseButton button = Qt::LeftButton)
    {
        releaseAt(*m_window, picture(), onPicture(pixel), button);
    }
    CanvasPosition at(int object) const { return m_window->screenLayout().positions[object]; }

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
};

bool tst_PreviewView::start(const synthetic::Rom& rom)
{
    m_window = loadedWindow(writeFixture(m_dir, QStringLiteral("synthetic.nes"), bytesOf(rom)));
    if (!m_window)
        return false;
    QApplication::setActiveWindow(m_window.get());
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+G")));
    QCoreApplication::processEvents();
    return m_window->preview() && m_window->preview()->isVisible() &&
           QTest::qWaitForWindowExposed(m_window.get());
}

void tst_PreviewView::cleanup()
{
    m_window.reset();
}

void tst_PreviewView::pressPicksWhatTheGameDraws_data()
{
    QTest::addColumn<bool>("hatched");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("picked"); // -1: nothing
    // Sprite tile 0 has pixel value ((x + 3y) >> 1) & 3; the cursor's tile $E0 (1568 + x + 3y) >> 1; the
    // title's $90 (1008 + x + 3y) >> 1; the box's corner $E1 (1575 + x + 3y) >> 1.
    QTest::newRow("sprite's opaque pixel over the box") << false << QPoint(44, 41) << Sprite1;
    QTest::newRow("sprite's transparent pixel: the box under it") << false << QPoint(40, 41) << Box1;
    QTest::newRow("cursor") << false << QPoint(26, 41) << Cursor1;
    QTest::newRow("title over its box") << false << QPoint(18, 24) << Title1;
    QTest::newRow("box's corner") << false << QPoint(8, 16) << Box1;
    QTest::newRow("box's margin, colour 0: backdrop") << false << QPoint(9, 16) << -1;
    QTest::newRow("title's colour 0: backdrop") << false << QPoint(16, 24) << -1;
    QTest::newRow("backdrop between the boxes") << false << QPoint(125, 120) << -1;
    QTest::newRow("hatched") << true << QPoint(25, 65) << -1;
}

// A left press selects what the game shows at the pixel, by the frame's own answer, and moves nothing; on
// the backdrop or a hatched area it selects nothing. The palette follows the selection.
void tst_PreviewView::pressPicksWhatTheGameDraws()
{
    QFETCH(bool, hatched);
    QFETCH(QPoint, pixel);
    QFETCH(int, picked);
    QVERIFY(start(romOf(hatched)));
    // The name field of character 1: the cursor shown is that character's.
    m_window->document()->setSelectedObject(Name1);
    const ScreenLayout before = m_window->screenLayout();
    QCOMPARE(m_window->preview()->frame().objectAt(pixel.x(), pixel.y()).value_or(-1), picked);
    press(pixel);
    release(pixel);
    QCOMPARE(m_window->document()->selectedObject(), picked < 0 ? Name1 : picked);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(m_window->document()->undoStack()->count(), 0);
    QVERIFY(m_window->tile(picked < 0 ? Name1 : picked)->isSelected());
}

void tst_PreviewView::otherButtonsAndTheWheelChangeNothing_data()
{
    QTest::addColumn<int>("button"); // 0: the wheel
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
    QTest::newRow("back") << int(Qt::BackButton);
    QTest::newRow("wheel") << 0;
}

void tst_PreviewView::otherButtonsAndTheWheelChangeNothing()
{
    QFETCH(int, button);
    QVERIFY(start());
    m_window->document()->setSelectedObject(Name1);
    const ScreenLayout before = m_window->screenLayout();
    const QPoint sprite(44, 41);
    if (button == 0) {
        const QPointF local = onPicture(sprite);
        QWheelEvent wheel(local, picture()->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picture(), &wheel);
    } else {
        const auto b = Qt::MouseButton(button);
        press(sprite, b);
        QTest::mouseMove(m_window->windowHandle(),
                         inWindow(*m_window, picture(), onPicture(sprite + QPoint(20, 20))));
        release(sprite + QPoint(20, 20), b);
    }
    QCOMPARE(m_window->document()->selectedObject(), Name1);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(m_window->document()->undoStack()->count(), 0);
}

void tst_PreviewView::dragByTheDisplacement_data()
{
    QTest::addColumn<QPoint>("grabbed");
    QTest::addColumn<int>("object");
    QTest::addColumn<QPoint>("displacement");
    QTest::addColumn<CanvasPosition>("to");
    // Pixels move by the pointer's pixels, not their corner to the pointer.
    QTest::newRow("sprite") << QPoint(44, 41) << Sprite1 << QPoint(13, 7) << CanvasPosition{53, 47};
    QTest::newRow("cursor, up and left")
        << QPoint(26, 41) << Cursor1 << QPoint(-5, -9) << CanvasPosition{19, 31};
    // Tiles in whole tiles: 8 + 11 = 19 and 16 + 3 = 19 round to 16; 8 + 13 = 21 to 24, 16 + 21 = 37 to 40.
    QTest::newRow("box, less than half a tile down")
        << QPoint(8, 16) << Box1 << QPoint(11, 3) << CanvasPosition{16, 16};
    QTest::newRow("box, over half a tile")
        << QPoint(8, 16) << Box1 << QPoint(13, 21) << CanvasPosition{24, 40};
    // 16 + 20 = 36 and 24 + 12 = 36: four and a half tiles, to the even four.
    QTest::newRow("title, to the even tile")
        << QPoint(18, 24) << Title1 << QPoint(20, 12) << CanvasPosition{32, 32};
    // Held to what the table can store: 0 at the left and the top.
    QTest::newRow("sprite past the left edge")
        << QPoint(44, 41) << Sprite1 << QPoint(-44, -41) << CanvasPosition{0, 0};
    QTest::newRow("title past the top")
        << QPoint(18, 24) << Title1 << QPoint(0, -24) << CanvasPosition{16, 0};
}

void tst_PreviewView::dragByTheDisplacement()
{
    QFETCH(QPoint, grabbed);
    QFETCH(int, object);
    QFETCH(QPoint, displacement);
    QFETCH(CanvasPosition, to);
    QVERIFY(start());
    m_window->document()->setSelectedObject(Name1);
    const CanvasPosition from = at(object);
    press(grabbed);
    QCOMPARE(m_window->document()->selectedObject(), object);
    // Through a point halfway, then to the end: where the drag ends is what counts.
    moveTo(grabbed + displacement / 2);
    moveTo(grabbed + displacement);
    release(grabbed + displacement);
    QCOMPARE(at(object), to);
    // The canvas shows it there, and so does the picture: a pixel object is still under the pointer.
    QCOMPARE(m_window->canvas()->objectPosition(object), to);
    // Where nothing held it back, the pixel grabbed is still under the pointer: what was seen moved.
    const QPoint end = grabbed + displacement;
    if (ScreenObject(object).unit() == PositionUnit::Pixel &&
        to == (CanvasPosition{from.x + float(displacement.x()), from.y + float(displacement.y())}))
        QCOMPARE(m_window->preview()->frame().objectAt(end.x(), end.y()).value_or(-1), object);
    const auto area = m_window->preview()->frame().objectArea(object);
    QVERIFY(area);
    QCOMPARE(area->left, int(to.x));
    QCOMPARE(area->top, int(to.y) + (ScreenObject(object).unit() == PositionUnit::Pixel ? 1 : 0));
    QCOMPARE(m_window->document()->undoStack()->count(), 1);
}

// A press and its drag on the view are one step: one undo takes them back, the picture with them.
void tst_PreviewView::dragIsOneUndoStep()
{
    QVERIFY(start());
    const QPoint grabbed(44, 41);
    press(grabbed);
    for (int step = 1; step <= 10; ++step)
        moveTo(grabbed + QPoint(3 * step, step));
    release(grabbed + QPoint(30, 10));
    QCOMPARE(at(Sprite1), (CanvasPosition{70, 50}));
    QCOMPARE(m_window->preview()->frame().objectAt(74, 51).value_or(-1), Sprite1);
    QCOMPARE(m_window->document()->undoStack()->count(), 1);
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(at(Sprite1), (CanvasPosition{40, 40}));
    QCOMPARE(m_window->preview()->frame().objectAt(44, 41).value_or(-1), Sprite1);
    QVERIFY(m_window->preview()->frame().objectAt(74, 51).value_or(-1) != Sprite1);
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QCOMPARE(at(Sprite1), (CanvasPosition{70, 50}));
    // A drag that comes back to where it began leaves no step.
    press(QPoint(74, 51));
    moveTo(QPoint(90, 60));
    moveTo(QPoint(74, 51));
    release(QPoint(74, 51));
    QCOMPARE(m_window->document()->undoStack()->count(), 1);
}

void tst_PreviewView::arrowKeysOnTheView_data()
{
    QTest::addColumn<QPoint>("grabbed");
    QTest::addColumn<int>("object");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<CanvasPosition>("to");
    QTest::newRow("sprite right") << QPoint(44, 41) << Sprite1 << int(Qt::Key_Right) << false
                                  << CanvasPosition{41, 40};
    QTest::newRow("sprite up, Shift")
        << QPoint(44, 41) << Sprite1 << int(Qt::Key_Up) << true << CanvasPosition{40, 32};
    QTest::newRow("box down: a tile")
        << QPoint(8, 16) << Box1 << int(Qt::Key_Down) << false << CanvasPosition{8, 24};
    QTest::newRow("box left, Shift: held at 0")
        << QPoint(8, 16) << Box1 << int(Qt::Key_Left) << true << CanvasPosition{0, 16};
}

// Pressed, the picture takes the focus, and the arrow keys move the object picked as on the canvas.
void tst_PreviewView::arrowKeysOnTheView()
{
    QFETCH(QPoint, grabbed);
    QFETCH(int, object);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(CanvasPosition, to);
    QVERIFY(start());
    const CanvasPosition from = at(object);
    press(grabbed);
    release(grabbed);
    QTRY_COMPARE(QApplication::focusWidget(), picture());
    QTest::keyClick(m_window->windowHandle(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(at(object), to);
    QCOMPARE(m_window->document()->undoStack()->count(), 1);
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(at(object), from);
    QCOMPARE(m_window->document()->undoStack()->index(), 0);
}

// Tab goes on from the editor's controls to the view.
void tst_PreviewView::tabReachesTheView()
{
    QVERIFY(start());
    m_window->canvas()->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->canvas());
    QList<QWidget*> seen;
    while (QApplication::focusWidget() != picture() && !seen.contains(QApplication::focusWidget())) {
        seen << QApplication::focusWidget();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), picture());
}

// The outline frames the selected object where the game draws it, over the picture as shown; the picture
// saved, at 1x or at the zoom, holds the game's pixels alone.
void tst_PreviewView::outlineOverThePictureOnly()
{
    QVERIFY(start());
    GamePreview* preview = m_window->preview();
    press(QPoint(8, 16));
    release(QPoint(8, 16));
    QCOMPARE(m_window->document()->selectedObject(), Box1);
    const auto area = preview->frame().objectArea(Box1);
    QVERIFY(area);
    const QRect box(QPoint(area->left, area->top), QPoint(area->right, area->bottom));
    QCOMPARE(picture()->outline(), box);
    const int z = picture()->zoom();
    const QImage shown = picture()->grab().toImage();
    const QImage game = preview->screenImage();
    // The frame one screen pixel outside the box, somewhere along each edge unlike the game's pixel there.
    auto differs = [&](QPoint screenPixel, QPoint gamePixel) {
        return shown.pixel(screenPixel) != game.pixel(gamePixel);
    };
    bool top = false, left = false;
    for (int x = box.left(); x <= box.right(); ++x)
        top = top || differs(QPoint(x * z, box.top() * z - 1), QPoint(x, box.top() - 1));
    for (int y = box.top(); y <= box.bottom(); ++y)
        left = left || differs(QPoint(box.left() * z - 1, y * z), QPoint(box.left() - 1, y));
    QVERIFY(top);
    QVERIFY(left);
    for (const bool atZoom : {false, true}) {
        const QString path = m_dir.filePath(atZoom ? QStringLiteral("zoom.png") : QStringLiteral("one.png"));
        QCOMPARE(preview->savePicture(path, atZoom), QString());
        QImage saved;
        QVERIFY(saved.load(path, "PNG"));
        const QImage expected =
            atZoom && z > 1 ? game.scaled(game.size() * z, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            : game;
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }
    // Another object selected: the frame goes with it.
    press(QPoint(44, 41));
    release(QPoint(44, 41));
    const auto sprite = preview->frame().objectArea(Sprite1);
    QVERIFY(sprite);
    QCOMPARE(picture()->outline(),
             QRect(QPoint(sprite->left, sprite->top), QPoint(sprite->right, sprite->bottom)));
    QCOMPARE(picture()->outline().topLeft(), QPoint(40, 41));
}

void tst_PreviewView::describesTheSelection()
{
    QVERIFY(start());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picture());
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Game screen"));
    press(QPoint(8, 16));
    moveTo(QPoint(8 + 16, 16));
    release(QPoint(8 + 16, 16));
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("Selected: Box of character 1 at X 24, Y 16"));
    QCOMPARE(iface->text(QAccessible::Description),
             QAccessible::queryAccessibleInterface(m_window->canvas())->text(QAccessible::Description));
}

// Docked on the right, the view covers none of the editor's controls and the whole window is on the screen.
void tst_PreviewView::besideTheEditorOnItsScreen()
{
    QVERIFY(start());
    QCoreApplication::processEvents();
    PreviewDock* dock = m_window->previewDock();
    QVERIFY(!dock->isFloating());
    const QRect view(dock->mapToGlobal(QPoint(0, 0)), dock->size());
    const QList<QWidget*> controls = m_window->editor()->findChildren<QWidget*>();
    QVERIFY(!controls.isEmpty());
    for (QWidget* control : controls) {
        if (!control->isVisible())
            continue;
        const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(!place.intersects(view), qPrintable(control->objectName()));
    }
    const QRect room = m_window->screen()->availableGeometry();
    const auto where = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // The smallest screen the editor is made for is 1024 x 768; on a narrower one (the offscreen
    // platform's) the window cannot hold the editor and the view side by side at all. The window manager
    // frames, grows and moves the window in its own time.
    if (room.width() >= 1024)
        QTRY_VERIFY2(settled(*m_window) && room.contains(frameOnScreen(*m_window)),
                     qPrintable(QStringLiteral("%1 on %2 (the window %3, asked for %4)")
                                    .arg(where(frameOnScreen(*m_window)), where(room),
                                         where(windowOnScreen(*m_window)),
                                         where(m_window->windowHandle()->geometry()))));
}

// The view's first zoom is the largest whole one up to 2x at which the window, frame included, fits the
// screen both across and down (1x where none does), with the whole picture shown.
void tst_PreviewView::firstZoomFitsTheScreen()
{
    QVERIFY(start());
    // The window's size once the window manager has framed and grown it.
    QTRY_VERIFY(settled(*m_window));
    const QRect room = m_window->screen()->availableGeometry();
    const QSize window = frameOnScreen(*m_window).size();
    const int zoom = m_window->preview()->zoom();
    QVERIFY(zoom == 1 || zoom == 2);
    if (zoom > 1)
        QVERIFY2(window.width() <= room.width() && window.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(window.width())
                                .arg(window.height())
                                .arg(room.width())
                                .arg(room.height())));
    // The whole picture shows.
    QCOMPARE(picture()->visibleRegion().boundingRect(), picture()->rect());
    if (zoom == 1) {
        // At 2x the picture would need 256 x 240 pixels more than the screen has beside the editor.
        const QSize grown = window + QSize(256, 240);
        QVERIFY(grown.width() > room.width() || grown.height() > room.height());
    }
    qInfo("screen %dx%d: zoom %d, window %dx%d", room.width(), room.height(), zoom, window.width(),
          window.height());
}

void tst_PreviewView::onItsScreenAtEveryZoom_data()
{
    QTest::addColumn<bool>("floated");
    QTest::addColumn<QList<int>>("zooms"); // chosen in turn
    QTest::newRow("docked, up and down") << false << QList<int>{3, 4, 1, 4, 2};
    QTest::newRow("floated, up and down") << true << QList<int>{4, 1, 3, 4};
}

// Whatever zoom is chosen, the window (and the view's own, floated) stays whole on its screen; a picture
// that does not fit there scrolls inside the view, and one that fits shows whole.
void tst_PreviewView::onItsScreenAtEveryZoom()
{
    QFETCH(bool, floated);
    QFETCH(QList<int>, zooms);
    QVERIFY(start());
    PreviewDock* dock = m_window->previewDock();
    if (floated) {
        dock->setFloating(true);
        QVERIFY(QTest::qWaitForWindowExposed(dock));
    }
    QWidget* window = floated ? static_cast<QWidget*>(dock) : m_window.get();
    const QRect room = window->screen()->availableGeometry();
    auto* zoomBox = m_window->preview()->findChild<QSpinBox*>(QStringLiteral("previewZoom"));
    QVERIFY(zoomBox);
    const auto where = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (const int zoom : zooms) {
        zoomBox->setValue(zoom);
        QCOMPARE(m_window->preview()->zoom(), zoom);
        auto* scroll = m_window->preview()->findChild<QScrollArea*>(QStringLiteral("previewScroll"));
        QVERIFY(scroll);
        QCOMPARE(picture()->size(), QSize(256, 240) * zoom);
        // The sizes settle through posted layout requests, one level of widgets at a time.
        for (int level = 0; level < 8; ++level) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        const QSize seen = scroll->viewport()->size();
        const bool fits = picture()->width() <= seen.width() && picture()->height() <= seen.height();
        if (fits)
            QTRY_COMPARE(picture()->visibleRegion().boundingRect(), picture()->rect());
        else
            QVERIFY(scroll->horizontalScrollBar()->maximum() > 0 ||
                    scroll->verticalScrollBar()->maximum() > 0);
        // The window manager moves the frame when asked to; the smallest screen the editor is made for is
        // 1024 x 768 (the offscreen platform's is narrower).
        if (room.width() >= 1024)
            QTRY_VERIFY2(settled(*window) && room.contains(frameOnScreen(*window)),
                         qPrintable(QStringLiteral("zoom %1: %2 on %3 (the window %4, asked for %5)")
                                        .arg(zoom)
                                        .arg(where(frameOnScreen(*window)), where(room),
                                             where(windowOnScreen(*window)), where(window->windowHandle()->geometry()))));
        // Docked, it scrolls only once the window has reached the screen's size.
        if (!fits && !floated && room.width() >= 1024)
            QVERIFY(frameOnScreen(*window).width() == room.width() ||
                    frameOnScreen(*window).height() == room.height());
        qInfo("screen %dx%d, zoom %d: %s, the picture %s", room.width(), room.height(), zoom,
              qPrintable(where(frameOnScreen(*window))), fits ? "whole" : "scrolls");
    }
}

void tst_PreviewView::onItsScreenAsTheViewGrows_data()
{
    QTest::addColumn<bool>("gameFrame"); // the switch ticked; else a sentence of several lines shown
    QTest::newRow("the game's frame switched on") << true;
    QTest::newRow("a long sentence under the picture") << false;
}

// A line the view shows later (the game's frame's sentence, a warning) grows the window by its height;
// the window stays whole on its screen all the same.
void tst_PreviewView::onItsScreenAsTheViewGrows()
{
    QFETCH(bool, gameFrame);
    QVERIFY(start());
    QTRY_VERIFY(settled(*m_window));
    const QRect room = m_window->screen()->availableGeometry();
    if (room.width() < 1024)
        QSKIP("the smallest screen the editor is made for is 1024 x 768");
    const int before = frameOnScreen(*m_window).height();
    GamePreview* preview = m_window->preview();
    QLabel* status = preview->frameStatusLabel();
    QVERIFY(status->isHidden());
    if (gameFrame) {
        auto* box = preview->findChild<QAbstractButton*>(QStringLiteral("previewGameFrame"));
        QVERIFY(box);
        box->click();
    } else {
        status->setText(QStringLiteral("A sentence long enough to take more than one line beside the picture, "
                                       "as a warning or a check's result may, and then a few words more so "
                                       "that it wraps at least once at every zoom."));
        status->show();
    }
    QTRY_VERIFY(status->isVisible() && status->height() > 0);
    const auto where = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QTRY_VERIFY2(settled(*m_window) && room.contains(frameOnScreen(*m_window)),
                 qPrintable(QStringLiteral("%1 on %2 (was %3 high)")
                                .arg(where(frameOnScreen(*m_window)), where(room))
                                .arg(before)));
    qInfo("screen %dx%d: %s", room.width(), room.height(), qPrintable(where(frameOnScreen(*m_window))));
}

void tst_PreviewView::hiddenUnderTheAboutPanel()
{
    QVERIFY(start());
    QTest::mouseClick(picture(), Qt::LeftButton, {}, onPicture(QPoint(44, 41)));
    m_window->About();
    QVERIFY(!m_window->previewDock()->isVisible());
    QVERIFY(m_window->findChild<QAction*>(QStringLiteral("Preview"))->isChecked());
    m_window->Back();
    QVERIFY(m_window->previewDock()->isVisible());
    QCOMPARE(QApplication::focusWidget(), picture());
}

// A ROM the preview cannot draw: its sentence in the view, no picture, and nothing is placed from it.
void tst_PreviewView::nothingPlacedOnARefusedRom()
{
    synthetic::Rom banks = synthetic::makeSyntheticRom();
    banks[4] = 0x20;
    QVERIFY(start(banks));
    GamePreview* preview = m_window->preview();
    QVERIFY(!preview->hasPicture());
    QVERIFY(preview->statusLabel()->isVisible());
    QVERIFY(preview->statusLabel()->text().startsWith(QStringLiteral("The header says 32 program banks")));
    QVERIFY(!picture()->isVisibleTo(m_window.get()));
    const ScreenLayout before = m_window->screenLayout();
    const QPointF local = onPicture(QPoint(44, 41));
    QMouseEvent pressEvent(QEvent::MouseButtonPress, local, picture()->mapToGlobal(local), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture(), &pressEvent);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(picture(), &key);
    QVERIFY(m_window->screenLayout() == before);
    QCOMPARE(m_window->document()->selectedObject(), 0);
    QCOMPARE(m_window->document()->undoStack()->count(), 0);
}

QTEST_MAIN(tst_PreviewView)
#include "tst_previewview.moc"
