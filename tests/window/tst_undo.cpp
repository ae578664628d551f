// Undo and redo with the standard keys, through the window: each kind of step (a press and its drag, a
// press alone, a class from the list or the arrow keys, a hand edit that empties a slot) is taken back
// exactly and done again, the canvas, the readouts and the selectors follow, and Save writes what the
// history left. The keys work wherever the focus is in the editor, but inside a selector's text they are
// the text's own, and while the About panel is up they do nothing. Load starts a fresh history. The
// window's title marks a layout that is not the one last loaded or saved.
#include "WindowTestSupport.h"

#include "AboutPanel.h"
#include "CanvasGeometry.h"
#include "ClassSelector.h"
#include "LayoutDocument.h"
#include "PaletteTile.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"

#include <QAbstractItemView>
#include <QMap>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>

using namespace corvane;

using namespace support;

namespace {

// A point of the drawing area (column, row) in the canvas widget's coordinates.
QPoint area(int column, int row)
{
    return QPoint(1 + column, 1 + row);
}

const QKeySequence Undo(QStringLiteral("Ctrl+Z"));
const QKeySequence RedoShiftZ(QStringLiteral("Ctrl+Shift+Z"));
const QKeySequence RedoY(QStringLiteral("Ctrl+Y"));

} // namespace

class tst_Undo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void whereverTheFocusIs_data();
    void whereverTheFocusIs();
    void dragIsOneStepTakenBackExactly_data();
    void dragIsOneStepTakenBackExactly();
    void pressAloneIsAStep_data();
    void pressAloneIsAStep();
    void classFromTheList();
    void classWithTheArrowKeys();
    void handEditThatEmptiesASlot();
    void listChoiceAfterAHandEditGivesTheTextBack();
    void insideASelectorTheKeysAreTheTexts_data();
    void insideASelectorTheKeysAreTheTexts();
    void historyAcrossCommands_data();
    void historyAcrossCommands();
    void nothingWhileTheAboutPanelIsUp();
    void savedBytesFollowTheHistory();
    void savedAsShownWhateverSavesCameBetween_data();
    void savedAsShownWhateverSavesCameBetween();
    void everyStateSavedAsItWasShown();
    void titleMarksUnsavedChanges_data();
    void titleMarksUnsavedChanges();

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }
    ScreenCanvas* canvas() const { return m_window->canvas(); }
    LayoutDocument* document() const { return m_window->document(); }
    QUndoStack* history() const { return document()->undoStack(); }
    CanvasPosition position(int object) const { return m_window->screenLayout().positions[object]; }
    QString textX() const { return m_window->findChild<ReadoutBox*>(QStringLiteral("Text2"))->text(); }
    QString textY() const { return m_window->findChild<ReadoutBox*>(QStringLiteral("Text3"))->text(); }
    void keys(const QKeySequence& sequence) { QTest::keySequence(m_window->windowHandle(), sequence); }
    void select(int tile) { clickAt(*m_window, m_window->tile(tile), QPoint(3, 3)); }
    // A press on the drawing area, moves with the left button and the release, through the window.
    void drag(QPoint from, const QList<QPoint>& through);
    void focusSelector(int k);
    void chooseFromList(int k, int item);
    // Where the object is drawn for a position: the canvas follows the layout.
    QPoint drawnAt(CanvasPosition p) const
    {
        return QPoint(1 + qRound(double(p.x) * 254 / 256), 1 + qRound(double(p.y) * 237 / 239));
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Form1> m_window;
};

void tst_Undo::init()
{
    QVERIFY(m_dir.isValid());
    m_path = fixture(QStringLiteral("undo.nes"), gameRom());
    m_window = loadedWindow(m_path);
    QVERIFY(m_window);
    QCOMPARE(history()->count(), 0);
}

void tst_Undo::drag(QPoint from, const QList<QPoint>& through)
{
    pressAt(*m_window, canvas(), from);
    for (const QPoint& at : through)
        QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas(), at));
    releaseAt(*m_window, canvas(), through.isEmpty() ? from : through.last());
}

void tst_Undo::focusSelector(int k)
{
    ClassSelector* combo = m_window->selector(k);
    clickAt(*m_window, combo, QPoint(10, combo->height() / 2));
    QCOMPARE(QApplication::focusWidget(), combo);
}

