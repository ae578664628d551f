// The class selectors: the list, choosing from it and with the arrow keys, editing by hand (which never
// chooses a class), what Load shows and what Save writes. Driven with real mouse and key events.
#include "WindowTestSupport.h"

#include "ClassSelector.h"
#include "PaletteTile.h"
#include "ScreenCanvas.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QWindow>

#include <array>
#include <optional>

using namespace corvane;

using namespace support;

namespace {

// Items in list order, so an index here is also the class byte and the value the tests cast to
// CharacterClass: item 3 is Red Mage, byte 3. The spelling Theif is what the selector shows, and
// the comparisons with it are exact.
const QStringList ClassNames{QStringLiteral("Fighter"),    QStringLiteral("Theif"),
                             QStringLiteral("Black Belt"), QStringLiteral("Red Mage"),
                             QStringLiteral("White Mage"), QStringLiteral("Black Mage")};

// What a selector shows while its character has no class. The index counts from 0 and the text
// from 1, so k = 2 gives "Character 3".
QString initialText(int k)
{
    return QStringLiteral("Character %1").arg(k + 1);
}

// The sample table with the four class bytes given.
QByteArray romWithClasses(std::array<int, 4> classes, int seed = 1)
{
    QByteArray rom = gameRom(seed);
    // The class is the byte at the very start of each record, so no offset is added to
    // recordStart().
    for (int k = 0; k < 4; ++k)
        putByte(rom, CharacterSelectTable::recordStart(k), classes[k]);
    return rom;
}

// 255 lies outside the class bytes 0 to 5, so a ROM filled with it loads with no item chosen in
// any selector.
constexpr std::array<int, 4> NoClasses{255, 255, 255, 255};

} // namespace

// Each test starts with a fresh window, loads a small ROM through loadClasses(), acts on a
// selector by events, then compares two things: what the widget shows, through selector(), and
// what the layout holds, through slot(). Both are needed, since a right text says nothing about
// the class that Save would write.
class tst_ClassSelector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void listAndStartState();
    void chooseFromTheList_data();
    void chooseFromTheList();
    void arrowKeys_data();
    void arrowKeys();
    void handEditChoosesNothing_data();
    void handEditChoosesNothing();
    void listChoiceAfterAHandEdit();
    void loadShowsTheClassesItHolds_data();
    void loadShowsTheClassesItHolds();
    void laterLoadStartsAfresh();
    void choiceReachesTheFileOnlyThroughSave();
    void choosingChangesNoPicture();

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }
    QString loadClasses(std::array<int, 4> classes, const QString& name = QStringLiteral("classes.nes"));
    ClassSelector* selector(int k) const { return m_window->selector(k); }
    // Reads the layout rather than the widget. An empty optional means that the character has no
    // class, which is not the same as class 0, the Fighter.
    std::optional<CharacterClass> slot(int k) const { return m_window->screenLayout().classes[k]; }
    // A click on the text field part of selector k: it takes the focus, the list stays closed.
    void focusSelector(int k);
    // Opens selector k's list and chooses item j: with the mouse, or with the keyboard (F4, arrows, Return).
    void chooseFromList(int k, int j, bool keyboard = false);

    // cleanup() destroys the window after each test, while the directory and the files written to
    // it stay until the test object goes. Tests that compare two files therefore give them
    // different names.
    std::unique_ptr<Form1> m_window;
    QTemporaryDir m_dir;
};

void tst_ClassSelector::init()
{
    QVERIFY(m_dir.isValid());
    // Shown without a file, so that listAndStartState() can see the selectors before any load. The
    // other tests load their own ROM.
    m_window = shownWindow();
    QVERIFY(m_window);
}

// Writes the ROM, loads it and returns its path for later comparison with the file. Problems are
// reported with qFail() because the QVERIFY macros return without a value, which a function
// returning QString does not allow.
QString tst_ClassSelector::loadClasses(std::array<int, 4> classes, const QString& name)
{
    const QString path = fixture(name, romWithClasses(classes));
    const Message message = load(*m_window, path);
    if (message.shown)
        QTest::qFail(qPrintable(QStringLiteral("the load showed: ") + message.text), __FILE__, __LINE__);
    if (!m_window->isLoaded())
        QTest::qFail("nothing was loaded", __FILE__, __LINE__);
    // The tests go on to click, type and ask for the focus widget, which needs an active window.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        QTest::qFail("the window did not become active again", __FILE__, __LINE__);
    return path;
}

