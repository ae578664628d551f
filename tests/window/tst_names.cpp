// The default names in the preview window, on a synthetic ROM whose name-input screen has letters, a font
// and an address of its own: shown as the file has them, typed, pasted and picked in the ROM's letters,
// each refusal said, one undo step an edit, drawn by the preview at once, and saved byte for byte, with
// untouched names kept whatever their bytes. Run offscreen and again in a real X window.
#include "WindowTestSupport.h"

#include "AlphabetDialog.h"
#include "AlphabetPicker.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "NameField.h"
#include "NamePanel.h"
#include "PreviewFrame.h"
#include "SyntheticNameInput.h"

#include <QClipboard>
#include <QScopeGuard>
#include <QToolButton>
#include <QUndoStack>

using namespace corvane;
using namespace support;

namespace {

constexpr int NameOffset = 2;

// The synthetic ROM with four names of its own: four blanks, "AB", a control code before "A" (not
// editable here), and a letter no key stands for.
QByteArray fixtureRom(const std::array<NameBytes, 4>& names)
{
    synthetic::Rom rom = synthetic::makeSyntheticRomWithNameInput();
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
            rom.field(k, NameOffset + i) = names[std::size_t(k)][std::size_t(i)];
    return QByteArray(reinterpret_cast<const char*>(rom.bytes.data()), qsizetype(rom.bytes.size()));
}

const std::array<NameBytes, 4> FileNames = {BlankName, NameBytes{0x8A, 0x8B, 0xFF, 0xFF},
                                            NameBytes{0x03, 0x8A, 0xFF, 0xFF},
                                            NameBytes{0xE0, 0xFF, 0xFF, 0xFF}};

QByteArray hexOf(const NameBytes& name)
{
    return QByteArray(reinterpret_cast<const char*>(name.data()), qsizetype(name.size())).toHex();
}

} // namespace

class tst_Names : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheFilesNames();
    void typed_data();
    void typed();
    void erasedAndReplaced();
    void pasted_data();
    void pasted();
    void picked();
    void oneEditIsOneUndoStep();
    void drawnByThePreviewAtOnce();
    void savedInTheOneWrite();
    void undoneAfterASaveIsSavedAsShown();
    void untouchedNamesKeepEveryByte();
    void refusedWithOneSentence();
    void everyControlIsNamed();
    void pickerForAScreenReader();

private:
    bool openPreview();
    NamePanel* panel() const { return m_window->namePanel(); }
    NameField* field(int k) const { return panel()->field(k); }
    // The field focused in the active preview window, its cursor at the end of its text.
    void focus(int k);
    void keys(const QKeySequence& sequence)
    {
        QTest::keySequence(m_window->preview()->windowHandle(), sequence);
    }
    QString status() const { return panel()->statusLabel()->text(); }

    QTemporaryDir m_dir;
    QString m_rom;
    QByteArray m_original;
    std::unique_ptr<Form1> m_window;
};

void tst_Names::init()
{
    QVERIFY(m_dir.isValid());
    m_original = fixtureRom(FileNames);
    m_rom = writeFixture(m_dir, QStringLiteral("names.nes"), m_original);
    m_window = loadedWindow(m_rom);
    QVERIFY(m_window);
    QVERIFY(openPreview());
}

void tst_Names::cleanup()
{
    m_window.reset();
}

bool tst_Names::openPreview()
{
    QApplication::setActiveWindow(m_window.get());
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+G")));
    GamePreview* preview = m_window->preview();
    if (!preview || !QTest::qWaitForWindowExposed(preview))
        return false;
    QApplication::setActiveWindow(preview);
    return QTest::qWaitForWindowActive(preview);
}

void tst_Names::focus(int k)
{
    QApplication::setActiveWindow(m_window->preview());
    QVERIFY(QTest::qWaitForWindowActive(m_window->preview()));
    field(k)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field(k)->hasFocus());
    QTest::keyClick(field(k), Qt::Key_End);
}

void tst_Names::showsTheFilesNames()
{
    const QStringList texts = {QString(), QStringLiteral("AB"), QStringLiteral("\u25A1A"),
                               QStringLiteral("\u25A1")};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(field(k)->text(), texts[k]);
        QVERIFY(m_window->document()->name(k) == FileNames[std::size_t(k)]);
        QVERIFY(!m_window->document()->nameGiven(k));
        QCOMPARE(field(k)->isReadOnly(), k == 2);
        QCOMPARE(panel()->mark(k)->isVisible(), k == 2);
        QCOMPARE(panel()->pickButton(k)->isEnabled(), k != 2);
    }
    QCOMPARE(panel()->mark(2)->text(), QStringLiteral("not editable here"));
    QCOMPARE(panel()->mark(2)->toolTip(),
             QStringLiteral("Not editable here: its byte $03 is a control code of the game's text."));
    QCOMPARE(m_window->document()->undoStack()->count(), 0);
}