void tst_Undo::chooseFromList(int k, int item)
{
    ClassSelector* combo = m_window->selector(k);
    QAbstractItemView* view = combo->view();
    combo->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QPoint at = view->visualRect(combo->model()->index(item, 0)).center();
    QWidget* popup = view->window();
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, view->viewport()->mapTo(popup, at));
    QTRY_VERIFY(!view->isVisible());
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_Undo::whereverTheFocusIs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("canvas, Ctrl+Shift+Z") << QStringLiteral("Picture1") << RedoShiftZ;
    QTest::newRow("sprite tile 2, Ctrl+Y") << QStringLiteral("Picture2_2") << RedoY;
    QTest::newRow("name tile 19, Ctrl+Shift+Z") << QStringLiteral("Picture2_19") << RedoShiftZ;
    QTest::newRow("view button, Ctrl+Y") << QStringLiteral("Command3") << RedoY;
    QTest::newRow("top bar, Ctrl+Shift+Z") << QStringLiteral("Picture3") << RedoShiftZ;
}

void tst_Undo::whereverTheFocusIs()
{
    QFETCH(QString, control);
    QFETCH(QKeySequence, redo);
    const CanvasPosition loaded = position(0);
    drag(area(100, 100), {area(110, 95), area(120, 90)});
    const CanvasPosition dragged{CanvasGeometry::canvasX(120), CanvasGeometry::canvasY(90)};
    QCOMPARE(position(0), dragged);

    QWidget* widget = m_window->findChild<QWidget*>(control);
    QVERIFY(widget);
    widget->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), widget);

    keys(Undo);
    QCOMPARE(position(0), loaded);
    QCOMPARE(canvas()->objectRect(0).topLeft(), drawnAt(loaded));
    keys(redo);
    QCOMPARE(position(0), dragged);
    QCOMPARE(canvas()->objectRect(0).topLeft(), drawnAt(dragged));
    QCOMPARE(QApplication::focusWidget(), widget);
}

void tst_Undo::dragIsOneStepTakenBackExactly_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<CanvasPosition>("start"); // where the object is before the drag
    QTest::addColumn<QString>("x");            // the readouts after the undo: the start, rounded
    QTest::addColumn<QString>("y");
    QTest::newRow("sprite at a fraction")
        << 1 << CanvasPosition{27.25f, 101.75f} << QStringLiteral("27") << QStringLiteral("102");
    QTest::newRow("cursor, halves to even")
        << 6 << CanvasPosition{100.5f, 3.5f} << QStringLiteral("100") << QStringLiteral("4");
    QTest::newRow("box off the grid")
        << 10 << CanvasPosition{37.291f, -0.75f} << QStringLiteral("37") << QStringLiteral("-1");
    QTest::newRow("name field far out")
        << 17 << CanvasPosition{300.0f, 1000.125f} << QStringLiteral("300") << QStringLiteral("1000");
}

// The whole drag, however many moves it had, is taken back in one undo, to the very real numbers the
// object had; the canvas and the readouts show it there.
void tst_Undo::dragIsOneStepTakenBackExactly()
{
    QFETCH(int, object);
    QFETCH(CanvasPosition, start);
    QFETCH(QString, x);
    QFETCH(QString, y);
    document()->setPosition(object, start);
    select(object);
    const int before = history()->count();

    QList<QPoint> moves;
    for (int i = 0; i < 40; ++i)
        moves << area(30 + 3 * i, 200 - 4 * i);
    drag(area(20, 20), moves);
    QCOMPARE(history()->count(), before + 1);
    const CanvasPosition dragged = position(object);
    QVERIFY(!(dragged == start));
    const QString draggedX = textX(), draggedY = textY();

    keys(Undo);
    QCOMPARE(position(object), start);
    QCOMPARE(canvas()->objectRect(object).topLeft(), drawnAt(start));
    QCOMPARE(textX(), x);
    QCOMPARE(textY(), y);

    keys(RedoShiftZ);
    QCOMPARE(position(object), dragged);
    QCOMPARE(canvas()->objectRect(object).topLeft(), drawnAt(dragged));
    QCOMPARE(textX(), draggedX);
    QCOMPARE(textY(), draggedY);
}

