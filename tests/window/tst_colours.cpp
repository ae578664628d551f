// The colours in the window, on a synthetic ROM whose colour tables sit where its own code points (none at
// the US game's places): the panel shows the file's, each class's palette chosen in both tables together
// or apart, the swatches' colours picked with the mouse or the keys, each change one undo step, the game
// view and the names' picker following at once, and Save writing exactly the bytes changed, compared over
// the whole file. A ROM whose colour code differs keeps its other editing and says why in one sentence.
#include "WindowTestSupport.h"

#include "AlphabetPicker.h"
#include "ColourPanel.h"
#include "ColourPicker.h"
#include "GamePreview.h"
#include "LayoutDocument.h"
#include "NamePanel.h"
#include "NesPalette.h"
#include "PreviewFrame.h"
#include "PreviewPicture.h"
#include "SyntheticNameInput.h"

#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>

using namespace corvane;
using namespace support;

namespace {

QByteArray bytesOf(const synthetic::Rom& rom)
{
    return QByteArray(reinterpret_cast<const char*>(rom.bytes.data()), qsizetype(rom.bytes.size()));
}

synthetic::Rom colouredRom()
{
    synthetic::Rom rom = synthetic::makeSyntheticRomWithNameInput();
    synthetic::plantMovedColours(rom);
    return rom;
}

QRgb nes(int colour)
{
    return 0xFF000000u | NesPalette::colours()[std::size_t(colour & 0x3F)];
}

} // namespace

class tst_Colours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheFilesColours();
    void classPalettes_data();
    void classPalettes();
    void colourPickedWithTheMouse();
    void swatchesAndFiguresFollowEachChange();
    void colourPickedWithTheKeys();
    void theViewFollows_data();
    void theViewFollows();
    void theNamesPickerFollows();
    void untouchedBytesKeptWhateverTheyHold();
    void modifiedMarkAndLoad();
    void undoKeysFromThePanel();
    void changedByAnotherProgramAsked();
    void refusedInOneSentence();
    void everyControlIsNamed();

private:
    void open(const QByteArray& rom);
    ColourPanel* panel() const { return m_window->colourPanel(); }
    LayoutDocument* document() const { return m_window->document(); }
    QString undoText() const { return document()->undoStack()->undoText(); }
    ColourPicker* pickerFor(ColourSlot slot);
    void pickWithMouse(ColourSlot slot, int colour);
    void saveAndCompare(QByteArray expected);

    QTemporaryDir m_dir;
    QString m_rom;
    QByteArray m_original;
    std::unique_ptr<Form1> m_window;
};

void tst_Colours::init()
{
    QVERIFY(m_dir.isValid());
    open(bytesOf(colouredRom()));
}

void tst_Colours::cleanup()
{
    m_window.reset();
}

void tst_Colours::open(const QByteArray& rom)
{
    m_window.reset();
    m_original = rom;
    m_rom = writeFixture(m_dir, QStringLiteral("colours.nes"), m_original);
    m_window = loadedWindow(m_rom);
    QVERIFY(m_window);
    m_window->openPreview();
    QVERIFY(panel());
    m_window->coloursDock()->raise();
    QTRY_VERIFY(panel()->isVisible());
}

ColourPicker* tst_Colours::pickerFor(ColourSlot slot)
{
    QTest::mouseClick(panel()->swatch(slot), Qt::LeftButton);
    ColourPicker* picker = panel()->picker();
    if (picker && !QTest::qWaitForWindowExposed(picker))
        return nullptr;
    return picker;
}

void tst_Colours::pickWithMouse(ColourSlot slot, int colour)
{
    ColourPicker* picker = pickerFor(slot);
    QVERIFY(picker);
    QTableWidget* table = picker->table();
    const QRect cell = table->visualRect(
        table->model()->index(colour / ColourPicker::Columns, colour % ColourPicker::Columns));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(!panel()->picker());
}

void tst_Colours::saveAndCompare(QByteArray expected)
{
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    const QByteArray found = readFile(m_rom);
    QCOMPARE(found.size(), expected.size());
    QStringList differing; // offset: found, expected
    for (qsizetype i = 0; i < found.size(); ++i)
        if (found[i] != expected[i])
            differing << QStringLiteral("%1: %2, %3")
                             .arg(i, 0, 16)
                             .arg(quint8(found[i]), 2, 16, QLatin1Char('0'))
                             .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral("; "))));
    QVERIFY(!m_window->isWindowModified());
}

