// The object palette: clicks select, the keyboard focus highlights, and the two can part. Also the
// window's whole keyboard focus order. Everything is driven with real mouse and key events.
#include "WindowTestSupport.h"

#include "AboutPanel.h"
#include "PaletteTile.h"
#include "PictureSet.h"
#include "ScreenCanvas.h"

#include <QGroupBox>
#include <QTemporaryDir>
#include <QWindow>

#include <optional>

using namespace corvane;

using namespace support;

namespace {

// Where a point of the canvas widget lies in canvas pixels: 256 x 239 units over the 254 x 237 pixels
// inside the 1-pixel border.
QPointF canvasUnits(QPoint widgetPoint)
{
    // Subtracting 1 takes off the border, so that widget point (1, 1) is canvas (0, 0) and (255,
    // 238) is (256, 239). The factors are doubles because integer division would lose the
    // fraction.
    return {(widgetPoint.x() - 1) * 256.0 / 254.0, (widgetPoint.y() - 1) * 239.0 / 237.0};
}

// Lists, in rising order, the indices of the objects whose stored position differs between the two
// layouts. An object that ends exactly where it started does not count as moved, so a drag in
// these tests has to end at a new place.
QList<int> movedObjects(const ScreenLayout& before, const ScreenLayout& after)
{
    QList<int> moved;
    for (int i = 0; i < ScreenObject::Count; ++i)
        if (!(before.positions[i] == after.positions[i]))
            moved << i;
    return moved;
}

// There is no focus widget while no window of the program is active. The placeholder then turns up
// in a failed comparison, where a null pointer would end the run.
QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

} // namespace

// Two states are compared throughout: the selected object, read from the document, and the
// highlighted tile, read from the tile colours and from QApplication's focus widget. Each test
// function and each data row gets its own window from init(), so that no selection, focus or
// readout carries over. The temporary directory lasts as long as the test object.
class tst_Palette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void clickSelectsAndFocuses_data();
    void clickSelectsAndFocuses();
    void clickOnTheFocusedTileSelectsIt();
    void focusAloneDoesNotSelect_data();
    void focusAloneDoesNotSelect();
    void objectZeroMovesBeforeAnyClick();
    void canvasClickTakesTheHighlightNotTheSelection_data();
    void canvasClickTakesTheHighlightNotTheSelection();
    void clicksOnPassiveControlsKeepTheHighlight_data();
    void clicksOnPassiveControlsKeepTheHighlight();
    void menuCommandsKeepHighlightAndSelection();
    void highlightOnThePixels_data();
    void highlightOnThePixels();
    void focusOrder_data();
    void focusOrder();
    void focusOrderOnTheAboutPanel();

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }
    // Looks a control up by its object name. The result is null when no child has that name and
    // the type T, so a name from a data row is best checked before the pointer is used.
    template <typename T = QWidget> T* control(const QString& name) const
    {
        return m_window->findChild<T*>(name);
    }
    // A left click at `place` of `widget`, delivered to the window, so that it reaches whatever the user
    // sees there; the middle of the widget without a place.
    void click(QWidget* widget, std::optional<QPoint> place = std::nullopt)
    {
        // The window takes the click in its own coordinates, so the place is translated first. The
        // widget may also be a container: the tests pass a frame and a point in it to hit
        // whichever child lies there.
        const QPoint at = widget->mapTo(m_window.get(), place.value_or(widget->rect().center()));
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
    }
    void clickTile(int index) { click(m_window->tile(index)); }
    // A left-button drag on the canvas; returns which objects it moved.
    QList<int> drag(QPoint from, QPoint to);
    bool atPointer(int index, QPoint to) const;
    // The tiles that show the highlight colour.
    QList<int> blackTiles() const;

    // Empty between cleanup() and the next init(). The helpers use it without a check, so they can
    // be called from inside a test only.
    std::unique_ptr<Form1> m_window;
    QTemporaryDir m_dir;
};