void tst_ClassSelector::focusSelector(int k)
{
    ClassSelector* combo = selector(k);
    // Ten pixels from the left edge is in the text field, away from the arrow that would open the
    // list. The point is mapped to the window because the click goes to its QWindow and is
    // delivered from there, as a real one is.
    const QPoint at = combo->mapTo(m_window.get(), QPoint(10, combo->height() / 2));
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
}

void tst_ClassSelector::chooseFromList(int k, int j, bool keyboard)
{
    ClassSelector* combo = selector(k);
    QAbstractItemView* view = combo->view();
    if (keyboard) {
        focusSelector(k);
        QTest::keyClick(combo, Qt::Key_F4);
    } else {
        combo->showPopup();
    }
    // The list is a window of its own. Events sent before it is exposed could be lost.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    if (keyboard) {
        // Home puts the highlight on item 0 whatever was current, so j presses of Down end on item
        // j: three of them reach Red Mage.
        QTest::keyClick(view, Qt::Key_Home);
        for (int step = 0; step < j; ++step)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        // visualRect() is in the viewport's coordinates, so the point is mapped from the viewport,
        // not from the view, to the popup that gets the click.
        const QPoint item = view->visualRect(combo->model()->index(j, 0)).center();
        QWidget* popup = view->window();
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, view->viewport()->mapTo(popup, item));
    }
    // The popup must be gone before the caller sends more events, or they could go to the list
    // instead of the main window.
    QTRY_VERIFY(!view->isVisible());
}

void tst_ClassSelector::listAndStartState()
{
    for (int k = 0; k < 4; ++k) {
        ClassSelector* combo = selector(k);
        QVERIFY(combo->isEditable());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, ClassNames);
        QCOMPARE(combo->currentText(), initialText(k));
        // Index -1 means that the text shown is no item of the list.
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(!slot(k));
    }
    // A first load that finds no class anywhere leaves all of that as it is.
    loadClasses({6, 255, 9, 200});
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(selector(k)->currentText(), initialText(k));
        QCOMPARE(selector(k)->currentIndex(), -1);
        QCOMPARE(selector(k)->count(), 6);
        QVERIFY(!slot(k));
    }
}

void tst_ClassSelector::chooseFromTheList_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("keyboard");
    for (int j = 0; j < 6; ++j) {
        for (bool keyboard : {false, true}) {
            // Shifting the keyboard rows by one character lets six items cover all four characters
            // either way. Item 5 goes to index 1 (5 % 4) with the mouse and to index 2 (6 % 4)
            // with the keyboard.
            const int k = (j + (keyboard ? 1 : 0)) % 4;
            QTest::newRow(
                qPrintable(QStringLiteral("%1 for character %2, %3")
                               .arg(ClassNames[j])
                               .arg(k + 1)
                               .arg(keyboard ? QStringLiteral("keyboard") : QStringLiteral("mouse"))))
                << k << j << keyboard;
        }
    }
}

void tst_ClassSelector::chooseFromTheList()
{
    QFETCH(int, character);
    QFETCH(int, item);
    QFETCH(bool, keyboard);
    // No character has a class at first, so a class found afterwards can only come from the
    // choice.
    loadClasses(NoClasses);

    chooseFromList(character, item, keyboard);
    // At once: no Return, no leaving the field, no Save needed.
    QCOMPARE(selector(character)->currentIndex(), item);
    QCOMPARE(selector(character)->currentText(), ClassNames[item]);
    QCOMPARE(slot(character), std::optional<CharacterClass>(CharacterClass(item)));
    for (int k = 0; k < 4; ++k) {
        if (k == character)
            continue;
        QVERIFY(!slot(k));
        QCOMPARE(selector(k)->currentText(), initialText(k));
    }
}

void tst_ClassSelector::arrowKeys_data()
{
    QTest::addColumn<int>("character");
    for (int k = 0; k < 4; ++k)
        QTest::newRow(qPrintable(initialText(k))) << k;
}