void tst_Names::typed_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said"); // empty: the line says what it says at start
    const QString start =
        QStringLiteral("Up to four letters of the ROM's name-input screen; an empty name is four "
                       "blanks.");
    QTest::newRow("three letters") << 0 << QStringLiteral("QRS") << QStringLiteral("QRS")
                                   << QByteArray("9a9b9cff") << start;
    QTest::newRow("a capital the ROM lacks")
        << 0 << QStringLiteral("Kid") << QStringLiteral("id") << QByteArray("aca7ffff") << start;
    QTest::newRow("a key of no letter")
        << 0 << QStringLiteral("#") << QString() << QByteArray("ffffffff")
        << QStringLiteral("\u201C#\u201D is no letter of this ROM's name-input "
                          "screen: nothing was typed.");
    QTest::newRow("a fifth letter") << 0 << QStringLiteral("ABCDE") << QStringLiteral("ABCD")
                                    << QByteArray("8a8b8c8d")
                                    << QStringLiteral(
                                           "A name has four letters at most: \u201CE\u201D was not "
                                           "added.");
    QTest::newRow("two dots") << 0 << QStringLiteral("A..B") << QStringLiteral("A\u2026B")
                              << QByteArray("8ac38bff") << start;
    QTest::newRow("a blank between") << 0 << QStringLiteral("A B") << QStringLiteral("A B")
                                     << QByteArray("8aff8bff") << start;
    QTest::newRow("after the file's letters")
        << 1 << QStringLiteral("C") << QStringLiteral("ABC") << QByteArray("8a8b8cff") << start;
    QTest::newRow("after a letter of no key")
        << 3 << QStringLiteral("0") << QStringLiteral("\u25A10") << QByteArray("e080ffff") << start;
    QTest::newRow("into a name not editable here")
        << 2 << QStringLiteral("Q") << QStringLiteral("\u25A1A") << QByteArray("038affff") << start;
}

// Each key goes in as a letter of the ROM or is left out, and said so; nothing but the name changes.
void tst_Names::typed()
{
    QFETCH(int, character);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const ScreenLayout before = m_window->screenLayout();
    focus(character);
    for (const QChar c : typed) {
        QTest::keyClicks(field(character), QString(c));
        // The last key's message stays until the next.
        if (c == typed.back())
            QCOMPARE(status(), said);
    }
    QCOMPARE(field(character)->text(), shown);
    QCOMPARE(hexOf(m_window->document()->name(character)), bytes);
    const bool changed = bytes != hexOf(FileNames[std::size_t(character)]);
    QCOMPARE(m_window->document()->nameGiven(character), changed);
    QCOMPARE(m_window->document()->undoStack()->count(), changed ? 1 : 0);
    QCOMPARE(m_window->isWindowModified(), changed);
    ScreenLayout expected = before;
    expected.names = m_window->screenLayout().names;
    QVERIFY(m_window->screenLayout() == expected);
    for (int k = 0; k < 4; ++k)
        if (k != character)
            QVERIFY(!m_window->document()->nameGiven(k));
}

void tst_Names::erasedAndReplaced()
{
    focus(1);
    QTest::keyClick(field(1), Qt::Key_Backspace);
    QCOMPARE(field(1)->text(), QStringLiteral("A"));
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8affffff"));
    QTest::keyClick(field(1), Qt::Key_Home);
    QTest::keyClick(field(1), Qt::Key_Delete);
    QCOMPARE(field(1)->text(), QString());
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("ffffffff"));
    // A blank typed at the end stays in the field, and the bytes stay four blanks' until the next letter.
    QTest::keyClicks(field(1), QStringLiteral("Q "));
    QCOMPARE(field(1)->text(), QStringLiteral("Q "));
    QTest::keyClicks(field(1), QStringLiteral("R"));
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("9aff9bff"));
    // Everything selected, then typed over.
    QTest::keyClick(field(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field(1), QStringLiteral("Z"));
    QCOMPARE(field(1)->text(), QStringLiteral("Z"));
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("a3ffffff"));
}