// Runs before every test function and every data row: writes the ROM file, loads it into a new
// window and waits until that window can hold the focus. A failed check leaves init() at once, and
// QtTest then does not run the test itself.
void tst_Palette::init()
{
    QVERIFY(m_dir.isValid());
    m_window = shownWindow();
    QVERIFY(m_window);
    const Message message = load(*m_window, fixture(QStringLiteral("palette.nes"), gameRom()));
    QVERIFY2(!message.shown, qPrintable(message.text));
    QVERIFY(m_window->isLoaded());
    // QApplication::focusWidget() stays null until the window is active, so focus checks made
    // earlier would fail.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Compares the layouts from before the press and after the release, so whatever the press, the
// moves and the release did together is counted. From (30, 200) to (45, 20) the halfway point is
// (38, 110), as QPoint rounds 37.5 up. The press also takes the focus to the canvas, so no tile is
// black afterwards.
QList<int> tst_Palette::drag(QPoint from, QPoint to)
{
    QWidget* canvas = m_window->canvas();
    QWindow* window = m_window->windowHandle();
    const ScreenLayout before = m_window->screenLayout();
    // The button stays down until the release, which makes the two moves a left drag.
    QTest::mousePress(window, Qt::LeftButton, {}, canvas->mapTo(m_window.get(), from));
    QTest::mouseMove(window, canvas->mapTo(m_window.get(), (from + to) / 2));
    QTest::mouseMove(window, canvas->mapTo(m_window.get(), to));
    QTest::mouseRelease(window, Qt::LeftButton, {}, canvas->mapTo(m_window.get(), to));
    return movedObjects(before, m_window->screenLayout());
}

// Whether object `index` ended at the pointer, tile objects on the nearest grid point.
bool tst_Palette::atPointer(int index, QPoint to) const
{
    const CanvasPosition at = m_window->screenLayout().positions[index];
    const QPointF pointer = canvasUnits(to);
    // 4.0 is half the 8-pixel grid, the farthest a snapped coordinate can lie from the pointer.
    // Widget point (131, 150) is (131.02, 150.26) in canvas units: tile object 9 goes to (128,
    // 152), off by 3.02 and 1.74. Objects 0 to 7 keep the pointer's own value, so 0.01 allows for
    // rounding alone.
    const double slack = index < 8 ? 0.01 : 4.0;
    return qAbs(at.x - pointer.x()) <= slack && qAbs(at.y - pointer.y()) <= slack;
}

QList<int> tst_Palette::blackTiles() const
{
    QList<int> black;
    for (int i = 0; i < 20; ++i) {
        const QColor color = m_window->tile(i)->backColor();
        // A tile in neither colour enters as a negative number, tile 0 as -1 and tile 5 as -6. No
        // expected list holds a negative entry, so a wrong colour fails the comparison even when
        // the black tiles are right.
        if (color == PaletteTile::Black)
            black << i;
        else if (color != PaletteTile::Blue)
            black << -1 - i; // neither colour: shows up as a mismatch
    }
    return black;
}

void tst_Palette::clickSelectsAndFocuses_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QPoint>("place"); // inside the tile, in the frame's coordinates
    QTest::addColumn<int>("tile");
    // Has to differ from `tile`, because the test expects the former tile to be blue at the end
    // and the clicked one black.
    QTest::addColumn<int>("former"); // the tile clicked, and so focused, before

    QTest::newRow("box 9, bottom-left quadrant")
        << QStringLiteral("Frame2") << QPoint(8 + 14, 112 + 14) << 9 << 10;
    QTest::newRow("cursor 6, bottom-right quadrant")
        << QStringLiteral("Frame2") << QPoint(128 + 10, 112 + 10) << 6 << 7;
    QTest::newRow("class title 12") << QStringLiteral("Frame2") << QPoint(8 + 30, 16 + 6) << 12 << 0;
    QTest::newRow("sprite 0") << QStringLiteral("Frame1") << QPoint(16 + 10, 16 + 14) << 0 << 19;
    QTest::newRow("name field 19") << QStringLiteral("Frame2") << QPoint(88 + 18, 144 + 6) << 19 << 3;
}