void tst_ClassSelector::arrowKeys()
{
    QFETCH(int, character);
    loadClasses(NoClasses);
    focusSelector(character);
    ClassSelector* combo = selector(character);
    QCOMPARE(QApplication::focusWidget(), combo);

    // The first Down goes from no item (-1) to item 0. The last Up is pressed on item 0 and must
    // stay there, neither wrapping round to the end nor going back to no class.
    const struct
    {
        Qt::Key key;
        int index;
    } steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2},
                 {Qt::Key_Up, 1},   {Qt::Key_Up, 0},   {Qt::Key_Up, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(combo, step.key);
        QCOMPARE(combo->currentIndex(), step.index);
        QCOMPARE(combo->currentText(), ClassNames[step.index]);
        QCOMPARE(slot(character), std::optional<CharacterClass>(CharacterClass(step.index)));
    }
    for (int k = 0; k < 4; ++k)
        if (k != character)
            QVERIFY(!slot(k));
}

// Each row loads a class for character 1, places the cursor or selects all, erases, types, and
// gives the text the field must end with. The result is the same for all: no class.
void tst_ClassSelector::handEditChoosesNothing_data()
{
    QTest::addColumn<int>("before"); // class byte loaded for character 1 (255: none)
    QTest::addColumn<int>("key");    // how the edit starts: select all, or put the cursor at an end
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("erase"); // Backspaces before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text"); // what the field then shows

    // Plain ints, because the columns are declared as int and QTest requires the streamed type to
    // match. The test casts them back to Qt::Key and Qt::KeyboardModifiers.
    const int all = Qt::Key_A, control = Qt::ControlModifier, end = Qt::Key_End, home = Qt::Key_Home,
              none = 0;
    const QString fighter = QStringLiteral("Fighter");
    QTest::newRow("Fighter over Black Mage") << 5 << all << control << 0 << fighter << fighter;
    QTest::newRow("Fighter over the initial text") << 255 << all << control << 0 << fighter << fighter;
    // Even typing the name of the class already chosen drops it: what counts is that the text was
    // edited, not what it says.
    QTest::newRow("Fighter over Fighter") << 0 << all << control << 0 << fighter << fighter;
    QTest::newRow("Theif over Black Belt")
        << 2 << all << control << 0 << QStringLiteral("Theif") << QStringLiteral("Theif");
    // "Bl" is the start of Black Belt, so a combo box that completes while typing would turn it
    // into that name.
    QTest::newRow("Bl over the initial text, no completion")
        << 255 << all << control << 0 << QStringLiteral("Bl") << QStringLiteral("Bl");
    QTest::newRow("Bl over Black Belt, no completion")
        << 2 << all << control << 0 << QStringLiteral("Bl") << QStringLiteral("Bl");
    QTest::newRow("all erased") << 1 << all << control << 1 << QString() << QString();
    QTest::newRow("one Backspace on White Mage")
        << 4 << end << none << 1 << QString() << QStringLiteral("White Mag");
    // Backspace leaves "White Mag" and the typed e restores the full name of item 4, yet the class
    // dropped by the first key does not come back.
    QTest::newRow("White Mag back to White Mage")
        << 4 << end << none << 1 << QStringLiteral("e") << QStringLiteral("White Mage");
    QTest::newRow("appended to Red Mage")
        << 3 << end << none << 0 << QStringLiteral("s") << QStringLiteral("Red Mages");
    // The typing goes on where the cursor was, also after the first key dropped the chosen item.
    QTest::newRow("put in front of Black Mage")
        << 5 << home << none << 0 << QStringLiteral("Ab") << QStringLiteral("AbBlack Mage");
}

void tst_ClassSelector::handEditChoosesNothing()
{
    QFETCH(int, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, erase);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    // Characters 2 to 4 get three different classes, so that an edit reaching the wrong slot would
    // show.
    loadClasses({before, 1, 2, 3});
    ClassSelector* combo = selector(0);
    QCOMPARE(combo->currentIndex(), before < 6 ? before : -1);

    focusSelector(0);
    QCOMPARE(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    for (int i = 0; i < erase; ++i)
        QTest::keyClick(combo, Qt::Key_Backspace);
    QTest::keyClicks(combo, typed);

    // Run after typing, after Return and after leaving the field, as each is a moment at which an
    // editable combo box may match its text to an item or add it to the list.
    auto check = [&](const char* when) {
        QVERIFY2(combo->currentIndex() == -1, when);
        QVERIFY2(!slot(0), when);
        QVERIFY2(combo->currentText() == text,
                 qPrintable(QString::fromLatin1(when) + QStringLiteral(": ") + combo->currentText()));
        // Inline completion leaves the part it filled in selected, so an empty selection shows
        // that none took place.
        QVERIFY2(combo->lineEdit()->selectedText().isEmpty(), when); // nothing filled in ahead of the typing
        QVERIFY2(combo->count() == 6, when);
        // The other characters keep their classes.
        QVERIFY2(slot(1) == CharacterClass::Thief && slot(2) == CharacterClass::BlackBelt &&
                     slot(3) == CharacterClass::RedMage,
                 when);
    };
    check("after typing");
    // A failed QVERIFY2 inside the lambda returns from the lambda alone, so the test has to look
    // for the failure and stop here itself.
    if (QTest::currentTestFailed())
        return;

    // By default an editable QComboBox takes Return as a request to select the matching item or to
    // insert the text as a new one.
    QTest::keyClick(combo, Qt::Key_Return);
    check("after Return");
    if (QTest::currentTestFailed())
        return;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, ClassNames);

    QTest::keyClick(combo, Qt::Key_Tab); // leaving the field finishes the edit
    QVERIFY(QApplication::focusWidget() != combo);
    check("after leaving the field");
}