void tst_Names::pasted_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    QTest::newRow("a sentence")
        << QStringLiteral("Hello, World!") << QStringLiteral("He, ") << QByteArray("91a8bfff")
        << QStringLiteral("Took only what fits the name; left out \u201Clor\u201D, no letters of this ROM's "
                          "name-input screen, and \u201CWd!\u201D, past the name's four letters.");
    QTest::newRow("two lines") << QStringLiteral("QR\nST") << QStringLiteral("QRST") << QByteArray("9a9b9c9d")
                               << QStringLiteral(
                                      "Took only what fits the name; left out \u201C\u240A\u201D, no "
                                      "letters of this ROM's name-input screen.");
    QTest::newRow("four letters") << QStringLiteral("J0-!") << QStringLiteral("J0-!")
                                  << QByteArray("9380c2c4")
                                  << QStringLiteral(
                                         "Up to four letters of the ROM's name-input screen; an empty "
                                         "name is four blanks.");
    QTest::newRow("nothing of the alphabet") << QStringLiteral("kz?") << QString() << QByteArray("ffffffff")
                                             << QStringLiteral("Took only what fits the name; left out "
                                                               "\u201Ckz?\u201D, no letters of this ROM's "
                                                               "name-input screen.");
}

void tst_Names::pasted()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    QGuiApplication::clipboard()->setText(clipboard);
    focus(0);
    keys(QKeySequence(QKeySequence::Paste));
    QCOMPARE(field(0)->text(), shown);
    QCOMPARE(hexOf(m_window->document()->name(0)), bytes);
    QCOMPARE(status(), said);
}

// The ROM's name-input screen opened beside a field: a click, or Return on the cursor's letter, picks it;
// Backspace takes the last back; a key types; Escape closes.
void tst_Names::picked()
{
    QApplication::setActiveWindow(m_window->preview());
    QTest::mouseClick(panel()->pickButton(1), Qt::LeftButton);
    AlphabetPicker* picker = panel()->picker();
    QVERIFY(picker);
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QVERIFY(panel()->pickerDialog()->isWindow());
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->cellRect(2, 0).center());
    QCOMPARE(field(1)->text(), QStringLiteral("AB\u25A1"));
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8be0ff"));
    QCOMPARE(picker->row(), 2);
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8be0e1"));
    QTest::keyClick(picker, Qt::Key_Space);
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8be0e1"));
    QCOMPARE(status(), QStringLiteral("A name has four letters at most: \u201C\u25A1\u201D was not added."));
    QTest::keyClick(picker, Qt::Key_Backspace);
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8be0ff"));
    // Up from the first row goes round to the last, as the game's cursor does.
    QTest::keyClick(picker, Qt::Key_Up);
    QTest::keyClick(picker, Qt::Key_Up);
    QTest::keyClick(picker, Qt::Key_Up);
    QCOMPARE(picker->row(), 6);
    QCOMPARE(picker->currentLetter(), std::uint8_t(0x7B));
    QTest::keyClicks(picker, QStringLiteral("j"));
    QCOMPARE(field(1)->text(), QStringLiteral("AB\u25A1j"));
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8be0ad"));
    // The picks of one opening are one step.
    QCOMPARE(m_window->document()->undoStack()->count(), 1);
    QTest::keyClick(picker, Qt::Key_Escape);
    QTRY_VERIFY(!panel()->picker());
}

void tst_Names::oneEditIsOneUndoStep()
{
    focus(0);
    QTest::keyClicks(field(0), QStringLiteral("QR"));
    focus(1);
    QTest::keyClicks(field(1), QStringLiteral("C"));
    QUndoStack* history = m_window->document()->undoStack();
    QCOMPARE(history->count(), 2);
    QCOMPARE(history->undoText(), QStringLiteral("Rename character 2"));
    // The editor's keys, in the name's own field: the window's steps.
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(field(1)->text(), QStringLiteral("AB"));
    QVERIFY(!m_window->document()->nameGiven(1));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(field(0)->text(), QString());
    QVERIFY(!m_window->isWindowModified());
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(field(0)->text(), QStringLiteral("QR"));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(field(1)->text(), QStringLiteral("ABC"));
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8b8cff"));
    QVERIFY(m_window->isWindowModified());
}