// Selects one tile, records what the window shows, clicks another tile and checks that selection,
// focus and highlight all went over while positions and pictures stayed.
void tst_Palette::clickSelectsAndFocuses()
{
    QFETCH(QString, frame);
    QFETCH(QPoint, place);
    QFETCH(int, tile);
    QFETCH(int, former);

    clickTile(former);
    QCOMPARE(m_window->document()->selectedObject(), former);
    QCOMPARE(blackTiles(), QList<int>{former});
    QCOMPARE(drag({30, 200}, {45, 20}), QList<int>{former}); // the readouts show something
    // The drag left the focus on the canvas, so the former tile has to be clicked again to be
    // black when the next tile is clicked.
    clickTile(former);
    const ScreenLayout layout = m_window->screenLayout();
    // These pictures are taken after the last click on the former tile, so that a later difference
    // can come only from the click on the new one.
    const QImage canvas = m_window->canvas()->grab().toImage();
    const QImage readoutX = control(QStringLiteral("Text2"))->grab().toImage();
    const QImage readoutY = control(QStringLiteral("Text3"))->grab().toImage();

    // Clicked where the user sees the tile, not on the widget found by its index.
    click(control(frame), place);
    QCOMPARE(m_window->document()->selectedObject(), tile);
    QCOMPARE(QApplication::focusWidget(), m_window->tile(tile));
    QCOMPARE(blackTiles(), QList<int>{tile}); // the former one is blue again
    QCOMPARE(m_window->tile(former)->backColor(), PaletteTile::Blue);
    // Nothing else changes.
    QVERIFY(m_window->screenLayout() == layout);
    // The selection leaves no mark on the canvas, so its pixels have to match exactly.
    QCOMPARE(m_window->canvas()->grab().toImage(), canvas);
    QCOMPARE(control(QStringLiteral("Text2"))->grab().toImage(), readoutX);
    QCOMPARE(control(QStringLiteral("Text3"))->grab().toImage(), readoutY);

    // Placement now moves the clicked object, and only it.
    QCOMPARE(drag({60, 100}, {131, 150}), QList<int>{tile});
    QVERIFY(atPointer(tile, {131, 150}));
}

// A tile that already has the focus gets no focus change from a click, so this shows that the
// selection follows the click itself.
void tst_Palette::clickOnTheFocusedTileSelectsIt()
{
    clickTile(2);
    // Tab takes the focus to tile 3 while object 2 stays selected. That parted state is what the
    // click below has to end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->tile(3));
    QCOMPARE(m_window->document()->selectedObject(), 2);

    clickTile(3); // already holds the focus
    QCOMPARE(m_window->document()->selectedObject(), 3);
    QCOMPARE(blackTiles(), QList<int>{3});
    // Clicking again does not toggle anything: object 3 stays selected and its tile stays black.
    clickTile(3);
    QCOMPARE(m_window->document()->selectedObject(), 3);
    QCOMPARE(blackTiles(), QList<int>{3});
    QCOMPARE(drag({40, 40}, {90, 200}), QList<int>{3});
    QVERIFY(atPointer(3, {90, 200}));
}

void tst_Palette::focusAloneDoesNotSelect_data()
{
    QTest::addColumn<QString>("start"); // the control clicked first
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("tile");     // the tile the key moves the focus to
    // A start on tile 11 or 13 selects that object through the click. A selector or the view
    // button selects nothing, so there object 0 stays selected from the beginning.
    QTest::addColumn<int>("selected"); // what stays selected

    QTest::newRow("Tab from tile 11 onto tile 12") << QStringLiteral("Picture2_11") << false << 12 << 11;
    QTest::newRow("Shift+Tab from tile 13 onto tile 12") << QStringLiteral("Picture2_13") << true << 12 << 13;
    QTest::newRow("Tab from selector 4 onto tile 4") << QStringLiteral("Combo1_3") << false << 4 << 0;
    QTest::newRow("Shift+Tab from the view button onto tile 7")
        << QStringLiteral("Command3") << true << 7 << 0;
}

void tst_Palette::focusAloneDoesNotSelect()
{
    QFETCH(QString, start);
    QFETCH(bool, backwards);
    QFETCH(int, tile);
    QFETCH(int, selected);

    QWidget* first = control(start);
    // The next statement reads the control's height, so a wrong name has to stop the test here.
    QVERIFY(first);
    // Left of the combo box's arrow, so that a click on a selector only gives it the focus.
    click(first, QPoint(8, first->height() / 2));
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(m_window->document()->selectedObject(), selected);

    // Qt takes Tab with Shift as a step backwards, so one key code serves both directions.
    QTest::keyClick(first, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), m_window->tile(tile));
    QCOMPARE(blackTiles(), QList<int>{tile});
    QCOMPARE(m_window->document()->selectedObject(), selected);
    // The drag follows the selection and not the highlight: in the first row tile 12 is black, yet
    // object 11 moves.
    QCOMPARE(drag({200, 60}, {100, 180}), QList<int>{selected});
    QVERIFY(atPointer(selected, {100, 180}));
}

