// What never chooses a class: the mouse wheel over a selector (focused or not, list closed) and Page Up
// or Page Down on a focused one. Home and End stay the text field's, and the opened list still moves its
// highlight with every key and chooses on Return. Wheel events are delivered through the window, as the
// system delivers them, so that Qt's own wheel-focus rule runs.
#include "WindowTestSupport.h"

#include "ClassSelector.h"
#include "PaletteTile.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <optional>

using namespace corvane;

using namespace support;

namespace {

// Classes loaded: Black Mage for character 1, none for character 2 (it keeps "Character 2"), Black Belt
// for character 3, Fighter for character 4: first, last, middle and no item.
QByteArray romWithClasses()
{
    QByteArray rom = gameRom();
    const int classes[4] = {5, 255, 2, 0};
    for (int k = 0; k < 4; ++k)
        putByte(rom, CharacterSelectTable::recordStart(k), classes[k]);
    return rom;
}

// One wheel notch or several at `at` (window coordinates), as the windowing system reports them.
void turnWheel(Form1& window, QPoint at, int notches)
{
    const QPoint angle(0, 120 * notches);
    QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Straight to notify, as QTest does with its keys: sendEvent would take the event for the program's own
    // and skip the wheel-focus rule and the handing on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window.windowHandle(), &wheel);
    QCoreApplication::processEvents();
}

} // namespace

class tst_SelectorInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void wheelChoosesNothing_data();
    void wheelChoosesNothing();
    void pageKeysChooseNothing_data();
    void pageKeysChooseNothing();
    void homeAndEndMoveTheTextCursor();
    void openedListMovesWithEveryKey_data();
    void openedListMovesWithEveryKey();

private:
    ClassSelector* selector(int k) const { return m_window->selector(k); }
    std::optional<CharacterClass> slot(int k) const { return m_window->screenLayout().classes[k]; }
    void clickTextField(int k);

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
};

void tst_SelectorInput::init()
{
    QVERIFY(m_dir.isValid());
    m_window = loadedWindow(writeFixture(m_dir, QStringLiteral("classes.nes"), romWithClasses()));
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(selector(0)->currentText(), QStringLiteral("Black Mage"));
    QCOMPARE(selector(1)->currentText(), QStringLiteral("Character 2"));
}

void tst_SelectorInput::clickTextField(int k)
{
    ClassSelector* combo = selector(k);
    clickAt(*m_window, combo, QPoint(10, combo->height() / 2));
    QCOMPARE(QApplication::focusWidget(), combo);
}

void tst_SelectorInput::wheelChoosesNothing_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("focus");   // who holds the focus before the wheel turns
    QTest::addColumn<bool>("overButton"); // over the arrow button rather than the text field
    QTest::addColumn<int>("notches");     // positive: away from the user (up), negative: towards (down)

    const QString itself = QStringLiteral("the selector"), tile = QStringLiteral("tile 5"),
                  none = QStringLiteral("nothing");
    QTest::newRow("Black Mage, unfocused, down") << 0 << none << false << -1;
    QTest::newRow("Black Mage, unfocused, three down on the button") << 0 << none << true << -3;
    QTest::newRow("Black Mage, focused, up") << 0 << itself << false << 1;
    QTest::newRow("Black Mage, focused, down on the button") << 0 << itself << true << -1;
    QTest::newRow("no item, unfocused, down") << 1 << none << false << -1;
    QTest::newRow("no item, focused, up") << 1 << itself << false << 1;
    QTest::newRow("no item, tile focused, down on the button") << 1 << tile << true << -1;
    QTest::newRow("Black Belt, tile focused, up") << 2 << tile << false << 1;
    QTest::newRow("Black Belt, focused, two down") << 2 << itself << false << -2;
    QTest::newRow("Fighter, unfocused, up on the button") << 3 << none << true << 1;
    QTest::newRow("Fighter, focused, down") << 3 << itself << false << -1;
}