void tst_Undo::pressAloneIsAStep_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("object");
    QTest::newRow("left, sprite") << Qt::LeftButton << 0;
    QTest::newRow("right, box") << Qt::RightButton << 8;
    QTest::newRow("middle, class title") << Qt::MiddleButton << 15;
}

// A press places without writing the readouts. Its undo and redo move the object as a move would, so
// they show where the object went: the place it had, or the pressed place, rounded.
void tst_Undo::pressAloneIsAStep()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, object);
    select(object);
    const CanvasPosition loaded = position(object);
    clickAt(*m_window, canvas(), area(37, 101), button);
    const CanvasPosition pressed{CanvasGeometry::canvasX(37), CanvasGeometry::canvasY(101)}; // 37.29, 101.85
    QCOMPARE(position(object), pressed);
    QCOMPARE(history()->count(), 1);
    QVERIFY(textX().isEmpty());

    keys(Undo);
    QCOMPARE(position(object), loaded);
    QCOMPARE(textX(), QString::number(qRound(loaded.x)));
    QCOMPARE(textY(), QString::number(qRound(loaded.y)));
    keys(RedoY);
    QCOMPARE(position(object), pressed); // not snapped, not rounded
    QCOMPARE(textX(), QStringLiteral("37"));
    QCOMPARE(textY(), QStringLiteral("102"));
}

void tst_Undo::classFromTheList()
{
    // The sample table: Fighter, Theif, Black Belt, Red Mage.
    chooseFromList(0, 5);
    chooseFromList(2, 4);
    QCOMPARE(history()->count(), 2);
    select(3); // the focus away from the selectors
    keys(Undo);
    QCOMPARE(m_window->selector(2)->currentIndex(), 2);
    QCOMPARE(m_window->selector(2)->currentText(), QStringLiteral("Black Belt"));
    QCOMPARE(m_window->screenLayout().classes[2], std::optional<CharacterClass>(CharacterClass::BlackBelt));
    QCOMPARE(m_window->selector(0)->currentText(), QStringLiteral("Black Mage"));
    keys(Undo);
    QCOMPARE(m_window->selector(0)->currentIndex(), 0);
    QCOMPARE(m_window->selector(0)->currentText(), QStringLiteral("Fighter"));
    QCOMPARE(m_window->screenLayout().classes[0], std::optional<CharacterClass>(CharacterClass::Fighter));
    keys(RedoShiftZ);
    keys(RedoShiftZ);
    QCOMPARE(m_window->selector(0)->currentText(), QStringLiteral("Black Mage"));
    QCOMPARE(m_window->selector(2)->currentText(), QStringLiteral("White Mage"));
    QCOMPARE(m_window->screenLayout().classes[2], std::optional<CharacterClass>(CharacterClass::WhiteMage));
}

void tst_Undo::classWithTheArrowKeys()
{
    focusSelector(1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_window->selector(1), Qt::Key_Down); // Theif to Black Belt, Red Mage, White Mage
    QCOMPARE(m_window->selector(1)->currentText(), QStringLiteral("White Mage"));
    QCOMPARE(history()->count(), 3);
    select(0);
    const QStringList back{QStringLiteral("Red Mage"), QStringLiteral("Black Belt"), QStringLiteral("Theif")};
    for (int i = 0; i < 3; ++i) {
        keys(Undo);
        QCOMPARE(m_window->selector(1)->currentText(), back[i]);
        QCOMPARE(m_window->selector(1)->currentIndex(), 3 - i);
    }
}

// Typing into a selector that shows a class empties the slot: one step, however long the typing goes
// on. Undo brings the item back, redo the text as the user left it.
void tst_Undo::handEditThatEmptiesASlot()
{
    focusSelector(3);
    QTest::keyClick(m_window->selector(3), Qt::Key_End);
    QTest::keyClicks(m_window->selector(3), QStringLiteral("xyz"));
    QTest::keyClick(m_window->selector(3), Qt::Key_Backspace);
    QCOMPARE(m_window->selector(3)->currentText(), QStringLiteral("Red Magexy"));
    QVERIFY(!m_window->screenLayout().classes[3]);
    QCOMPARE(history()->count(), 1);

    select(0);
    keys(Undo);
    QCOMPARE(m_window->selector(3)->currentIndex(), 3);
    QCOMPARE(m_window->selector(3)->currentText(), QStringLiteral("Red Mage"));
    QCOMPARE(m_window->screenLayout().classes[3], std::optional<CharacterClass>(CharacterClass::RedMage));
    keys(RedoY);
    QCOMPARE(m_window->selector(3)->currentIndex(), -1);
    QCOMPARE(m_window->selector(3)->currentText(), QStringLiteral("Red Magexy"));
    QVERIFY(!m_window->screenLayout().classes[3]);
}

