// What assistive technology reads of the window, through QAccessible as the platform bridges (AT-SPI on
// Linux) read it: every control's name and role, which palette tile is selected, the readouts as
// read-only texts, and the canvas's description of the selected object and its place. With an
// accessibility bus (run-in-x-window.sh --accessibility-bus) Qt's accessibility is active and the tests also
// see the notifications a screen reader gets; offscreen those checks are skipped.
#include "WindowTestSupport.h"

#include "CanvasGeometry.h"
#include "PaletteTile.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QTemporaryDir>
#include <QWindow>

#include <cmath>

using namespace corvane;

using namespace support;

namespace {

// What a test needs from one accessibility event, copied out because the event object belongs to
// its sender and need not outlive the handler call.
struct Notice
{
    // Compared by address and never dereferenced here, so an entry does no harm after its widget
    // is destroyed.
    QObject* object;
    QAccessible::Event type;
    QString inserted;     // text updates
    // Says that the selected bit flipped, not which way: a tile losing the selection and one
    // gaining it both set it.
    bool selectedChanged; // state changes
};

// Global because the update handler is a plain function with no context argument. It grows with
// each event, so a test clears it just before the action whose notices it counts.
QList<Notice> notices;

// The event's type decides which subclass it may be cast to. For other types `inserted` stays
// empty and `selectedChanged` false.
void recordNotice(QAccessibleEvent* event)
{
    Notice notice{event->object(), event->type(), QString(), false};
    if (event->type() == QAccessible::TextUpdated)
        notice.inserted = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
    if (event->type() == QAccessible::StateChanged)
        notice.selectedChanged = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().selected;
    notices << notice;
}

// Counts what has arrived since the list was last cleared, so the result means something only
// after a clear and one known action.
qsizetype noticesOf(QObject* object, QAccessible::Event type)
{
    return std::count_if(notices.cbegin(), notices.cend(),
                         [=](const Notice& n) { return n.object == object && n.type == type; });
}

// Rounding halves to even, as the readouts show positions.
QString rounded(float v)
{
    // With the default rounding mode 40.5 gives 40 and 41.5 gives 42, where std::round would make
    // 41 of the first. Going through an integer also keeps -0.3 from showing as "-0".
    return QString::number(qint64(std::nearbyint(double(v))));
}

// In the order of the object indexes, four consecutive objects to a name; a changed order here
// would change every expected tile name.
const QStringList GroupNames{QStringLiteral("Sprite"), QStringLiteral("Cursor"), QStringLiteral("Box"),
                             QStringLiteral("Class title"), QStringLiteral("Name field")};

// Index 9 gives 9 / 4 = 2, "Box", and 9 % 4 + 1 = 2, so "Box of character 2". An index of 20 or
// more would run past the list.
QString spokenName(int index)
{
    return QStringLiteral("%1 of character %2").arg(GroupNames[index / 4]).arg(index % 4 + 1);
}

} // namespace

// The fixture ROM is written once for the whole run, while init() and cleanup() give each test,
// and each data row, a fresh window. Checks on notifications stand last in their tests, or behind
// a skip at the top, because they need active accessibility.
class tst_Accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void namesAndRoles_data();
    void namesAndRoles();
    void everyControlIsNamed();
    void tilesTellTheSelection();
    void pressingATileSelectsIt();
    void readoutsAreReadOnlyTexts();
    void canvasDescribesTheSelection();
    void notificationsOnlyForChanges();

private:
    QAccessibleInterface* accessible(const QString& objectName) const;
    void dragTo(QPoint areaPixel);

    QTemporaryDir m_dir;
    QString m_rom;
    std::unique_ptr<Form1> m_window;
};

// A failure here keeps the tests from running, as they all load the file written here.
void tst_Accessibility::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_rom = writeFixture(m_dir, QStringLiteral("game.nes"), gameRom());
    // Installed before the first window exists; what start-up and loading send is thrown away
    // again in init().
    QAccessible::installUpdateHandler(&recordNotice);
    // Under run-in-x-window.sh --accessibility-bus accessibility must come on: Qt turns it on once the bus
    // answers.
    if (qEnvironmentVariableIsSet("CORVANE_TEST_ACCESSIBILITY_BUS"))
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

// loadedWindow() gives null when the window is not exposed or activated in time, or when the load
// shows a message. The notices are cleared last, since showing and loading may send some of their
// own.
void tst_Accessibility::init()
{
    m_window = loadedWindow(m_rom);
    QVERIFY(m_window);
    notices.clear();
}