void tst_SelectorInput::wheelChoosesNothing()
{
    QFETCH(int, character);
    QFETCH(QString, focus);
    QFETCH(bool, overButton);
    QFETCH(int, notches);
    ClassSelector* combo = selector(character);

    if (focus == QStringLiteral("the selector"))
        clickTextField(character);
    else if (focus == QStringLiteral("tile 5"))
        clickAt(*m_window, m_window->tile(5), QPoint(4, 4));
    QWidget* focusBefore = QApplication::focusWidget();
    QCOMPARE(focusBefore == combo, focus == QStringLiteral("the selector"));

    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    const std::optional<CharacterClass> chosen = slot(character);
    const ScreenLayout layout = m_window->screenLayout();
    QSignalSpy changes(combo, &ClassSelector::classChosen);
    QSignalSpy edits(combo, &ClassSelector::textEdited);

    const QPoint local =
        overButton ? QPoint(combo->width() - 6, combo->height() / 2) : QPoint(10, combo->height() / 2);
    QCOMPARE(m_window->childAt(combo->mapTo(m_window.get(), local))->window(), m_window.get());
    // Both ways round, checked after each: at the first or last item one of the two ways has no next item.
    for (int turn = 0; turn < 2; ++turn) {
        turnWheel(*m_window, combo->mapTo(m_window.get(), local), turn == 0 ? notches : -notches);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(combo->currentText(), text);
        QCOMPARE(slot(character), chosen);
        QVERIFY(m_window->screenLayout() == layout);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(edits.count(), 0);
        QCOMPARE(QApplication::focusWidget(), focusBefore);
    }
    QVERIFY(!combo->view()->isVisible());
}

void tst_SelectorInput::pageKeysChooseNothing_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Page Down on Black Mage (the last)") << 0 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("Page Up on Black Mage") << 0 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Page Down with no item") << 1 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("Page Up with no item") << 1 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Page Down on Black Belt") << 2 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("Page Up on Black Belt") << 2 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Ctrl+Page Up on Black Belt") << 2 << int(Qt::Key_PageUp) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Page Down on Fighter (the first)")
        << 3 << int(Qt::Key_PageDown) << int(Qt::ShiftModifier);
}

void tst_SelectorInput::pageKeysChooseNothing()
{
    QFETCH(int, character);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ClassSelector* combo = selector(character);
    clickTextField(character);
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    const std::optional<CharacterClass> chosen = slot(character);
    QSignalSpy changes(combo, &ClassSelector::classChosen);
    QSignalSpy edits(combo, &ClassSelector::textEdited);

    for (int press = 0; press < 3; ++press)
        QTest::keyClick(combo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(slot(character), chosen);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(edits.count(), 0);
    QCOMPARE(QApplication::focusWidget(), combo);
    QVERIFY(!combo->view()->isVisible());

    // The arrow keys still choose.
    const bool last = index == CharacterClassCount - 1;
    QTest::keyClick(combo, last ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), last ? index - 1 : index < 0 ? 0 : index + 1);
    QCOMPARE(slot(character), std::optional<CharacterClass>(CharacterClass(combo->currentIndex())));
}

void tst_SelectorInput::homeAndEndMoveTheTextCursor()
{
    ClassSelector* combo = selector(2); // Black Belt
    clickTextField(2);
    QLineEdit* field = combo->lineEdit();
    QTest::keyClick(combo, Qt::Key_End);
    QCOMPARE(field->cursorPosition(), 10);
    QTest::keyClick(combo, Qt::Key_Home);
    QCOMPARE(field->cursorPosition(), 0);
    QTest::keyClick(combo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("Black Belt"));
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(slot(2), std::optional<CharacterClass>(CharacterClass::BlackBelt));

    // With no item chosen, the same: the text stays what it was.
    ClassSelector* empty = selector(1);
    clickTextField(1);
    QTest::keyClick(empty, Qt::Key_Home);
    QTest::keyClick(empty, Qt::Key_End);
    QCOMPARE(empty->lineEdit()->cursorPosition(), 11);
    QCOMPARE(empty->currentIndex(), -1);
    QCOMPARE(empty->currentText(), QStringLiteral("Character 2"));
    QVERIFY(!slot(1));
}

void tst_SelectorInput::openedListMovesWithEveryKey_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");
    QTest::newRow("End on Black Belt") << 2 << int(Qt::Key_End) << 5;
    QTest::newRow("Home on Black Mage") << 0 << int(Qt::Key_Home) << 0;
    QTest::newRow("Page Down on Fighter") << 3 << int(Qt::Key_PageDown) << 5;
    QTest::newRow("Page Up on Black Mage") << 0 << int(Qt::Key_PageUp) << 0;
}

void tst_SelectorInput::openedListMovesWithEveryKey()
{
    QFETCH(int, character);
    QFETCH(int, key);
    QFETCH(int, chosen);
    ClassSelector* combo = selector(character);
    clickTextField(character);
    const int before = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_F4);
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));

    QTest::keyClick(list, Qt::Key(key));
    // Moving the highlight is not yet a choice.
    QCOMPARE(combo->currentIndex(), before);
    QCOMPARE(list->currentIndex().row(), chosen);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), chosen);
    QCOMPARE(slot(character), std::optional<CharacterClass>(CharacterClass(chosen)));
}

QTEST_MAIN(tst_SelectorInput)
#include "tst_selectorinput.moc"