void tst_Undo::listChoiceAfterAHandEditGivesTheTextBack()
{
    focusSelector(1);
    QTest::keyClick(m_window->selector(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(m_window->selector(1), QStringLiteral("Bl")); // Theif gone: a step
    QCOMPARE(history()->count(), 1);
    QTest::keyClicks(m_window->selector(1), QStringLiteral("a")); // the slot was empty already: none
    QCOMPARE(history()->count(), 1);
    chooseFromList(1, 1);
    QCOMPARE(m_window->selector(1)->currentText(), QStringLiteral("Theif"));
    QCOMPARE(history()->count(), 2);

    select(0);
    keys(Undo);
    QCOMPARE(m_window->selector(1)->currentIndex(), -1);
    QCOMPARE(m_window->selector(1)->currentText(), QStringLiteral("Bla"));
    QVERIFY(!m_window->screenLayout().classes[1]);
    keys(Undo);
    QCOMPARE(m_window->selector(1)->currentText(), QStringLiteral("Theif"));
    keys(RedoShiftZ);
    QCOMPARE(m_window->selector(1)->currentText(), QStringLiteral("Bla"));
    keys(RedoShiftZ);
    QCOMPARE(m_window->selector(1)->currentText(), QStringLiteral("Theif"));
    QCOMPARE(m_window->screenLayout().classes[1], std::optional<CharacterClass>(CharacterClass::Thief));
}

void tst_Undo::insideASelectorTheKeysAreTheTexts_data()
{
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Shift+Z") << RedoShiftZ;
    QTest::newRow("Ctrl+Y") << RedoY;
}

// Inside a selector's text the keys edit the text, as in any text field: the window's history is left
// alone, a drag made before included.
void tst_Undo::insideASelectorTheKeysAreTheTexts()
{
    QFETCH(QKeySequence, redo);
    // A first load without a class for character 3: typing into its selector is no step.
    QByteArray rom = gameRom();
    putByte(rom, CharacterSelectTable::recordStart(2), 255);
    m_window.reset();
    m_window = loadedWindow(fixture(QStringLiteral("text.nes"), rom));
    QVERIFY(m_window);
    drag(area(50, 50), {area(60, 70)});
    const CanvasPosition dragged = position(0);
    QCOMPARE(history()->count(), 1);

    focusSelector(2);
    ClassSelector* combo = m_window->selector(2);
    QTest::keyClick(combo, Qt::Key_End);
    QTest::keyClicks(combo, QStringLiteral("abc"));
    QCOMPARE(combo->currentText(), QStringLiteral("Character 3abc"));

    keys(Undo);
    QCOMPARE(combo->currentText(), QStringLiteral("Character 3"));
    QCOMPARE(position(0), dragged);
    QCOMPARE(history()->count(), 1);
    QCOMPARE(history()->index(), 1);
    keys(redo);
    QCOMPARE(combo->currentText(), QStringLiteral("Character 3abc"));
    QCOMPARE(history()->index(), 1);
    QCOMPARE(QApplication::focusWidget(), combo);
    QVERIFY(!m_window->screenLayout().classes[2]);

    // Out of the text, the keys are the window's again.
    select(5);
    keys(Undo);
    QCOMPARE(history()->index(), 0);
    QVERIFY(!(position(0) == dragged));
}

void tst_Undo::historyAcrossCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Save keeps the history") << QStringLiteral("save") << true;
    QTest::newRow("a failed Load keeps it") << QStringLiteral("failed load") << true;
    QTest::newRow("a cancelled Load keeps it") << QStringLiteral("cancelled load") << true;
    QTest::newRow("a Load starts afresh") << QStringLiteral("load") << false;
    QTest::newRow("About and Back keep it") << QStringLiteral("about") << true;
}

void tst_Undo::historyAcrossCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, kept);
    const ScreenLayout loaded = m_window->screenLayout();
    select(11);
    drag(area(40, 40), {area(80, 80)});
    const ScreenLayout edited = m_window->screenLayout();
    QVERIFY(!(edited == loaded));

    const QString other = fixture(QStringLiteral("other.nes"), gameRom(9));
    if (command == QStringLiteral("save")) {
        QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    } else if (command == QStringLiteral("failed load")) {
        QVERIFY(load(*m_window, fixture(QStringLiteral("short.nes"), QByteArray(100, '\0'))).shown);
    } else if (command == QStringLiteral("cancelled load")) {
        auto answer = cancelFileDialog();
        m_window->Load();
        QVERIFY(answer->answered());
        QApplication::setActiveWindow(m_window.get());
    } else if (command == QStringLiteral("load")) {
        QVERIFY(!load(*m_window, other).shown);
    } else {
        m_window->About();
        m_window->Back();
    }
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const ScreenLayout after = m_window->screenLayout();
    QVERIFY(after == (kept ? edited : loaded)); // the other file holds the sample table too

    select(0);
    keys(Undo);
    if (kept) {
        QVERIFY(m_window->screenLayout() == loaded);
        keys(RedoY);
        QVERIFY(m_window->screenLayout() == edited);
    } else {
        QVERIFY(m_window->screenLayout() == after); // nothing to take back in the new file
        keys(RedoY);
        QVERIFY(m_window->screenLayout() == after);
        QCOMPARE(history()->count(), 0);
    }
}