// The preview draws a name as it is typed: the name field's cells hold the letters' tiles.
void tst_Names::drawnByThePreviewAtOnce()
{
    const PreviewFrame& frame = m_window->preview()->frame();
    // Character 1's name field is at column 3, row 8 of the synthetic table.
    auto cell = [&frame](int x, int y) { return int(frame.nametable[std::size_t(y * 32 + x)]); };
    // The four blanks of the file's name are drawn as the blank tile.
    const int fill = NameBlank;
    QCOMPARE(cell(3, 8), fill);
    focus(0);
    QTest::keyClicks(field(0), QStringLiteral("Q"));
    QCOMPARE(cell(3, 8), 0x9A);
    QTest::keyClicks(field(0), QStringLiteral("0"));
    QCOMPARE(cell(4, 8), 0x80);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(cell(3, 8), fill);
    QCOMPARE(cell(4, 8), fill);
}

// Save writes the given names into the one write of the table; the name not given, and byte 1, stay.
void tst_Names::savedInTheOneWrite()
{
    focus(0);
    QTest::keyClicks(field(0), QStringLiteral("J."));
    focus(3);
    QTest::keyClick(field(3), Qt::Key_Backspace);
    const Message said = save(*m_window);
    QCOMPARE(said.text, QStringLiteral("File Succesfully Saved :D"));
    QByteArray expected = m_original;
    const qint64 names[2] = {CharacterSelectTable::recordStart(0) + 2,
                             CharacterSelectTable::recordStart(3) + 2};
    const QByteArray given[2] = {QByteArray::fromHex("93c0ffff"), QByteArray::fromHex("ffffffff")};
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < 4; ++i)
            putByte(expected, names[n] + i, quint8(given[n][i]));
    QCOMPARE(readFile(m_rom).toHex(), expected.toHex());
    QVERIFY(!m_window->isWindowModified());
}

// A name given, saved and taken back: the field, the title's mark and the next Save all go back to the
// name as loaded, and redo brings the saved names back into the file, whatever Saves came between.
void tst_Names::undoneAfterASaveIsSavedAsShown()
{
    const qint64 name0 = CharacterSelectTable::recordStart(0) + NameOffset;
    const auto fileWith = [&](const char* hex) {
        QByteArray file = m_original;
        const QByteArray bytes = QByteArray::fromHex(hex);
        for (int i = 0; i < 4; ++i)
            putByte(file, name0 + i, quint8(bytes[i]));
        return file;
    };
    // Character 1's name field is at column 3, row 8 of the synthetic table: the game view draws the name
    // as the field shows it, and the file holds the same.
    const PreviewFrame& frame = m_window->preview()->frame();
    const auto saveAndCompare = [&](const QString& shown, const char* hex) {
        QCOMPARE(field(0)->text(), shown);
        const QByteArray bytes = QByteArray::fromHex(hex);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(frame.nametable[std::size_t(8 * 32 + 3 + i)]), int(quint8(bytes[i])));
        QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
        QCOMPARE(readFile(m_rom).toHex(), fileWith(hex).toHex());
        QVERIFY(!m_window->isWindowModified());
    };
    // In the name's field, where the user left the focus.
    const auto undo = [&] {
        focus(0);
        keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    };
    const auto redo = [&] {
        focus(0);
        keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    };

    focus(0);
    QTest::keyClicks(field(0), QStringLiteral("Ada"));
    focus(1); // leaving the field ends the edit
    focus(0);
    QTest::keyClick(field(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field(0), QStringLiteral("Ice"));
    focus(1);
    QCOMPARE(m_window->document()->undoStack()->count(), 2);

    undo();
    saveAndCompare(QStringLiteral("Ada"), "8aa7a4ff");
    undo();
    QCOMPARE(field(0)->text(), QString());
    QVERIFY(m_window->isWindowModified());
    saveAndCompare(QString(), "ffffffff");
    redo();
    saveAndCompare(QStringLiteral("Ada"), "8aa7a4ff");
    redo();
    saveAndCompare(QStringLiteral("Ice"), "92a6a8ff");
    // Back to the start without a Save in between, then saved: the file as loaded.
    undo();
    undo();
    saveAndCompare(QString(), "ffffffff");
    QCOMPARE(readFile(m_rom), m_original);
}

// Whatever bytes a file's names hold, showing them in the fields and saving leaves them exactly: every
// value in each of the sixteen name bytes, over sixteen loads.
void tst_Names::untouchedNamesKeepEveryByte()
{
    for (int load = 0; load < 16; ++load) {
        std::array<NameBytes, 4> names{};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i)
                names[std::size_t(k)][std::size_t(i)] = std::uint8_t(16 * load + 4 * k + i);
        const QByteArray bytes = fixtureRom(names);
        const QString path = writeFixture(m_dir, QStringLiteral("kept-%1.nes").arg(load), bytes);
        QVERIFY(!support::load(*m_window, path).shown);
        // Visited, as a user reading them would.
        for (int k = 0; k < 4; ++k) {
            focus(k);
            QTest::keyClick(field(k), Qt::Key_Home);
        }
        m_window->document()->setPosition(0, {100, 100}); // something to save
        QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
        const QByteArray after = readFile(path);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(after.mid(qsizetype(CharacterSelectTable::recordStart(k)) + 1, 5).toHex(),
                     bytes.mid(qsizetype(CharacterSelectTable::recordStart(k)) + 1, 5).toHex());
    }
}