void tst_Colours::showsTheFilesColours()
{
    using namespace synthetic;
    for (int c = 0; c < ColourSlot::ClassCount; ++c) {
        const int here = moved::ClassValues[std::size_t(c)], battle = moved::BattleValues[std::size_t(c)];
        for (int p = 0; p < 2; ++p)
            QCOMPARE(panel()->paletteButton(c, p)->isChecked(), here == p);
        // Apart only where the file has them differ: the Thief.
        QCOMPARE(panel()->apartButton(c)->isChecked(), c == 1);
        QCOMPARE(panel()->paletteButton(c, battle, true)->isVisible(), c == 1);
    }
    QVERIFY(panel()->paletteButton(1, 0, true)->isChecked());
    const auto* notes = panel()->findChild<QLabel*>(QStringLiteral("colourNotes"));
    QCOMPARE(notes->text(), QStringLiteral("in battle the Thief wears palette 0."));
    QCOMPARE(panel()->swatch(ColourSlot::spriteColour(1, 2))->accessibleDescription(),
             QStringLiteral("$1A, green"));
    QCOMPARE(panel()->swatch(ColourSlot::boxWhite())->accessibleDescription(),
             QStringLiteral("$33, pale violet"));
    QCOMPARE(document()->undoStack()->count(), 0);
    QVERIFY(!panel()->statusLabel()->isVisible());
}

void tst_Colours::classPalettes_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<int>("palette");
    QTest::addColumn<bool>("battle");
    QTest::addColumn<bool>("link"); // press the class's battle button before the pick
    QTest::addColumn<int>("hereByte");
    QTest::addColumn<int>("battleByte");
    QTest::addColumn<QString>("step");
    // The Fighter wears 0 in both tables: one pick sets both.
    QTest::addRow("together") << 0 << 1 << false << false << 1 << 1
                              << QStringLiteral("Palette of the Fighter");
    // The Thief is apart (1 here, 0 in battle): each table on its own.
    QTest::addRow("apart, here") << 1 << 0 << false << false << 0 << 0
                                 << QStringLiteral("Palette of the Thief");
    QTest::addRow("apart, in battle")
        << 1 << 1 << true << false << 1 << 1 << QStringLiteral("Palette of the Thief in battle");
    // Set apart by hand, then the battle's alone.
    QTest::addRow("set apart, in battle")
        << 6 << 0 << true << true << 1 << 0 << QStringLiteral("Palette of the Master in battle");
}

void tst_Colours::classPalettes()
{
    QFETCH(int, cls);
    QFETCH(int, palette);
    QFETCH(bool, battle);
    QFETCH(bool, link);
    QFETCH(int, hereByte);
    QFETCH(int, battleByte);
    QFETCH(QString, step);
    // The Master is class 8; row "set apart" names the class by its index in the panel.
    if (link)
        QTest::mouseClick(panel()->apartButton(cls == 6 ? 8 : cls), Qt::LeftButton);
    if (cls == 6)
        cls = 8;
    QCOMPARE(document()->undoStack()->count(), 0); // setting apart changes no byte
    QTest::mouseClick(panel()->paletteButton(cls, palette, battle), Qt::LeftButton);
    QCOMPARE(document()->undoStack()->count(), 1);
    QCOMPARE(undoText(), step);
    QVERIFY(panel()->paletteButton(cls, palette, battle)->isChecked());
    QVERIFY(m_window->isWindowModified());

    QByteArray expected = m_original;
    putByte(expected, qint64(synthetic::moved::ClassPalettes) + cls, hereByte);
    putByte(expected, qint64(synthetic::moved::BattlePalettes) + cls, battleByte);
    saveAndCompare(expected);

    // Undone and saved again: the file's bytes back, over the whole file.
    document()->undoStack()->undo();
    saveAndCompare(m_original);
}