void tst_Undo::nothingWhileTheAboutPanelIsUp()
{
    select(4);
    drag(area(10, 10), {area(20, 30)});
    const ScreenLayout edited = m_window->screenLayout();
    m_window->About();
    QWidget* back = m_window->aboutPanel()->backButton();
    back->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), back);
    keys(Undo);
    QVERIFY(m_window->screenLayout() == edited);
    QCOMPARE(history()->index(), 1);
    QCOMPARE(QApplication::focusWidget(), back);

    QTest::mouseClick(back, Qt::LeftButton);
    keys(Undo);
    QVERIFY(!(m_window->screenLayout() == edited));
    QCOMPARE(history()->index(), 0);
}

// After steps made and some taken back, Save writes what the layout then holds, and only that.
void tst_Undo::savedBytesFollowTheHistory()
{
    select(9);                           // box of character 2
    drag(area(10, 10), {area(104, 63)}); // (104.8, 63.5): tiles 13 and 8
    select(1);                           // sprite of character 2
    drag(area(5, 50), {area(200, 150)});
    chooseFromList(3, 5);
    select(5);
    clickAt(*m_window, canvas(), area(12, 12)); // cursor of character 2 pressed at (12.09, 12.1)
    QCOMPARE(history()->count(), 4);

    select(0);
    keys(Undo);       // the cursor goes back
    keys(Undo);       // and the class
    keys(Undo);       // and the sprite
    keys(RedoShiftZ); // the sprite again
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QByteArray expected = gameRom();
    putByte(expected, ScreenObject(9).xOffset(), 13);
    putByte(expected, ScreenObject(9).yOffset(), 8);
    putByte(expected, ScreenObject(1).xOffset(), 202); // 200 x 256 / 254 = 201.57
    putByte(expected, ScreenObject(1).yOffset(), 151); // 150 x 239 / 237 = 151.27
    QCOMPARE(readFile(m_path), expected);

    // Everything taken back: the file as it was.
    keys(Undo);
    keys(Undo);
    QCOMPARE(history()->index(), 0);
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QCOMPARE(readFile(m_path), gameRom());
}

namespace {

// Record 1's class byte 12: no class, which the lists cannot show and the file keeps.
QByteArray romWithUnlistedClass()
{
    QByteArray rom = gameRom();
    putByte(rom, CharacterSelectTable::recordStart(1), 0x0C);
    return rom;
}

QByteArray withBytes(QByteArray rom, const QList<std::pair<qint64, int>>& bytes)
{
    for (const auto& [offset, value] : bytes)
        putByte(rom, offset, value);
    return rom;
}

} // namespace