// A ROM whose name-input code is not the game's: no name can be edited, and the line says why in one
// sentence; the names are still shown.
void tst_Names::refusedWithOneSentence()
{
    QByteArray rom = m_original;
    putByte(rom, 0x39E16, 0x00); // the letter taken with A is no longer read with LDA abs,X
    const QString path = writeFixture(m_dir, QStringLiteral("refused.nes"), rom);
    QVERIFY(!load(*m_window, path).shown);
    QCOMPARE(status(),
             QStringLiteral("The code at 0x39E16 (the letter a press of A takes on the name-input screen) "
                            "holds 00 where the US game has BD, so Corvane cannot tell which "
                            "letters this ROM's names are made of."));
    for (int k = 0; k < 4; ++k) {
        QVERIFY(field(k)->isReadOnly());
        QVERIFY(!panel()->pickButton(k)->isEnabled());
        QVERIFY(!panel()->mark(k)->isVisible());
    }
    QCOMPARE(field(1)->text(), QStringLiteral("AB"));
    focus(1);
    QTest::keyClicks(field(1), QStringLiteral("C"));
    QCOMPARE(field(1)->text(), QStringLiteral("AB"));
    QCOMPARE(m_window->document()->undoStack()->count(), 0);
}

void tst_Names::everyControlIsNamed()
{
    QTest::mouseClick(panel()->pickButton(0), Qt::LeftButton);
    QVERIFY(panel()->picker());
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(QAccessible::queryAccessibleInterface(field(k))->text(QAccessible::Name),
                 QStringLiteral("Name of character %1").arg(k + 1));
        QCOMPARE(QAccessible::queryAccessibleInterface(panel()->pickButton(k))->text(QAccessible::Name),
                 QStringLiteral("Pick letters for character %1").arg(k + 1));
    }
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(panel()->picker());
    QCOMPARE(picker->role(), QAccessible::Table);
    QCOMPARE(picker->text(QAccessible::Name), QStringLiteral("Letters of the name-input screen"));
    QCOMPARE(picker->text(QAccessible::Description), QStringLiteral("Row 1, column 1: Z"));
    QTest::keyClick(panel()->picker(), Qt::Key_Down);
    QTest::keyClick(panel()->picker(), Qt::Key_Down);
    QCOMPARE(picker->text(QAccessible::Description),
             QStringLiteral("Row 3, column 1: the letter of code $E0"));
    const QStringList unnamed = namelessControls(QAccessible::queryAccessibleInterface(panel()), {});
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

namespace {

QList<std::pair<QObject*, QAccessible::Event>> notices;
QList<int> focusedChildren; // the child of each focus notice, -1 for the object itself, in turn

void recordNotice(QAccessibleEvent* event)
{
    notices.append({event->object(), event->type()});
    if (event->type() == QAccessible::Focus)
        focusedChildren << event->child();
}

} // namespace