// The window goes first, so that whatever its destruction sends is dropped as well and no entry is
// left pointing at a dead widget.
void tst_Accessibility::cleanup()
{
    m_window.reset();
    notices.clear();
}

// Null when no widget has that name, which callers must check. Qt keeps and owns the interface, so
// it is not deleted here.
QAccessibleInterface* tst_Accessibility::accessible(const QString& objectName) const
{
    auto* widget = m_window->findChild<QWidget*>(objectName);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// A left-button press and a move with it held, at a pixel of the canvas's drawing area.
void tst_Accessibility::dragTo(QPoint areaPixel)
{
    ScreenCanvas* canvas = m_window->canvas();
    // The drawing area begins inside the border, so its pixels are shifted to get widget
    // coordinates.
    const QPoint at = areaPixel + QPoint(CanvasGeometry::Border, CanvasGeometry::Border);
    pressAt(*m_window, canvas, at);
    // The object ends one pixel right and down of `areaPixel`: dragTo(QPoint(99, 19)) leaves it at
    // (100, 20). The move is needed because a press alone does not snap, and the release repeats
    // the moved point so that it adds no further step.
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas, at + QPoint(1, 1)));
    releaseAt(*m_window, canvas, at + QPoint(1, 1));
}

// Each row gives an objectName, the name expected to be spoken and the role. Roles are held as int
// because QFETCH must ask for the same type as the column was added with.
void tst_Accessibility::namesAndRoles_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");

    QTest::newRow("canvas") << QStringLiteral("Picture1") << QStringLiteral("Screen")
                            << int(QAccessible::Canvas);
    QTest::newRow("top bar") << QStringLiteral("Picture3") << QStringLiteral("Top overscan bar")
                             << int(QAccessible::Graphic);
    QTest::newRow("bottom bar") << QStringLiteral("Picture4") << QStringLiteral("Bottom overscan bar")
                                << int(QAccessible::Graphic);
    // Tile 7, for example, is looked up as "Picture2_7" and must be called "Cursor of character
    // 4".
    for (int i = 0; i < ScreenObject::Count; ++i)
        QTest::newRow(qPrintable(QStringLiteral("tile %1").arg(i)))
            << QStringLiteral("Picture2_%1").arg(i) << spokenName(i) << int(QAccessible::Button);
    // The readout's name has no colon, while the label beside it, two rows on, keeps the one in
    // its text.
    QTest::newRow("X readout") << QStringLiteral("Text2") << QStringLiteral("X-Axis")
                               << int(QAccessible::EditableText);
    QTest::newRow("Y readout") << QStringLiteral("Text3") << QStringLiteral("Y-Axis")
                               << int(QAccessible::EditableText);
    QTest::newRow("X label") << QStringLiteral("Label1") << QStringLiteral("X-Axis:")
                             << int(QAccessible::StaticText);
    QTest::newRow("Y label") << QStringLiteral("Label2") << QStringLiteral("Y-Axis:")
                             << int(QAccessible::StaticText);
    QTest::newRow("frame Misc.") << QStringLiteral("Frame4") << QStringLiteral("Misc.")
                                 << int(QAccessible::Grouping);
    QTest::newRow("frame Other Objects")
        << QStringLiteral("Frame2") << QStringLiteral("Other Objects") << int(QAccessible::Grouping);
    QTest::newRow("frame Characters")
        << QStringLiteral("Frame1") << QStringLiteral("Characters") << int(QAccessible::Grouping);
    // This is the name in a freshly loaded window, before the switch has been clicked.
    QTest::newRow("view switch") << QStringLiteral("Command3") << QStringLiteral("(NTSC)")
                                 << int(QAccessible::Button);
    QTest::newRow("view switch label")
        << QStringLiteral("Label7") << QStringLiteral("Switch between NTSC and Pal")
        << int(QAccessible::StaticText);
    // Label3 to Label6 carry the digits 1 to 4: q = 2 looks up Label5 and expects "3".
    for (int q = 0; q < 4; ++q)
        QTest::newRow(qPrintable(QStringLiteral("digit %1").arg(q + 1)))
            << QStringLiteral("Label%1").arg(3 + q) << QString::number(q + 1) << int(QAccessible::StaticText);
    QTest::newRow("vertical divider")
        << QStringLiteral("Line3") << QStringLiteral("Vertical divider") << int(QAccessible::Separator);
    QTest::newRow("horizontal divider")
        << QStringLiteral("Line6") << QStringLiteral("Horizontal divider") << int(QAccessible::Separator);
    // From here on the rows concern the About panel. findChild also finds hidden widgets, so the
    // panel need not be on screen.
    QTest::newRow("About panel") << QStringLiteral("Frame3") << QStringLiteral("About")
                                 << int(QAccessible::Border);
    QTest::newRow("banner") << QStringLiteral("Picture5") << QStringLiteral("Corvane title banner")
                            << int(QAccessible::Graphic);
    QTest::newRow("headline") << QStringLiteral("Label10")
                              << QStringLiteral(":: Final Fantasy 1 NES >> Character Select Screen Editor ::")
                              << int(QAccessible::StaticText);
    QTest::newRow("TextLabel") << QStringLiteral("TextLabel") << QStringLiteral("Program details, headings")
                               << int(QAccessible::EditableText);
    QTest::newRow("TextInfo") << QStringLiteral("TextInfo") << QStringLiteral("Program details")
                              << int(QAccessible::EditableText);
    QTest::newRow("rule") << QStringLiteral("Line7") << QStringLiteral("Rule") << int(QAccessible::Separator);
    QTest::newRow("Back") << QStringLiteral("BackButton") << QStringLiteral("Back")
                          << int(QAccessible::Button);
}