void tst_ClassSelector::listChoiceAfterAHandEdit()
{
    loadClasses({5, 1, 2, 3});
    focusSelector(0);
    QTest::keyClick(selector(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(selector(0), QStringLiteral("Fighter"));
    QVERIFY(!slot(0));

    // The field already reads "Fighter" from the typing, so this choice changes no text. It must
    // set the class all the same.
    chooseFromList(0, 0);
    QCOMPARE(selector(0)->currentIndex(), 0);
    QCOMPARE(selector(0)->currentText(), QStringLiteral("Fighter"));
    QCOMPARE(slot(0), std::optional<CharacterClass>(CharacterClass::Fighter));

    // And by keyboard after another edit.
    QTest::keyClick(selector(0), Qt::Key_Backspace);
    QVERIFY(!slot(0));
    chooseFromList(0, 3, true);
    QCOMPARE(selector(0)->currentText(), QStringLiteral("Red Mage"));
    QCOMPARE(slot(0), std::optional<CharacterClass>(CharacterClass::RedMage));
}

void tst_ClassSelector::loadShowsTheClassesItHolds_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("byte 4 for character 3") << 2 << 4 << QStringLiteral("White Mage") << 4;
    QTest::newRow("byte 1 for character 3") << 2 << 1 << QStringLiteral("Theif") << 1;
    // 6 is the first byte past the last class, 5. The rows for 5 and 0 cover the two ends of the
    // valid range.
    QTest::newRow("byte 6 for character 2") << 1 << 6 << QStringLiteral("Character 2") << -1;
    QTest::newRow("byte 255 for character 2") << 1 << 255 << QStringLiteral("Character 2") << -1;
    QTest::newRow("byte 5 for character 1") << 0 << 5 << QStringLiteral("Black Mage") << 5;
    QTest::newRow("byte 0 for character 4") << 3 << 0 << QStringLiteral("Fighter") << 0;
}

void tst_ClassSelector::loadShowsTheClassesItHolds()
{
    QFETCH(int, character);
    QFETCH(int, byte);
    QFETCH(QString, text);
    QFETCH(int, index);
    std::array<int, 4> classes = NoClasses;
    classes[character] = byte;
    loadClasses(classes);
    QCOMPARE(selector(character)->currentText(), text);
    QCOMPARE(selector(character)->currentIndex(), index);
    // Index -1 stands for no class and must become an empty optional, not a cast to
    // CharacterClass.
    QCOMPARE(slot(character),
             index < 0 ? std::nullopt : std::optional<CharacterClass>(CharacterClass(index)));
    for (int k = 0; k < 4; ++k) {
        if (k == character)
            continue;
        QCOMPARE(selector(k)->currentText(), initialText(k));
        QCOMPARE(selector(k)->currentIndex(), -1);
        QVERIFY(!slot(k));
    }
}

// A Load replaces what was shown: a choice made, or text typed, on the first file is gone, a record whose
// byte is no class leaves its selector as at start, and Save leaves that byte as the second file has it.
void tst_ClassSelector::laterLoadStartsAfresh()
{
    const QString first = loadClasses({0, 1, 2, 3}, QStringLiteral("first.nes"));
    const QByteArray firstBytes = readFile(first);
    // Leaves three kinds of unsaved change for the second load to replace: a choice from the list,
    // text added to a name, and a name typed over.
    chooseFromList(0, 5); // Black Mage for character 1
    focusSelector(2);
    QTest::keyClick(selector(2), Qt::Key_End);
    QTest::keyClicks(selector(2), QStringLiteral("!")); // character 3 by hand: no class
    focusSelector(1);
    QTest::keyClick(selector(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(selector(1), QStringLiteral("Mage")); // character 2 too, but the file has one for it
    QVERIFY(!slot(1) && !slot(2));

    // 9 and 200 are no classes, 4 is White Mage and 1 is Theif, so characters 1 and 3 must fall
    // back to their initial text while 2 and 4 show an item.
    const QByteArray second = romWithClasses({9, 4, 200, 1}, 2);
    const QString path = fixture(QStringLiteral("second.nes"), second);
    QVERIFY(!load(*m_window, path).shown);
    for (int k : {0, 2}) {
        QCOMPARE(selector(k)->currentText(), initialText(k));
        QCOMPARE(selector(k)->currentIndex(), -1);
        QVERIFY(!slot(k));
    }
    QCOMPARE(selector(1)->currentText(), QStringLiteral("White Mage"));
    QCOMPARE(selector(1)->currentIndex(), 4);
    QCOMPARE(slot(1), std::optional<CharacterClass>(CharacterClass::WhiteMage));
    QCOMPARE(selector(3)->currentText(), QStringLiteral("Theif"));

    // Saved with nothing edited, the file must be the same byte for byte, with 9 and 200 still in
    // place and not replaced by some default.
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QCOMPARE(readFile(path), second);
    // A class chosen now is written; the other byte that is no class stays.
    chooseFromList(2, 2);
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QByteArray expected = second;
    // The class bytes are now 9, 4, 2, 1: the 200 gave way to the chosen Black Belt and the 9
    // stayed.
    putByte(expected, CharacterSelectTable::recordStart(2), 2);
    QCOMPARE(readFile(path), expected);
    // The changes made on the first file were never saved, so neither the second load nor the
    // saves after it may have written to it.
    QCOMPARE(readFile(first), firstBytes);
}

void tst_ClassSelector::choiceReachesTheFileOnlyThroughSave()
{
    const QString path = loadClasses({0, 1, 2, 3});
    const QByteArray before = readFile(path);
    chooseFromList(3, 4);
    focusSelector(1);
    // Character 2 holds item 1, so one Down takes it to item 2, Black Belt. Both ways of choosing,
    // list and arrow key, are thus covered before the one Save.
    QTest::keyClick(selector(1), Qt::Key_Down);
    QCOMPARE(slot(3), std::optional<CharacterClass>(CharacterClass::WhiteMage));
    QCOMPARE(slot(1), std::optional<CharacterClass>(CharacterClass::BlackBelt));
    QCOMPARE(readFile(path), before);

    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    // The class bytes go from 0, 1, 2, 3 to 0, 2, 2, 4. Comparing the whole file shows that
    // nothing else was written.
    QByteArray expected = before;
    putByte(expected, CharacterSelectTable::recordStart(1), 2);
    putByte(expected, CharacterSelectTable::recordStart(3), 4);
    QCOMPARE(readFile(path), expected);
}

// Compares grabs of character 1's tile and of the canvas, pixel for pixel, after a choice from the
// list and again after an arrow key and a hand edit.
void tst_ClassSelector::choosingChangesNoPicture()
{
    loadClasses({0, 1, 2, 3});
    focusSelector(0); // the focus stays off tile 0 from here on
    const QImage tileBefore = m_window->tile(0)->grab().toImage();
    const QImage canvasBefore = m_window->canvas()->grab().toImage();

    chooseFromList(0, 3); // Red Mage
    QCOMPARE(slot(0), std::optional<CharacterClass>(CharacterClass::RedMage));
    QCOMPARE(m_window->tile(0)->grab().toImage(), tileBefore);
    QCOMPARE(m_window->canvas()->grab().toImage(), canvasBefore);

    // Down moves from Red Mage to White Mage and the typed letter then drops the class, so the
    // pictures must hold both for another class and for none.
    QTest::keyClick(selector(0), Qt::Key_Down);
    QTest::keyClicks(selector(0), QStringLiteral("x"));
    QCOMPARE(m_window->tile(0)->grab().toImage(), tileBefore);
    QCOMPARE(m_window->canvas()->grab().toImage(), canvasBefore);
}

QTEST_MAIN(tst_ClassSelector)
#include "tst_classselector.moc"