void tst_Palette::objectZeroMovesBeforeAnyClick()
{
    // In a new window object 0 is selected although no tile is black, because no tile has the
    // focus yet.
    QCOMPARE(m_window->document()->selectedObject(), 0);
    QCOMPARE(blackTiles(), QList<int>{});
    QCOMPARE(drag({150, 150}, {20, 30}), QList<int>{0});
    QVERIFY(atPointer(0, {20, 30}));
}

void tst_Palette::canvasClickTakesTheHighlightNotTheSelection_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("place");
    // Places are in the target's own coordinates. In this row the click is a placement as well: it
    // puts object 5 under the pointer before the drag moves it on.
    QTest::newRow("canvas") << QStringLiteral("Picture1") << QPoint(128, 120);
    QTest::newRow("class selector 2") << QStringLiteral("Combo1_1") << QPoint(8, 10);
    // The click also switches the view, so the drag of this row takes place in the PAL view.
    QTest::newRow("view button") << QStringLiteral("Command3") << QPoint(30, 12);
}

void tst_Palette::canvasClickTakesTheHighlightNotTheSelection()
{
    QFETCH(QString, target);
    QFETCH(QPoint, place);
    clickTile(5);
    QCOMPARE(blackTiles(), QList<int>{5});

    QWidget* widget = control(target);
    click(widget, place);
    QCOMPARE(QApplication::focusWidget(), widget);
    QCOMPARE(m_window->tile(5)->backColor(), PaletteTile::Blue);
    QCOMPARE(blackTiles(), QList<int>{});
    QCOMPARE(m_window->document()->selectedObject(), 5);
    QCOMPARE(drag({70, 70}, {180, 120}), QList<int>{5});
    // Object 5 does not snap, so it ends where the pointer is, at about (180.41, 120.00) in canvas
    // units.
    QVERIFY(atPointer(5, {180, 120}));
}

void tst_Palette::clicksOnPassiveControlsKeepTheHighlight_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QPoint>("place");  // in the container's coordinates
    QTest::addColumn<QString>("under"); // what the user clicks on ("" for the container itself)

    const QString others = QStringLiteral("Frame2"), characters = QStringLiteral("Frame1");
    QTest::newRow("empty part of Other Objects") << others << QPoint(8 + 34, 16 + 40) << QString();
    QTest::newRow("empty part of Characters") << characters << QPoint(8, 60) << QString();
    QTest::newRow("caption of Characters") << characters << QPoint(30, 4) << QString();
    QTest::newRow("empty part of Misc.") << QStringLiteral("Frame4") << QPoint(120, 70) << QString();
    for (int q = 0; q < 4; ++q) {
        const QString name = QStringLiteral("Label%1").arg(3 + q);
        // The four labels are clicked in two columns and two rows, 80 pixels apart: q = 0 is
        // Label3 at (60, 72), q = 1 Label4 at (140, 72), q = 2 Label5 at (60, 152) and q = 3
        // Label6 at (140, 152).
        const QPoint digit(56 + 80 * (q % 2) + 4, 64 + 80 * (q / 2) + 8);
        QTest::newRow(qPrintable(QStringLiteral("digit label ") + name)) << others << digit << name;
    }
    QTest::newRow("vertical divider") << others << QPoint(80, 40) << QString();
    QTest::newRow("horizontal divider") << others << QPoint(20, 88) << QString();
    QTest::newRow("characters divider") << characters << QPoint(48, 70) << QString();
    QTest::newRow("X readout") << QStringLiteral("Frame4") << QPoint(236, 56) << QStringLiteral("Text2");
    QTest::newRow("Y readout") << QStringLiteral("Frame4") << QPoint(236, 24) << QStringLiteral("Text3");
}

void tst_Palette::clicksOnPassiveControlsKeepTheHighlight()
{
    QFETCH(QString, container);
    QFETCH(QPoint, place);
    QFETCH(QString, under);
    QWidget* outer = control(container);
    QVERIFY(outer);
    // Null where the frame is bare. Looking before clicking ties the row to its name: if the
    // layout shifts, the test fails here and does not click something else unnoticed.
    QWidget* hit = outer->childAt(place);
    if (under.isEmpty()) // a line lets the pointer through to the frame
        QVERIFY2(!hit || hit->testAttribute(Qt::WA_TransparentForMouseEvents),
                 qPrintable(hit ? hit->objectName() : QString()));
    else
        QCOMPARE(hit ? hit->objectName() : QString(), under);

    clickTile(14);
    click(outer, place);
    QCOMPARE(QApplication::focusWidget(), m_window->tile(14));
    QCOMPARE(blackTiles(), QList<int>{14});
    QCOMPARE(m_window->document()->selectedObject(), 14);
}