void tst_Accessibility::namesAndRoles()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QFETCH(int, role);
    QAccessibleInterface* iface = accessible(object);
    QVERIFY(iface);
    // An interface stops being valid when its object is destroyed, so this comes before anything
    // is read from it.
    QVERIFY(iface->isValid());
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
}

// A sweep of the whole tree, so that a control added later without a name shows. The class selectors are
// named after their text by Qt on Linux (their description says whose class they hold); the parts Qt
// builds inside a combo box or a text box are the platform's.
void tst_Accessibility::everyControlIsNamed()
{
    // Returning false makes namelessControls() skip both the node's own name check and its
    // children.
    auto descend = [](QAccessibleInterface* node) {
        const QAccessible::Role role = node->role();
        if (role == QAccessible::ComboBox) {
            // QCOMPARE returns without a value on failure, which a lambda returning bool does not
            // allow, hence the inner one. A mismatch is recorded as a failure and the sweep still
            // goes on.
            [&] {
                // The last digit of the object name counts from 0: a selector whose name ends in 2
                // must be described as "Class of character 3".
                QCOMPARE(node->text(QAccessible::Description),
                         QStringLiteral("Class of character %1")
                             .arg(node->object()->objectName().back().digitValue() + 1));
            }();
            return false;
        }
        // A text box's viewport and scroll bars are Qt's.
        return !(role == QAccessible::EditableText && node->object() &&
                 qobject_cast<QAbstractScrollArea*>(node->object()));
    };
    // Menu bars and separators may be nameless here, though their children are still visited. The
    // two dividers and the rule have their names checked in namesAndRoles().
    const QStringList unnamed = namelessControls(QAccessible::queryAccessibleInterface(m_window.get()),
                                                 {QAccessible::MenuBar, QAccessible::Separator}, descend);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void tst_Accessibility::tilesTellTheSelection()
{
    // Returns a list rather than one index, so that no selected tile, or two at once, fails the
    // comparison too.
    auto selectedTiles = [this] {
        QList<int> selected;
        for (int i = 0; i < ScreenObject::Count; ++i) {
            const QAccessible::State state =
                QAccessible::queryAccessibleInterface(m_window->tile(i))->state();
            // No expected list holds -1, so a tile that cannot be selected fails the caller's
            // QCOMPARE.
            if (!state.selectable)
                return QList<int>{-1};
            if (state.selected)
                selected << i;
        }
        return selected;
    };
    // Object 0 before any click, although no tile holds the focus.
    QCOMPARE(selectedTiles(), QList<int>{0});

    clickAt(*m_window, m_window->tile(9), QPoint(3, 3));
    QCOMPARE(m_window->document()->selectedObject(), 9);
    QCOMPARE(selectedTiles(), QList<int>{9});
    QVERIFY(QAccessible::queryAccessibleInterface(m_window->tile(9))->state().focused);

    // Tab moves the focus, not the selection.
    QTest::keyClick(m_window->tile(9), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->tile(10));
    QAccessibleInterface* next = QAccessible::queryAccessibleInterface(m_window->tile(10));
    QVERIFY(next->state().focused);
    QVERIFY(!next->state().selected);
    QCOMPARE(selectedTiles(), QList<int>{9});

    // A Load keeps the selection.
    QVERIFY(!load(*m_window, m_rom).shown);
    QCOMPARE(selectedTiles(), QList<int>{9});

    // The skip ends the function, so everything that holds without a bus has been checked by now.
    if (!QAccessible::isActive())
        QSKIP("no accessibility bus: the notifications are not sent");
    notices.clear();
    // Going from tile 9 to tile 14 must flip the selected bit on both. Other state changes are
    // filtered out below.
    clickAt(*m_window, m_window->tile(14), QPoint(3, 3));
    QList<QObject*> changed;
    for (const Notice& n : std::as_const(notices))
        if (n.type == QAccessible::StateChanged && n.selectedChanged)
            changed << n.object;
    // Two entries that include both tiles leave room for exactly one notice from each, with no
    // repeats and no third tile.
    QCOMPARE(changed.size(), 2);
    QVERIFY(changed.contains(m_window->tile(9)));
    QVERIFY(changed.contains(m_window->tile(14)));
}

void tst_Accessibility::pressingATileSelectsIt()
{
    // Fetched before the press and read again after it, so the state has to be worked out live,
    // not remembered from the first query.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_window->tile(6));
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Takes the route of assistive technology, with no mouse event, and must still move both the
    // selection and the focus.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_window->document()->selectedObject(), 6);
    QCOMPARE(QApplication::focusWidget(), m_window->tile(6));
    QVERIFY(iface->state().selected);
    QVERIFY(!QAccessible::queryAccessibleInterface(m_window->tile(0))->state().selected);
    // Only what a click does: nothing moved.
    const ScreenLayout before = m_window->screenLayout();
    // The tile is already selected, so this second press must leave the layout exactly as it was.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(m_window->screenLayout() == before);
}

void tst_Accessibility::readoutsAreReadOnlyTexts()
{
    // Index 0 is X and 1 is Y; the label check and the expected texts below rely on that order.
    ReadoutBox* boxes[2] = {m_window->editor()->readoutX(), m_window->editor()->readoutY()};
    for (ReadoutBox* box : boxes) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().readOnly);
        QVERIFY(!iface->state().editable);
        QVERIFY(!iface->state().focusable);
        // The role alone reads as editable, so the states and the lack of an editing interface are
        // what tell a reader that typing is impossible.
        QVERIFY(!iface->editableTextInterface());
        QCOMPARE(iface->text(QAccessible::Value), QString()); // empty until the first drag step
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, -1), QString());
        QCOMPARE(text->characterCount(), 0);
        // The label beside it labels it (and so does the frame around it, as Qt has it).
        QStringList labels;
        // Several objects may label the box, so the names are collected and searched instead of
        // expecting a single one.
        for (const auto& [label, relation] : iface->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QVERIFY2(labels.contains(box == boxes[0] ? QStringLiteral("X-Axis:") : QStringLiteral("Y-Axis:")),
                 qPrintable(labels.join(QLatin1Char('|'))));
    }

    // A sprite dragged to drawing-area pixel (100, 20): x = 100.79 shows as "101", y = 20.17 as "20".
    dragTo(QPoint(99, 19));
    const CanvasPosition at = m_window->screenLayout().positions[0];
    // Exact equality of floats works because the expected place comes from the same CanvasGeometry
    // functions.
    QCOMPARE(at, (CanvasPosition{CanvasGeometry::canvasX(100), CanvasGeometry::canvasY(20)}));
    const QString expected[2] = {QStringLiteral("101"), QStringLiteral("20")};
    for (int axis = 0; axis < 2; ++axis) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(boxes[axis]);
        QCOMPARE(boxes[axis]->text(), expected[axis]);
        QCOMPARE(iface->text(QAccessible::Value), expected[axis]);
        QAccessibleTextInterface* text = iface->textInterface();
        // An end of -1 must mean the end of the text, and so give the same as the explicit count
        // on the next line.
        QCOMPARE(text->text(0, -1), expected[axis]);
        QCOMPARE(text->text(0, text->characterCount()), expected[axis]);
        // The end offset is exclusive: (1, 2) is one character, the "0" of "101" and also the "0"
        // of "20".
        QCOMPARE(text->text(1, 2), expected[axis].mid(1, 1));
        QCOMPARE(text->characterCount(), expected[axis].size());
        // Each character lies inside the box, left to right, where the reader's highlight would go.
        const QRect box(boxes[axis]->mapToGlobal(QPoint(0, 0)), boxes[axis]->size());
        for (int c = 0; c < text->characterCount(); ++c) {
            // Compared in screen coordinates, which is why the box above was mapped to global
            // ones. The centre of each rectangle must lead back to the same offset.
            const QRect character = text->characterRect(c);
            QVERIFY2(box.contains(character), qPrintable(QStringLiteral("character %1").arg(c)));
            QCOMPARE(text->offsetAtPoint(character.center()), c);
            // QRect::right() is the last column inside: a character at 10 and 6 wide ends at 15,
            // so the next may start at 16, or share column 15.
            if (c > 0)
                QVERIFY(character.left() >= text->characterRect(c - 1).right());
        }
    }

    if (!QAccessible::isActive())
        QSKIP("no accessibility bus: the notifications are not sent");
    notices.clear();
    dragTo(QPoint(9, 49)); // x = 10.08 -> "10", y = 50.43 -> "50"
    bool announced = false;
    for (const Notice& n : std::as_const(notices))
        if (n.object == boxes[0] && n.type == QAccessible::TextUpdated && n.inserted == QStringLiteral("10"))
            announced = true;
    QVERIFY(announced);
    // dragTo() makes a single move, so a second update would mean that the text was written twice
    // for one step.
    QCOMPARE(noticesOf(boxes[1], QAccessible::TextUpdated), 1);
}