void tst_Colours::colourPickedWithTheMouse()
{
    const ColourSlot slot = ColourSlot::spriteColour(1, 2);
    pickWithMouse(slot, 0x16);
    QCOMPARE(document()->colours().value(slot), std::uint8_t(0x16));
    QCOMPARE(undoText(), QStringLiteral("Colour 2 of sprite palette 1"));
    QCOMPARE(panel()->swatch(slot)->accessibleDescription(), QStringLiteral("$16, red"));
    // Linking the Thief's palettes again is one step too, and undo sets them apart again.
    QTest::mouseClick(panel()->apartButton(1), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Palette of the Thief in battle"));
    QVERIFY(document()->palettesTogether(1));
    QByteArray expected = m_original;
    putByte(expected, qint64(synthetic::moved::SpritePalettes) + 6, 0x16);
    putByte(expected, qint64(synthetic::moved::BattlePalettes) + 1, 1);
    saveAndCompare(expected);
    document()->undoStack()->undo();
    QVERIFY(!document()->palettesTogether(1));
    QVERIFY(panel()->apartButton(1)->isChecked());
    document()->undoStack()->undo();
    QCOMPARE(document()->colours().value(slot), std::uint8_t(0x1A));
}

// Each swatch and class figure shows the colours as set after every change, its undo and a Load of the
// same file again, which leaves them as they were.
void tst_Colours::swatchesAndFiguresFollowEachChange()
{
    const ColourSlot slot = ColourSlot::spriteColour(1, 2);
    auto swatchColour = [this, slot] {
        const QToolButton* swatch = panel()->swatch(slot);
        const QImage icon = swatch->icon().pixmap(swatch->iconSize()).toImage();
        return icon.pixel(icon.width() / 2, icon.height() / 2);
    };
    auto figures = [this] {
        QList<QImage> all;
        for (int c = 0; c < ColourSlot::ClassCount; ++c)
            for (const bool battle : {false, true})
                for (int p = 0; p < 2; ++p) {
                    const QToolButton* button = panel()->paletteButton(c, p, battle);
                    all << (button->icon().isNull() ? QImage()
                                                    : button->icon().pixmap(button->iconSize()).toImage());
                }
        return all;
    };
    QCOMPARE(swatchColour(), nes(0x1A));
    const QList<QImage> before = figures();
    QVERIFY(std::any_of(before.begin(), before.end(), [](const QImage& i) { return !i.isNull(); }));
    pickWithMouse(slot, 0x16);
    QCOMPARE(swatchColour(), nes(0x16));
    const QList<QImage> picked = figures();
    QVERIFY(picked != before); // the figures that wear sprite palette 1
    document()->undoStack()->undo();
    QCOMPARE(swatchColour(), nes(0x1A));
    QCOMPARE(figures(), before);
    document()->undoStack()->redo();
    QCOMPARE(figures(), picked);
    QVERIFY(!load(*m_window, m_rom).shown);
    QCOMPARE(swatchColour(), nes(0x1A));
    QCOMPARE(figures(), before);
}

// The picker opens on the slot's colour; the arrows move without picking, Return picks, Escape picks
// nothing.
void tst_Colours::colourPickedWithTheKeys()
{
    ColourPicker* picker = pickerFor(ColourSlot::boxFill());
    QVERIFY(picker);
    QCOMPARE(picker->currentColour(), int(synthetic::planted::BorderFill));
    QTRY_VERIFY(picker->table()->hasFocus());
    QTest::keyClick(picker->table(), Qt::Key_Right);
    QTest::keyClick(picker->table(), Qt::Key_Up);
    QCOMPARE(document()->undoStack()->count(), 0);
    QCOMPARE(picker->noteLabel()->text(), QStringLiteral("$23, light violet"));
    QTest::keyClick(picker->table(), Qt::Key_Return);
    QTRY_VERIFY(!panel()->picker());
    QCOMPARE(document()->colours().value(ColourSlot::boxFill()), std::uint8_t(0x23));
    QCOMPARE(undoText(), QStringLiteral("Fill of the boxes"));

    picker = pickerFor(ColourSlot::boxGrey());
    QVERIFY(picker);
    QTest::keyClick(picker->table(), Qt::Key_Left);
    QTest::keyClick(picker->table(), Qt::Key_Escape);
    QTRY_VERIFY(!panel()->picker());
    QCOMPARE(document()->undoStack()->count(), 1);
    // $0D is offered, with its warning.
    picker = pickerFor(ColourSlot::boxGrey());
    picker->setCurrentColour(0x0D);
    QVERIFY2(picker->noteLabel()->text().contains(QStringLiteral("upsets some TVs")),
             qPrintable(picker->noteLabel()->text()));
    picker->close();
}

void tst_Colours::theViewFollows_data()
{
    QTest::addColumn<int>("slot");
    QTest::addRow("backdrop") << ColourSlot::backdrop().index();
    QTest::addRow("box fill") << ColourSlot::boxFill().index();
    QTest::addRow("colour 1 of sprite palette 0") << ColourSlot::spriteColour(0, 1).index();
}

// Every pixel of the slot's colour takes the new one at once, in the picture as painted too, and only
// those; undone, they go back.
void tst_Colours::theViewFollows()
{
    QFETCH(int, slot);
    GamePreview* preview = m_window->preview();
    const ColourSlot chosen = ColourSlot::fromIndex(slot);
    const QRgb before = nes(document()->colours().value(chosen)), after = nes(0x2C);
    const QImage old = preview->screenImage();
    int shown = 0;
    for (int y = 0; y < old.height(); ++y)
        for (int x = 0; x < old.width(); ++x)
            shown += old.pixel(x, y) == before;
    QVERIFY(shown > 0);
    const QImage paintedBefore = preview->picture()->grab().toImage();
    pickWithMouse(chosen, 0x2C);
    const QImage now = preview->screenImage();
    for (int y = 0; y < old.height(); ++y)
        for (int x = 0; x < old.width(); ++x)
            QCOMPARE(now.pixel(x, y), old.pixel(x, y) == before ? after : old.pixel(x, y));
    // The painted picture too, wherever it showed the colour (the overscan bars and the selection's outline
    // cover some of it).
    const QImage painted = preview->picture()->grab().toImage();
    int repainted = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            if (paintedBefore.pixel(x, y) == before) {
                QCOMPARE(painted.pixel(x, y), after);
                ++repainted;
            }
    QVERIFY(repainted > 0);
    document()->undoStack()->undo();
    QCOMPARE(preview->screenImage(), old);
}

// The name-input screen draws its boxes in the boxes' colours: its picker follows a new fill at once.
void tst_Colours::theNamesPickerFollows()
{
    m_window->namesDock()->raise();
    NamePanel* names = m_window->namePanel();
    QTRY_VERIFY(names->pickButton(0)->isVisible());
    names->openPicker(0);
    AlphabetPicker* letters = names->picker();
    QVERIFY(letters);
    auto count = [letters](QRgb colour) {
        int n = 0;
        const QImage& image = letters->image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    const int fill = count(nes(synthetic::planted::BorderFill));
    QVERIFY(fill > 0);
    QVERIFY(count(nes(0x2C)) == 0);
    document()->setColour(ColourSlot::boxFill(), 0x2C);
    QCOMPARE(count(nes(0x2C)), fill);
    QCOMPARE(count(nes(synthetic::planted::BorderFill)), 0);
    letters->close();
}

// Bytes outside the 64 colours are shown as the console shows them and kept until a colour is picked; a
// colour byte never picked is never written, whatever it holds.
void tst_Colours::untouchedBytesKeptWhateverTheyHold()
{
    synthetic::Rom rom = colouredRom();
    rom[synthetic::at::BorderWhite] = 0xF0;
    rom[synthetic::moved::SpritePalettes + 13] = 0x8D;
    rom[synthetic::moved::ClassPalettes + 5] = 0x41; // palette 1, flipped
    open(bytesOf(rom));
    QCOMPARE(panel()->swatch(ColourSlot::boxWhite())->accessibleDescription(),
             QStringLiteral("$F0 in the file, shown as $30, white"));
    QVERIFY(panel()->paletteButton(5, 1)->isChecked());
    pickWithMouse(ColourSlot::spriteColour(0, 1), 0x05);
    // The flipped class's other bits are kept when its palette is chosen.
    QTest::mouseClick(panel()->paletteButton(5, 0), Qt::LeftButton);
    QByteArray expected = m_original;
    putByte(expected, qint64(synthetic::moved::SpritePalettes) + 1, 0x05);
    putByte(expected, qint64(synthetic::moved::ClassPalettes) + 5, 0x40);
    putByte(expected, qint64(synthetic::moved::BattlePalettes) + 5, 0x00);
    saveAndCompare(expected);
}

void tst_Colours::modifiedMarkAndLoad()
{
    QVERIFY(!m_window->isWindowModified());
    document()->setColour(ColourSlot::backdrop(), 0x21);
    QVERIFY(m_window->isWindowModified());
    document()->undoStack()->undo();
    QVERIFY(!m_window->isWindowModified());
    document()->setColour(ColourSlot::backdrop(), 0x21);
    // Load replaces them with the file's, and the history with a fresh one.
    synthetic::Rom other = colouredRom();
    other[synthetic::moved::SpritePalettes] = 0x12;
    const QString path = writeFixture(m_dir, QStringLiteral("other.nes"), bytesOf(other));
    QVERIFY(!load(*m_window, path).shown);
    QCOMPARE(document()->colours().value(ColourSlot::backdrop()), std::uint8_t(0x12));
    QCOMPARE(document()->undoStack()->count(), 0);
    QCOMPARE(m_window->preview()->screenImage().pixel(0, 0), nes(0x12));
}

// The editor's undo and redo keys work with the focus in the panel, as everywhere in the editor.
void tst_Colours::undoKeysFromThePanel()
{
    pickWithMouse(ColourSlot::boxGrey(), 0x2D);
    QToolButton* swatch = panel()->swatch(ColourSlot::boxGrey());
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    swatch->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(swatch->hasFocus());
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(document()->colours().value(ColourSlot::boxGrey()), synthetic::planted::BorderGrey);
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QCOMPARE(document()->colours().value(ColourSlot::boxGrey()), std::uint8_t(0x2D));
    // Space on a swatch opens the picker, as a press does.
    QTest::keyClick(swatch, Qt::Key_Space);
    QTRY_VERIFY(panel()->picker());
    panel()->picker()->close();
}

// A colour byte another program changed since the Load is named in Save's question; overwritten when the
// user says so.
void tst_Colours::changedByAnotherProgramAsked()
{
    pickWithMouse(ColourSlot::spriteColour(1, 2), 0x16);
    QByteArray changed = m_original;
    putByte(changed, qint64(synthetic::moved::SpritePalettes) + 6, 0x3A);
    QVERIFY(writeFile(m_rom, changed));
    QStringList said;
    {
        auto answer = ModalAnswer::toEach<QMessageBox>([&said](QMessageBox* box) {
            said << box->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Overwrite") || box->buttons().size() == 1) {
                    button->click();
                    return;
                }
        });
        m_window->Save();
    }
    QCOMPARE(said.size(), 2);
    QVERIFY2(
        said[0].contains(QStringLiteral("colour 2 of sprite palette 1 changed since the file was loaded")),
        qPrintable(said[0]));
    QCOMPARE(said[1], QStringLiteral("File Succesfully Saved :D"));
    QByteArray expected = m_original;
    putByte(expected, qint64(synthetic::moved::SpritePalettes) + 6, 0x16);
    QCOMPARE(readFile(m_rom).toHex(), expected.toHex());
}

// The battle's code differs: colours refused in one sentence naming the site; the rest is edited and
// saved as ever.
void tst_Colours::refusedInOneSentence()
{
    synthetic::Rom rom = colouredRom();
    rom[synthetic::moved::BattleRead] = 0xAD;
    open(bytesOf(rom));
    QVERIFY(panel()->statusLabel()->isVisible());
    QCOMPARE(
        panel()->statusLabel()->text(),
        QStringLiteral("The code at 0x32D1A (the classes' sprite palettes in battle) holds AD where the US "
                       "game has B9, so Corvane cannot tell where this ROM keeps its colours and does not "
                       "edit them."));
    QVERIFY(!panel()->paletteButton(0, 1)->isEnabled());
    QVERIFY(!panel()->swatch(ColourSlot::backdrop())->isEnabled());
    document()->setColour(ColourSlot::backdrop(), 0x21);
    QCOMPARE(document()->undoStack()->count(), 0);
    QVERIFY(m_window->preview()->hasPicture());
    document()->setPosition(0, {100, 100});
    QByteArray expected = m_original;
    putByte(expected, qint64(CharacterSelectTable::Offset) + CharacterRecord::SpriteX, 100);
    putByte(expected, qint64(CharacterSelectTable::Offset) + CharacterRecord::SpriteX + 1, 100);
    saveAndCompare(expected);
}

void tst_Colours::everyControlIsNamed()
{
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(panel());
    QVERIFY(root);
    QCOMPARE(namelessControls(root, {QAccessible::Grouping, QAccessible::Pane}), QStringList());
    ColourPicker* picker = pickerFor(ColourSlot::backdrop());
    QVERIFY(picker);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(picker->table());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("The 64 colours"));
    QCOMPARE(picker->table()->item(0, 0x0D)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("$0D, blacker than black, which upsets some TVs"));
    picker->close();
}

QTEST_MAIN(tst_Colours)

#include "tst_colours.moc"