// Save and a later Load leave the palette as they found it, once the window is active again.
void tst_Palette::menuCommandsKeepHighlightAndSelection()
{
    clickTile(17);
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    // The focus is read only once the window is active again, since until then the focus widget
    // can be null or belong to another window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), m_window->tile(17));
    QCOMPARE(blackTiles(), QList<int>{17});
    QCOMPARE(m_window->document()->selectedObject(), 17);

    // Loading a second file does not take the selection back to object 0, the choice in a new
    // window; object 17 stays.
    QVERIFY(!load(*m_window, fixture(QStringLiteral("second.nes"), gameRom(2))).shown);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), m_window->tile(17));
    QCOMPARE(blackTiles(), QList<int>{17});
    QCOMPARE(m_window->document()->selectedObject(), 17);
}

void tst_Palette::highlightOnThePixels_data()
{
    QTest::addColumn<int>("tile");
    for (int i = 0; i < 20; ++i)
        QTest::newRow(qPrintable(QStringLiteral("tile %1").arg(i))) << i;
}

// Only the picture's transparent pixels change with the focus: blue without it, black with it. The
// opaque pixels and the border look the same either way, so no focus rectangle is drawn either.
void tst_Palette::highlightOnThePixels()
{
    QFETCH(int, tile);
    PaletteTile* widget = m_window->tile(tile);
    // ARGB32 keeps the alpha channel, which tells the transparent pixels from the others in the
    // loop.
    const QImage picture = PictureSet::palettePicture(tile).convertToFormat(QImage::Format_ARGB32);
    // The widget adds a border of 2 pixels on each side, so a picture of 32 x 32 would need a tile
    // of 36 x 36.
    QCOMPARE(widget->size(), picture.size() + QSize(4, 4));

    // Has to be taken before the click, while no tile has the focus. RGB32 carries no
    // transparency, so the comparisons go by colour alone.
    const QImage blue = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    clickTile(tile);
    QCOMPARE(QApplication::focusWidget(), widget);
    const QImage black = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // grab() works in device pixels, so the sizes agree only at a display scale of 1. The loop
    // relies on that when it uses widget coordinates for the grabbed images.
    QCOMPARE(blue.size(), widget->size());
    QCOMPARE(black.size(), widget->size());

    int transparent = 0, opaque = 0;
    for (int y = 0; y < widget->height(); ++y) {
        for (int x = 0; x < widget->width(); ++x) {
            // Widget pixel (2, 2) is picture pixel (0, 0). On the border a coordinate is -1 or -2,
            // or lies past the picture's far edge.
            const QPoint inside(x - 2, y - 2);
            const bool inPicture = picture.rect().contains(inside);
            const QString where = QStringLiteral("pixel %1, %2").arg(x).arg(y);
            // The bounds are tested first because pixel() has no valid answer for a point outside
            // the picture.
            if (inPicture && qAlpha(picture.pixel(inside)) == 0) {
                ++transparent;
                QVERIFY2(blue.pixelColor(x, y) == QColor(0x00, 0x00, 0xFF), qPrintable(where));
                QVERIFY2(black.pixelColor(x, y) == QColor(0x00, 0x00, 0x00), qPrintable(where));
            } else {
                if (inPicture) {
                    ++opaque;
                    // QColor ignores the alpha of the picture's pixel here, so a half-transparent
                    // pixel would be expected in its plain colour, not blended with the tile's
                    // background.
                    QVERIFY2(blue.pixelColor(x, y) == QColor(picture.pixel(inside)), qPrintable(where));
                }
                QVERIFY2(blue.pixel(x, y) == black.pixel(x, y), qPrintable(where));
            }
        }
    }
    // A picture with just one kind of pixel would let half of the checks above pass without ever
    // running.
    QVERIFY(transparent > 0);
    QVERIFY(opaque > 0);
}