void tst_Accessibility::canvasDescribesTheSelection()
{
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(m_window->canvas());
    // Builds the sentence from the layout's current position, so it can be asked again after each
    // change.
    auto expected = [this](int index) {
        const CanvasPosition at = m_window->screenLayout().positions[index];
        return QStringLiteral("Selected: %1 at X %2, Y %3")
            .arg(spokenName(index), rounded(at.x), rounded(at.y));
    };
    QCOMPARE(canvas->text(QAccessible::Description), expected(0));

    clickAt(*m_window, m_window->tile(9), QPoint(3, 3));
    QCOMPARE(canvas->text(QAccessible::Description), expected(9));
    QVERIFY(canvas->text(QAccessible::Description)
                .startsWith(QStringLiteral("Selected: Box of character 2 at ")));

    // A box dragged to drawing-area pixel (103, 63): snapped to (104, 64), as the readouts show it.
    dragTo(QPoint(102, 62));
    // Literal numbers, because expected(9) would follow whatever place the layout held and could
    // not show that the snapping happened.
    QCOMPARE(canvas->text(QAccessible::Description),
             QStringLiteral("Selected: Box of character 2 at X 104, Y 64"));
    QCOMPARE(m_window->editor()->readoutX()->text(), QStringLiteral("104"));
    QCOMPARE(m_window->editor()->readoutY()->text(), QStringLiteral("64"));

    // A press alone leaves it off the grid, and the description tells the rounded place it has.
    clickAt(*m_window, m_window->canvas(), QPoint(1 + 40, 1 + 30));
    // Less the border, the click is at pixel (40, 30). Its unsnapped place, about (40.3, 30.3), is
    // rounded only for the text.
    QCOMPARE(canvas->text(QAccessible::Description),
             QStringLiteral("Selected: Box of character 2 at X 40, Y 30"));

    // A Load moves everything; the description follows.
    QVERIFY(!load(*m_window, m_rom).shown);
    // Still object 9, so the load kept the selection while its place was read anew.
    QCOMPARE(canvas->text(QAccessible::Description), expected(9));
}