// The letters with the keyboard alone, as a screen reader reads them: the button opens a window that is
// among the application's own, a dialog named for the character; its letters are a table of cells, each
// saying its letter (its code where no key stands for it) and its place; the cursor's cell has the focus
// and moves with the arrows, Return picks, and the name being given is read in words. A cell's press
// action picks it too. Escape closes it and the focus goes back to the button; so does activating
// another window. Run again with an accessibility bus in a real X window, where the notices are checked.
void tst_Names::pickerForAScreenReader()
{
    const bool listening = QAccessible::isActive();
    if (qEnvironmentVariableIsSet("CORVANE_TEST_ACCESSIBILITY_BUS"))
        QVERIFY(listening);
    notices.clear();
    focusedChildren.clear();
    QAccessible::installUpdateHandler(&recordNotice);
    const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });

    focus(1);
    QTest::keyClick(field(1), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), panel()->pickButton(1));
    QTest::keyClick(panel()->pickButton(1), Qt::Key_Space);
    AlphabetDialog* dialog = panel()->pickerDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    AlphabetPicker* picker = panel()->picker();
    QTRY_COMPARE(QApplication::focusWidget(), picker);
    // A reader is told last of the letter under the hand, after the table itself.
    if (listening)
        QTRY_COMPARE(focusedChildren.value(focusedChildren.size() - 1, -2), 0);

    const auto windowsOfTheApplication = [] {
        QList<QObject*> windows;
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        for (int i = 0; i < application->childCount(); ++i)
            windows << application->child(i)->object();
        return windows;
    };
    QVERIFY(windowsOfTheApplication().contains(dialog));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Pick letters for character 2"));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(picker);
    QCOMPARE(table->parent()->object(), dialog);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Letters of the name-input screen"));
    QAccessibleTableInterface* letters = table->tableInterface();
    QVERIFY(letters);
    QCOMPARE(letters->rowCount(), 7);
    QCOMPARE(letters->columnCount(), 10);
    QCOMPARE(table->childCount(), 70);
    const QStringList unnamed = namelessControls(window, {});
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));

    struct Cell
    {
        int row, column;
        QString name;
    };
    // Z..Q, the digits, codes of no key: the synthetic ROM's own order.
    for (const Cell& expected : {Cell{0, 0, QStringLiteral("Z")}, Cell{0, 9, QStringLiteral("Q")},
                                 Cell{1, 3, QStringLiteral("3")}, Cell{2, 0, QStringLiteral("code $E0")},
                                 Cell{3, 2, QStringLiteral("c")}, Cell{5, 1, QStringLiteral("B")}}) {
        QAccessibleInterface* cell = letters->cellAt(expected.row, expected.column);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), expected.name);
        QCOMPARE(cell->text(QAccessible::Description),
                 QStringLiteral("Row %1, column %2").arg(expected.row + 1).arg(expected.column + 1));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), expected.row);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), expected.column);
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->indexOfChild(cell), expected.row * 10 + expected.column);
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        QVERIFY(!cell->state().invisible);
    }

    // The cursor's cell has the focus and follows the arrow keys.
    QCOMPARE(table->focusChild(), letters->cellAt(0, 0));
    QVERIFY(letters->cellAt(0, 0)->state().focused);
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Right);
    QCOMPARE(table->focusChild(), letters->cellAt(1, 1));
    QVERIFY(letters->cellAt(1, 1)->state().focused && letters->cellAt(1, 1)->state().selected);
    QVERIFY(!letters->cellAt(0, 0)->state().focused);
    QCOMPARE(letters->selectedCells(), QList<QAccessibleInterface*>{letters->cellAt(1, 1)});
    if (listening)
        QCOMPARE(focusedChildren.mid(focusedChildren.size() - 2), (QList<int>{10, 11}));

    // Picked with Return, and the name read in words.
    QAccessibleInterface* name = QAccessible::queryAccessibleInterface(dialog->nameLabel());
    QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Name of character 2: AB"));
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8b81ff"));
    QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Name of character 2: AB1"));
    if (listening)
        QVERIFY(notices.contains({dialog->nameLabel(), QAccessible::NameChanged}));
    // A cell's own action, as a reader's "activate" does.
    QAccessibleInterface* e1 = letters->cellAt(2, 1);
    QVERIFY(e1->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    e1->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(hexOf(m_window->document()->name(1)), QByteArray("8a8b81e1"));
    QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Name of character 2: AB1□"));
    QCOMPARE(table->focusChild(), e1);
    // What the names' line says is said in the window too.
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(dialog->messageLabel()->text(), status());
    QVERIFY(status().startsWith(QStringLiteral("A name has four letters at most")));

    QTest::keyClick(picker, Qt::Key_Escape);
    QTRY_VERIFY(!panel()->pickerDialog());
    QVERIFY(!windowsOfTheApplication().contains(dialog));
    // Only a window manager hands the focus back once the dialog has gone.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        QTRY_COMPARE(QApplication::focusWidget(), panel()->pickButton(1));

    // Like a popup, it closes when the user goes to another window.
    QTest::mouseClick(panel()->pickButton(0), Qt::LeftButton);
    QVERIFY(panel()->pickerDialog());
    QVERIFY(QTest::qWaitForWindowActive(panel()->pickerDialog()));
    QCOMPARE(panel()->pickerDialog()->windowTitle(), QStringLiteral("Pick letters for character 1"));
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window.get());
    QTRY_VERIFY(!panel()->pickerDialog());
}

QTEST_MAIN(tst_Names)
#include "tst_names.moc"