void tst_Palette::focusOrder_data()
{
    QTest::addColumn<bool>("pal");
    QTest::addColumn<QStringList>("order"); // from the canvas, once round
    for (bool pal : {false, true}) {
        QStringList order{QStringLiteral("Picture1")};
        for (int i = 0; i < 4; ++i)
            order << QStringLiteral("Picture2_%1").arg(i);
        // These two are on the round in the NTSC view only. That list therefore has 29 names and
        // the PAL list 27, with the canvas counted at both ends.
        if (!pal)
            order << QStringLiteral("Picture3") << QStringLiteral("Picture4");
        // The tile numbers do not run through: the selectors come between tiles 3 and 4, and the
        // view button between tiles 7 and 8.
        for (int k = 0; k < 4; ++k)
            order << QStringLiteral("Combo1_%1").arg(k);
        for (int i = 4; i < 8; ++i)
            order << QStringLiteral("Picture2_%1").arg(i);
        order << QStringLiteral("Command3");
        for (int i = 8; i < 20; ++i)
            order << QStringLiteral("Picture2_%1").arg(i);
        // The canvas once more at the end shows that the round closes there, with no further
        // control after tile 19.
        order << QStringLiteral("Picture1");
        QTest::newRow(pal ? "PAL view" : "NTSC view") << pal << order;
    }
}

void tst_Palette::focusOrder()
{
    QFETCH(bool, pal);
    QFETCH(QStringList, order);
    if (pal) {
        click(control(QStringLiteral("Command3")));
        // The button's text confirms the switch, so that a click without effect is not mistaken
        // for a wrong focus order.
        QCOMPARE(control<QPushButton>(QStringLiteral("Command3"))->text(), QStringLiteral("(PAL)"));
    }
    // Needed for its focus alone, as a known start of the round. It also places object 0, which
    // does not matter here.
    click(m_window->canvas(), QPoint(128, 120));
    QCOMPARE(focusName(), QStringLiteral("Picture1"));

    QStringList forwards{focusName()};
    // Starts at 1 because the first name is already in the list: 29 names take 28 key presses.
    for (qsizetype step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forwards << focusName();
    }
    QCOMPARE(forwards, order);

    // The forward round ended on the canvas, and the reversed list begins there too, so no new
    // click is needed.
    QStringList backwards{focusName()};
    for (qsizetype step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        backwards << focusName();
    }
    // Reverses the list in place, so the forward comparison has to come first.
    std::reverse(order.begin(), order.end());
    QCOMPARE(backwards, order);
    // The readouts never took the focus on the way round.
    QVERIFY(!forwards.contains(QStringLiteral("Text2")) && !forwards.contains(QStringLiteral("Text3")));
}

// While the panel covers the editor, the keyboard goes round the panel's own controls only.
void tst_Palette::focusOrderOnTheAboutPanel()
{
    // Object 8 and not 0, so that the check at the end can tell a kept selection from the initial
    // one.
    clickTile(8);
    m_window->About();
    QVERIFY(m_window->aboutPanel()->isVisible());
    QWidget* labels = control(QStringLiteral("TextLabel"));
    // Gives the walk a known start, whatever held the focus when the panel opened.
    click(labels, QPoint(10, 10));
    QCOMPARE(focusName(), QStringLiteral("TextLabel"));

    // Three controls make the round. Four key presses go once round and one step on, which shows
    // that the focus wraps from BackButton to TextLabel and does not slip into the editor behind.
    const QStringList order{QStringLiteral("TextLabel"), QStringLiteral("TextInfo"),
                            QStringLiteral("BackButton"), QStringLiteral("TextLabel"),
                            QStringLiteral("TextInfo")};
    QStringList forwards{focusName()};
    for (qsizetype step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forwards << focusName();
    }
    QCOMPARE(forwards, order);

    // Begins at TextInfo, where the forward walk stopped. The second step is the wrap the other
    // way, from TextLabel to BackButton.
    const QStringList reverse{QStringLiteral("TextInfo"), QStringLiteral("TextLabel"),
                              QStringLiteral("BackButton"), QStringLiteral("TextInfo"),
                              QStringLiteral("TextLabel")};
    QStringList backwards{focusName()};
    for (qsizetype step = 1; step < reverse.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        backwards << focusName();
    }
    QCOMPARE(backwards, reverse);
    QCOMPARE(m_window->document()->selectedObject(), 8);
}

// Supplies main() with a QApplication. The test class is declared in this .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(tst_Palette)
#include "tst_palette.moc"