void tst_Accessibility::notificationsOnlyForChanges()
{
    if (!QAccessible::isActive())
        QSKIP("no accessibility bus: the notifications are not sent");
    ScreenCanvas* canvas = m_window->canvas();
    // Object 0 is selected after a load, so this click is a real change and must be told exactly
    // once.
    clickAt(*m_window, m_window->tile(1), QPoint(3, 3));
    QCOMPARE(noticesOf(canvas, QAccessible::DescriptionChanged), 1);

    // Moving the selected object tells; clicking the selected tile again does not.
    notices.clear();
    dragTo(QPoint(50, 50));
    // At least one, since the press and the move may each shift the object.
    QVERIFY(noticesOf(canvas, QAccessible::DescriptionChanged) >= 1);
    notices.clear();
    clickAt(*m_window, m_window->tile(1), QPoint(3, 3));
    QCOMPARE(noticesOf(canvas, QAccessible::DescriptionChanged), 0);
    QCOMPARE(noticesOf(m_window->tile(1), QAccessible::StateChanged), 0);

    // A drag step that leaves the readouts' text as it was sends no text update.
    ReadoutBox* x = m_window->editor()->readoutX();
    const QString shown = x->text();
    notices.clear();
    // Sets the same text directly, in place of a drag step too small to change the rounded number.
    // The drag above has already filled the box.
    x->setText(shown);
    QCOMPARE(noticesOf(x, QAccessible::TextUpdated), 0);
}

// Supplies a main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