void tst_Undo::savedAsShownWhateverSavesCameBetween_data()
{
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<QByteArray>>("saved"); // the whole file after each Save, in turn
    const auto steps = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };

    const QByteArray unlisted = romWithUnlistedClass();
    const qint64 class1 = CharacterSelectTable::recordStart(1);
    const QByteArray fighter = withBytes(unlisted, {{class1, 0x00}});
    QTest::newRow("a class over a byte the lists cannot show, saved and taken back")
        << unlisted << steps("fighter save undo save redo save")
        << QList<QByteArray>{fighter, unlisted, fighter};
    // The emptied slot shows the file's byte as loaded, as the game view draws it.
    QTest::newRow("a class saved, then emptied by typing")
        << unlisted << steps("fighter save type save undo save")
        << QList<QByteArray>{fighter, unlisted, fighter};

    const QByteArray rom = gameRom();
    const QByteArray moved =
        withBytes(rom, {{ScreenObject(9).xOffset(), 13}, {ScreenObject(9).yOffset(), 8}});
    QTest::newRow("a move saved and taken back")
        << rom << steps("move save undo save redo save") << QList<QByteArray>{moved, rom, moved};
    const QByteArray movedOnly =
        withBytes(unlisted, {{ScreenObject(9).xOffset(), 13}, {ScreenObject(9).yOffset(), 8}});
    const QByteArray both = withBytes(movedOnly, {{class1, 0x00}});
    QTest::newRow("two steps, a Save after each, both taken back")
        << unlisted << steps("move save fighter save undo save undo save redo redo save")
        << QList<QByteArray>{movedOnly, both, movedOnly, unlisted, both};
}

// Undo and redo take the editor back to a step, and the next Save writes exactly that step, whatever
// Saves came between: the whole file is compared after each Save, and the title has no mark then.
void tst_Undo::savedAsShownWhateverSavesCameBetween()
{
    QFETCH(QByteArray, rom);
    QFETCH(QStringList, steps);
    QFETCH(QList<QByteArray>, saved);
    m_path = fixture(QStringLiteral("between.nes"), rom);
    QVERIFY(!load(*m_window, m_path).shown);
    QCOMPARE(m_window->selector(1)->currentText(),
             rom == romWithUnlistedClass() ? QStringLiteral("Character 2") : QStringLiteral("Theif"));
    qsizetype saves = 0;
    for (const QString& step : steps) {
        if (step == QStringLiteral("fighter")) {
            chooseFromList(1, 0);
        } else if (step == QStringLiteral("type")) {
            focusSelector(1);
            QTest::keyClicks(m_window->selector(1), QStringLiteral("x"));
            QVERIFY(!m_window->screenLayout().classes[1]);
        } else if (step == QStringLiteral("move")) {
            select(9);
            drag(area(10, 10), {area(104, 63)});
        } else if (step == QStringLiteral("undo")) {
            select(0);
            keys(Undo);
        } else if (step == QStringLiteral("redo")) {
            select(0);
            keys(RedoShiftZ);
        } else if (step == QStringLiteral("save")) {
            QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
            QVERIFY2(readFile(m_path) == saved.value(saves),
                     qPrintable(QStringLiteral("Save %1").arg(saves + 1)));
            QVERIFY(!m_window->isWindowModified());
            ++saves;
        }
    }
    QCOMPARE(saves, saved.size());
}

// Every kind of step the document holds, taken back and done again across Saves: whenever the history
// is back at a step, the file that Save writes holds the table the editor showed when it first reached
// that step, and nothing else of the file changes.
void tst_Undo::everyStateSavedAsItWasShown()
{
    QByteArray rom = romWithUnlistedClass();
    const qint64 name2 = CharacterSelectTable::recordStart(2) + 2;
    for (int i = 0; i < 4; ++i)
        putByte(rom, name2 + i, 0x8A + i);
    m_path = fixture(QStringLiteral("states.nes"), rom);
    QVERIFY(!load(*m_window, m_path).shown);

    QMap<int, TableBytes> shownAt; // history index -> the table shown when it was first reached
    const auto note = [&] {
        const int at = history()->index();
        shownAt.removeIf([at](const auto& entry) { return entry.key() >= at; });
        shownAt.insert(at, document()->shownTable());
    };
    note();
    const auto saveAndCompare = [&](const char* when) {
        QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
        QByteArray expected = rom;
        const TableBytes& table = shownAt.value(history()->index());
        for (int i = 0; i < CharacterSelectTable::Size; ++i)
            putByte(expected, CharacterSelectTable::Offset + i, table[std::size_t(i)]);
        QVERIFY2(readFile(m_path) == expected, when);
    };
    const QList<std::function<void()>> edits = {
        [&] {
            document()->setPosition(3, {17, 201});
        },
        [&] { document()->chooseClass(1, CharacterClass::BlackBelt); },
        [&] {
            document()->rename(2, {0x9A, 0xFF, 0xFF, 0xFF});
        },
        [&] {
            document()->rename(0, {0x8A, 0x8B, 0xFF, 0xFF});
        },
        [&] { document()->editClassText(1, QStringLiteral("typed")); },
        [&] { document()->chooseClass(0, CharacterClass::WhiteMage); },
        [&] {
            document()->setPosition(19, {64, 200});
        },
    };
    for (const auto& edit : edits) {
        edit();
        note();
        saveAndCompare("after an edit");
    }
    QCOMPARE(history()->count(), int(edits.size()));
    // All the way back, a Save at each step, then forward again and back half-way.
    while (history()->canUndo()) {
        history()->undo();
        saveAndCompare("after an undo");
    }
    QCOMPARE(readFile(m_path), rom);
    while (history()->canRedo()) {
        history()->redo();
        saveAndCompare("after a redo");
    }
    for (int i = 0; i < 3; ++i)
        history()->undo();
    saveAndCompare("three undone at once");
    // A new step there drops the rest; back before it, the older steps are saved as they were shown.
    document()->setPosition(8, {40, 40});
    note();
    saveAndCompare("a new step");
    history()->undo();
    history()->undo();
    saveAndCompare("before the new step");
}

void tst_Undo::titleMarksUnsavedChanges_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("marked");
    const auto steps = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
    QTest::newRow("a drag") << steps("drag") << true;
    QTest::newRow("a class") << steps("class") << true;
    QTest::newRow("a drag taken back") << steps("drag undo") << false;
    QTest::newRow("a drag that ends where it began") << steps("there-and-back") << false;
    QTest::newRow("a drag, saved") << steps("drag save") << false;
    QTest::newRow("saved, then taken back") << steps("drag save undo") << true;
    QTest::newRow("saved, taken back, redone") << steps("drag save undo redo") << false;
    QTest::newRow("saved, taken back, saved") << steps("drag save undo save") << false;
    QTest::newRow("two drags, saved after the first") << steps("drag save drag") << true;
    QTest::newRow("a drag, then a Load") << steps("drag load") << false;
}

// The mark follows the history: it is there while the layout is not the one last loaded or saved, and
// an undo or redo back to that one takes it away.
void tst_Undo::titleMarksUnsavedChanges()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, marked);
    QCOMPARE(m_window->windowHandle()->title(), QStringLiteral("::Corvane"));
    int drags = 0;
    for (const QString& step : steps) {
        if (step == QStringLiteral("drag")) {
            select(drags++);
            drag(area(30, 30), {area(60, 50)});
        } else if (step == QStringLiteral("there-and-back")) {
            select(12);
            const CanvasPosition start = position(12);
            drag(area(30, 30), {area(60, 50), drawnAt(start)});
            QCOMPARE(position(12), start);
        } else if (step == QStringLiteral("class")) {
            chooseFromList(1, 4);
        } else if (step == QStringLiteral("undo")) {
            keys(Undo);
        } else if (step == QStringLiteral("redo")) {
            keys(RedoY);
        } else if (step == QStringLiteral("save")) {
            QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
        } else if (step == QStringLiteral("load")) {
            QVERIFY(!load(*m_window, fixture(QStringLiteral("other.nes"), gameRom(5))).shown);
        }
    }
    QCOMPARE(m_window->isWindowModified(), marked);
    QCOMPARE(m_window->windowHandle()->title(),
             marked ? QStringLiteral("::Corvane*") : QStringLiteral("::Corvane"));
}

QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"
