// The layout document: the one owner of the layout. Every change goes through it, is announced once by
// what it touched, and is one step of its history (a Load is none and starts the history afresh). First
// on its own, then through the window, where every gesture of the user reaches it and nothing else
// writes the layout.
#include "WindowTestSupport.h"

#include "ClassSelector.h"
#include "LayoutDocument.h"
#include "LoadedGame.h"
#include "PaletteTile.h"
#include "ReadLayout.h"
#include "ScreenCanvas.h"
#include "ScreenCanvasAccessible.h"
#include "ScreenObjectName.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace corvane;

using namespace support;

namespace {

ScreenLayout someLayout()
{
    ScreenLayout layout;
    for (int i = 0; i < ScreenObject::Count; ++i)
        layout.positions[i] = {float(8 * i), float(4 * i)};
    layout.classes = {CharacterClass::Fighter, std::nullopt, CharacterClass::RedMage, std::nullopt};
    return layout;
}

// A file's table holding these four names, zeros elsewhere.
TableBytes tableWithNames(const std::array<NameBytes, CharacterSelectTable::RecordCount>& names)
{
    TableBytes table{};
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        putNameInTable(table, k, names[std::size_t(k)]);
    return table;
}

// The three announcements of one document, counted.
struct Announcements
{
    explicit Announcements(const LayoutDocument& document)
        : positions(&document, &LayoutDocument::positionChanged),
          classes(&document, &LayoutDocument::classChanged),
          replaced(&document, &LayoutDocument::layoutReplaced)
    {
    }
    QList<int> movedObjects() const
    {
        QList<int> objects;
        for (const QList<QVariant>& call : positions)
            objects << call[0].toInt();
        return objects;
    }
    QList<int> changedClasses() const
    {
        QList<int> characters;
        for (const QList<QVariant>& call : classes)
            characters << call[0].toInt();
        return characters;
    }
    void clear()
    {
        positions.clear();
        classes.clear();
        replaced.clear();
    }

    QSignalSpy positions;
    QSignalSpy classes;
    QSignalSpy replaced;
};

} // namespace

class tst_LayoutDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { m_window.reset(); }

    // The document alone.
    void startState();
    void positionIsOneAnnouncedStep();
    void gesturesMergeIntoOneStep_data();
    void gesturesMergeIntoOneStep();
    void classChoiceIsOneAnnouncedStep();
    void handEditEmptiesTheSlotOnce();
    void replaceIsOneAnnouncementAndAFreshHistory();
    void loadTakesTheGameAndWritesWhatTheEditingDecides();
    void renameIsOneAnnouncedStep();
    void oneEditOfANameIsOneStep();
    void movesSayWhy_data();
    void movesSayWhy();

    // Through the window.
    void selectionIsTheDocuments_data();
    void selectionIsTheDocuments();
    void dragReachesTheDocument();
    void selectorsReportOnlyTheUsersChoices();
    void loadDoesNotEchoThroughTheSelectors();

private:
    std::unique_ptr<Form1> m_window;
    QTemporaryDir m_dir;
};

void tst_LayoutDocument::startState()
{
    const ScreenLayout start = someLayout();
    LayoutDocument document(start);
    QVERIFY(document.layout() == start);
    QCOMPARE(document.undoStack()->count(), 0);
    QCOMPARE(document.classText(0), QStringLiteral("Fighter"));
    QCOMPARE(document.classText(1), QStringLiteral("Character 2"));
    QCOMPARE(document.classText(2), QStringLiteral("Red Mage"));
    QCOMPARE(document.classText(3), QStringLiteral("Character 4"));
}

void tst_LayoutDocument::positionIsOneAnnouncedStep()
{
    const ScreenLayout start = someLayout();
    LayoutDocument document(start);
    Announcements seen(document);

    document.setPosition(13, {27.25f, -3.5f});
    QCOMPARE(document.position(13), (CanvasPosition{27.25f, -3.5f}));
    QCOMPARE(seen.movedObjects(), QList<int>{13});
    QCOMPARE(seen.classes.size(), 0);
    QCOMPARE(seen.replaced.size(), 0);
    QCOMPARE(document.undoStack()->count(), 1);
    for (int i = 0; i < ScreenObject::Count; ++i)
        if (i != 13)
            QCOMPARE(document.position(i), start.positions[i]);

    // Where it is already: no change, no announcement, no step.
    document.setPosition(13, {27.25f, -3.5f});
    QCOMPARE(seen.positions.size(), 1);
    QCOMPARE(document.undoStack()->count(), 1);

    // Undo and redo announce their change once each, too.
    document.undoStack()->undo();
    QCOMPARE(document.position(13), start.positions[13]);
    document.undoStack()->redo();
    QCOMPARE(document.position(13), (CanvasPosition{27.25f, -3.5f}));
    QCOMPARE(seen.movedObjects(), (QList<int>{13, 13, 13}));
    QCOMPARE(seen.classes.size(), 0);
}

void tst_LayoutDocument::gesturesMergeIntoOneStep_data()
{
    QTest::addColumn<bool>("sameGesture");
    QTest::addColumn<bool>("sameObject");
    QTest::addColumn<bool>("backToTheStart");
    QTest::addColumn<int>("steps");
    QTest::newRow("one gesture, one object") << true << true << false << 1;
    QTest::newRow("one gesture ending where it began") << true << true << true << 0;
    QTest::newRow("two gestures") << false << true << false << 3;
    QTest::newRow("one gesture, another object") << true << false << false << 2;
}

void tst_LayoutDocument::gesturesMergeIntoOneStep()
{
    QFETCH(bool, sameGesture);
    QFETCH(bool, sameObject);
    QFETCH(bool, backToTheStart);
    QFETCH(int, steps);
    const ScreenLayout start = someLayout();
    LayoutDocument document(start);
    Announcements seen(document);

    const int gesture = document.startGesture();
    document.setPosition(2, {10.5f, 20.25f}, gesture);
    document.setPosition(2, {11.5f, 21.25f}, sameGesture ? gesture : document.startGesture());
    const int third = sameObject ? 2 : 3;
    const CanvasPosition last = backToTheStart ? start.positions[2] : CanvasPosition{12.75f, 22.125f};
    document.setPosition(third, last, sameGesture ? gesture : document.startGesture());
    QCOMPARE(document.undoStack()->count(), steps);
    QCOMPARE(seen.positions.size(), 3); // every move is shown, merged or not
    QCOMPARE(document.position(third), last);

    // Undone, every step of it, the layout is the start again.
    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    QVERIFY(document.layout() == start);
    // And redone, what the moves left.
    while (document.undoStack()->canRedo())
        document.undoStack()->redo();
    QCOMPARE(document.position(third), last);
    if (!sameObject)
        QCOMPARE(document.position(2), (CanvasPosition{11.5f, 21.25f}));
}

void tst_LayoutDocument::classChoiceIsOneAnnouncedStep()
{
    LayoutDocument document(someLayout());
    Announcements seen(document);
    document.chooseClass(1, CharacterClass::BlackBelt);
    QCOMPARE(document.characterClass(1), std::optional<CharacterClass>(CharacterClass::BlackBelt));
    QCOMPARE(document.classText(1), QStringLiteral("Black Belt"));
    QCOMPARE(seen.changedClasses(), QList<int>{1});
    QCOMPARE(seen.positions.size(), 0);
    QCOMPARE(document.undoStack()->count(), 1);

    document.chooseClass(1, CharacterClass::BlackBelt); // chosen already
    QCOMPARE(seen.classes.size(), 1);
    QCOMPARE(document.undoStack()->count(), 1);

    document.undoStack()->undo();
    QVERIFY(!document.characterClass(1));
    QCOMPARE(document.classText(1), QStringLiteral("Character 2"));
    QCOMPARE(seen.changedClasses(), (QList<int>{1, 1}));
}

void tst_LayoutDocument::handEditEmptiesTheSlotOnce()
{
    LayoutDocument document(someLayout());
    Announcements seen(document);

    // The first key empties the slot: one step. Typing on changes no class, makes no step, announces
    // nothing, but the step brings the last text back when it is redone.
    document.editClassText(2, QStringLiteral("Red Mag"));
    QVERIFY(!document.characterClass(2));
    QCOMPARE(seen.changedClasses(), QList<int>{2});
    document.editClassText(2, QStringLiteral("Red Ma"));
    document.editClassText(2, QStringLiteral("Red Mat"));
    QCOMPARE(document.classText(2), QStringLiteral("Red Mat"));
    QCOMPARE(seen.classes.size(), 1);
    QCOMPARE(document.undoStack()->count(), 1);

    document.undoStack()->undo();
    QCOMPARE(document.characterClass(2), std::optional<CharacterClass>(CharacterClass::RedMage));
    QCOMPARE(document.classText(2), QStringLiteral("Red Mage"));
    document.undoStack()->redo();
    QVERIFY(!document.characterClass(2));
    QCOMPARE(document.classText(2), QStringLiteral("Red Mat"));
    QCOMPARE(seen.changedClasses(), (QList<int>{2, 2, 2}));

    // Text typed into an empty slot after other steps amends none of them and is no step either.
    document.setPosition(0, {1, 1});
    document.editClassText(2, QStringLiteral("Red"));
    QCOMPARE(document.undoStack()->count(), 2);
    QCOMPARE(document.classText(2), QStringLiteral("Red"));
    // Choosing from the list then is a step, which undo takes back to that text.
    document.chooseClass(2, CharacterClass::Thief);
    document.undoStack()->undo();
    QVERIFY(!document.characterClass(2));
    QCOMPARE(document.classText(2), QStringLiteral("Red"));
    QCOMPARE(seen.positions.size(), 1);
}

void tst_LayoutDocument::replaceIsOneAnnouncementAndAFreshHistory()
{
    LayoutDocument document(someLayout());
    document.setPosition(5, {3, 3});
    document.editClassText(0, QStringLiteral("typed"));
    document.editClassText(3, QStringLiteral("also typed"));
    Announcements seen(document);

    ScreenLayout next = someLayout();
    next.positions[7] = {200, 100};
    next.classes = {CharacterClass::BlackMage, CharacterClass::WhiteMage, std::nullopt, std::nullopt};
    document.replaceLayout(next);
    QVERIFY(document.layout() == next);
    QCOMPARE(seen.replaced.size(), 1);
    QCOMPARE(seen.positions.size(), 0);
    QCOMPARE(seen.classes.size(), 0);
    QCOMPARE(document.undoStack()->count(), 0);
    QVERIFY(!document.undoStack()->canUndo());
    // Slots given a class show its name; empty ones show what they show at start, whatever they showed
    // before.
    QCOMPARE(document.classText(0), QStringLiteral("Black Mage"));
    QCOMPARE(document.classText(1), QStringLiteral("White Mage"));
    QCOMPARE(document.classText(2), QStringLiteral("Character 3"));
    QCOMPARE(document.classText(3), QStringLiteral("Character 4"));
}

// A Load takes the game, the layout and the names of its table in one announcement; what Save would then
// write into the table is the layout's bytes and the names given, put into the table as the file holds it
// now: byte 1 of a record and a name not given stay as the file has them, whatever it had at the Load.
void tst_LayoutDocument::loadTakesTheGameAndWritesWhatTheEditingDecides()
{
    QVERIFY(m_dir.isValid());
    QByteArray file = gameRom(5);
    putByte(file, CharacterSelectTable::Offset + CharacterRecord::Name, 0x8A); // character 1 is "A"
    const QString path = writeFixture(m_dir, QStringLiteral("document.nes"), file);
    LoadedRom rom;
    QVERIFY(LoadedRom::read(QFile::encodeName(path).toStdString(), rom).ok());
    const std::shared_ptr<const LoadedGame> game = LoadedGame::make(std::move(rom));

    LayoutDocument document(someLayout());
    document.setPosition(3, {1, 2});
    Announcements seen(document);
    document.load(game, layoutFromTable(game->table(), someLayout()));
    QCOMPARE(seen.replaced.size(), 1);
    QCOMPARE(document.game(), game.get());
    QCOMPARE(document.undoStack()->count(), 0);
    QVERIFY(document.fileName(0) == (NameBytes{0x8A, 0xFF, 0xFF, 0xFF}));
    QVERIFY(!document.nameGiven(0));

    document.setPosition(8, {104, 64}); // the first box, as the bytes 13 and 8
    document.rename(1, {0x8B, 0xFF, 0xFF, 0xFF});
    TableBytes now = game->table();
    now[1] = 0x77;                         // byte 1 of the first record, the game's
    now[CharacterRecord::Name + 1] = 0x8C; // the first name, not given
    const RomEdits edits = document.edits(now);
    QCOMPARE(edits.places().size(), std::size_t(1));
    const RomPlace& table = *edits.table();
    QVERIFY(std::equal(table.loaded.begin(), table.loaded.end(), game->table().begin()));
    std::vector<std::uint8_t> expected(now.begin(), now.end());
    expected[CharacterRecord::BoxX] = 13;
    expected[CharacterRecord::BoxX + 1] = 8;
    const std::size_t secondName = CharacterSelectTable::RecordSize + CharacterRecord::Name;
    expected[secondName] = 0x8B;
    std::fill_n(expected.begin() + std::ptrdiff_t(secondName) + 1, 3, NameBlank);
    QCOMPARE(table.toWrite, expected);
}

void tst_LayoutDocument::renameIsOneAnnouncedStep()
{
    LayoutDocument document(someLayout());
    const std::array<NameBytes, CharacterSelectTable::RecordCount> file = {
        NameBytes{0x01, 0x8A, 0xFF, 0xFF}, NameBytes{0x8A, 0x8B, 0x8C, 0x8D}, BlankName,
        NameBytes{0x00, 0x00, 0x00, 0x00}};
    document.replaceLayout(someLayout(), tableWithNames(file));
    for (int k = 0; k < 4; ++k) {
        QVERIFY(document.name(k) == file[std::size_t(k)]);
        QVERIFY(!document.nameGiven(k));
    }
    Announcements seen(document);
    QSignalSpy renamed(&document, &LayoutDocument::nameChanged);

    const NameBytes given = {0x9A, 0xFF, 0xFF, 0xFF};
    document.rename(1, given);
    QVERIFY(document.name(1) == given);
    QVERIFY(document.nameGiven(1));
    QVERIFY(document.layout().names[1] == given);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.at(0).at(0).toInt(), 1);
    QCOMPARE(seen.positions.size() + seen.classes.size() + seen.replaced.size(), 0);
    QCOMPARE(document.undoStack()->count(), 1);
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Rename character 2"));

    document.rename(1, given); // the name already
    QCOMPARE(document.undoStack()->count(), 1);
    // The file's own bytes, unchanged, are no step either.
    document.rename(3, file[3]);
    QCOMPARE(document.undoStack()->count(), 1);
    QVERIFY(!document.nameGiven(3));

    document.undoStack()->undo();
    QVERIFY(document.name(1) == file[1]);
    QVERIFY(!document.nameGiven(1));
    document.undoStack()->redo();
    QVERIFY(document.name(1) == given);
    QCOMPARE(renamed.size(), 3);

    // A Load: the new file's names, none given, a fresh history.
    document.replaceLayout(someLayout());
    QVERIFY(document.name(1) == BlankName);
    QVERIFY(!document.nameGiven(1));
    QCOMPARE(document.undoStack()->count(), 0);
}

void tst_LayoutDocument::oneEditOfANameIsOneStep()
{
    LayoutDocument document(someLayout());
    document.replaceLayout(
        someLayout(), tableWithNames({BlankName, BlankName, NameBytes{0x8A, 0xFF, 0xFF, 0xFF}, BlankName}));
    document.undoStack()->setClean();
    // Three letters typed in one edit: one step, which undo takes back whole.
    document.rename(2, {0x8A, 0x8B, 0xFF, 0xFF});
    document.rename(2, {0x8A, 0x8B, 0x8C, 0xFF}, true);
    document.rename(2, {0x8A, 0x8B, 0x8C, 0x8D}, true);
    QCOMPARE(document.undoStack()->count(), 1);
    // Another character's name, even when its edit goes on, is a step of its own.
    document.rename(0, {0x80, 0xFF, 0xFF, 0xFF}, true);
    QCOMPARE(document.undoStack()->count(), 2);
    // A new edit of the same name too.
    document.rename(2, {0x8A, 0xFF, 0xFF, 0xFF});
    QCOMPARE(document.undoStack()->count(), 3);
    document.undoStack()->undo();
    document.undoStack()->undo();
    QVERIFY(document.name(2) == (NameBytes{0x8A, 0x8B, 0x8C, 0x8D}));
    document.undoStack()->undo();
    QVERIFY(document.name(2) == (NameBytes{0x8A, 0xFF, 0xFF, 0xFF}));
    QVERIFY(!document.nameGiven(2));
    QVERIFY(document.undoStack()->isClean());

    // An edit that ends where it began leaves no step, and the name is the file's again.
    document.rename(2, {0x8A, 0x8B, 0xFF, 0xFF});
    document.rename(2, {0x8A, 0xFF, 0xFF, 0xFF}, true);
    QCOMPARE(document.undoStack()->count(), 0);
    QVERIFY(!document.nameGiven(2));
    QVERIFY(document.undoStack()->isClean());
    // A step between two renames ends the edit.
    document.rename(2, {0x8B, 0xFF, 0xFF, 0xFF});
    document.setPosition(0, {1, 1});
    document.rename(2, {0x8C, 0xFF, 0xFF, 0xFF}, true);
    QCOMPARE(document.undoStack()->count(), 3);
}

void tst_LayoutDocument::movesSayWhy_data()
{
    using Why = LayoutDocument::PositionChange;
    QTest::addColumn<QList<Why>>("gesture"); // the reasons of the moves of one gesture, in turn
    QTest::newRow("a press alone") << QList<Why>{Why::Press};
    QTest::newRow("a press and its drag") << QList<Why>{Why::Press, Why::Drag, Why::Drag};
    QTest::newRow("a held arrow key") << QList<Why>{Why::Key, Why::Key, Why::Key};
}

// Each move is announced with the reason it was made for; the gesture's undo and redo, one step, with
// theirs, however the gesture began.
void tst_LayoutDocument::movesSayWhy()
{
    using Why = LayoutDocument::PositionChange;
    QFETCH(QList<Why>, gesture);
    LayoutDocument document(someLayout());
    QSignalSpy moves(&document, &LayoutDocument::positionChanged);
    const auto reasons = [&moves] {
        QList<Why> seen;
        for (const QList<QVariant>& call : moves) {
            if (call[0].toInt() != 7)
                return QList<Why>{}; // another object: the test fails on the comparison
            seen << call[1].value<Why>();
        }
        moves.clear();
        return seen;
    };
    const int id = document.startGesture();
    for (qsizetype i = 0; i < gesture.size(); ++i)
        document.setPosition(7, {float(i), 2.5f}, id, gesture[i]);
    QCOMPARE(reasons(), gesture);
    QCOMPARE(document.undoStack()->count(), 1);
    document.undoStack()->undo();
    QCOMPARE(reasons(), QList<Why>{Why::Undo});
    document.undoStack()->redo();
    QCOMPARE(reasons(), QList<Why>{Why::Redo});
    document.undoStack()->undo();
    QCOMPARE(reasons(), QList<Why>{Why::Undo});
}

void tst_LayoutDocument::selectionIsTheDocuments_data()
{
    QTest::addColumn<int>("object");
    QTest::newRow("sprite 2") << 2;
    QTest::newRow("cursor 5") << 5;
    QTest::newRow("box 9") << 9;
    QTest::newRow("name field 19") << 19;
}

// The selection lives in the document: set there, without the palette, the tiles, the canvas's
// description and placement all follow it. Choosing is no step and changes nothing to save.
void tst_LayoutDocument::selectionIsTheDocuments()
{
    QFETCH(int, object);
    m_window = loadedWindow(writeFixture(m_dir, QStringLiteral("selection.nes"), gameRom()));
    QVERIFY(m_window);
    LayoutDocument* document = m_window->document();
    QCOMPARE(document->selectedObject(), 0);
    QSignalSpy chosen(document, &LayoutDocument::selectedObjectChanged);

    document->setSelectedObject(object);
    document->setSelectedObject(object); // already chosen: no second announcement
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toInt(), object);
    for (int i = 0; i < ScreenObject::Count; ++i)
        QCOMPARE(m_window->tile(i)->isSelected(), i == object);
    QVERIFY(ScreenCanvasAccessible::description(*m_window->canvas())
                .startsWith(QStringLiteral("Selected: %1 at").arg(screenObjectName(object))));
    QCOMPARE(document->undoStack()->count(), 0);
    QVERIFY(document->undoStack()->isClean());

    const ScreenLayout before = document->layout();
    clickAt(*m_window, m_window->canvas(), QPoint(1 + 40, 1 + 50));
    for (int i = 0; i < ScreenObject::Count; ++i)
        QCOMPARE(document->position(i) == before.positions[i], i != object);
}

// A press and the drag after it: every move that changes the place is announced once, the readouts and
// the canvas follow, and the whole gesture is one step.
void tst_LayoutDocument::dragReachesTheDocument()
{
    const QString path = writeFixture(m_dir, QStringLiteral("drag.nes"), gameRom());
    m_window = loadedWindow(path);
    QVERIFY(m_window);
    LayoutDocument* document = m_window->document();
    Announcements seen(*document);
    ScreenCanvas* canvas = m_window->canvas();
    QTest::mouseClick(m_window->tile(9), Qt::LeftButton);

    pressAt(*m_window, canvas, QPoint(1 + 10, 1 + 20));
    for (const QPoint& at : {QPoint(1 + 30, 1 + 40), QPoint(1 + 31, 1 + 40), QPoint(1 + 50, 1 + 60)})
        QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas, at));
    releaseAt(*m_window, canvas, QPoint(1 + 50, 1 + 60));
    // The press, then (32, 40), then (32, 40) again (no change, not announced), then (48, 64).
    QCOMPARE(seen.movedObjects(), (QList<int>{9, 9, 9}));
    QCOMPARE(document->position(9), (CanvasPosition{48, 64}));
    QCOMPARE(canvas->objectRect(9).topLeft(), QPoint(1 + 48, 1 + 63));
    QCOMPARE(document->undoStack()->count(), 1);
    QVERIFY(m_window->screenLayout() == document->layout());
    QCOMPARE(seen.classes.size(), 0);
}

void tst_LayoutDocument::selectorsReportOnlyTheUsersChoices()
{
    QByteArray rom = gameRom();
    putByte(rom, CharacterSelectTable::recordStart(1), 3); // Red Mage for character 2
    m_window = loadedWindow(writeFixture(m_dir, QStringLiteral("classes.nes"), rom));
    QVERIFY(m_window);
    LayoutDocument* document = m_window->document();
    Announcements seen(*document);
    ClassSelector* combo = m_window->selector(1);

    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      combo->mapTo(m_window.get(), QPoint(10, combo->height() / 2)));
    QCOMPARE(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key_Down); // Red Mage to White Mage
    QTest::keyClick(combo, Qt::Key_Up);   // and back
    QCOMPARE(seen.changedClasses(), (QList<int>{1, 1}));
    QCOMPARE(document->undoStack()->count(), 2);

    QTest::keyClick(combo, Qt::Key_End);
    QTest::keyClicks(combo, QStringLiteral("xyz")); // the first key empties the slot
    QCOMPARE(seen.changedClasses(), (QList<int>{1, 1, 1}));
    QCOMPARE(document->undoStack()->count(), 3);
    QVERIFY(!document->characterClass(1));
    QCOMPARE(document->classText(1), QStringLiteral("Red Magexyz"));
    QCOMPARE(combo->currentText(), QStringLiteral("Red Magexyz"));
    QCOMPARE(combo->lineEdit()->cursorPosition(), 11); // the typing was not shown back over itself

    // What the program shows in a selector is no choice of the user's.
    combo->showClass(CharacterClass::Fighter);
    combo->showText(QStringLiteral("shown"));
    QCOMPARE(seen.classes.size(), 3);
    QCOMPARE(document->undoStack()->count(), 3);
    QVERIFY(!document->characterClass(1));
    QCOMPARE(seen.positions.size(), 0);
}

// After a load the selectors show the loaded classes, and that showing changes nothing in the document:
// no step, no announcement but the one of the load.
void tst_LayoutDocument::loadDoesNotEchoThroughTheSelectors()
{
    m_window = shownWindow();
    QVERIFY(m_window);
    LayoutDocument* document = m_window->document();
    Announcements seen(*document);
    QSignalSpy history(document->undoStack(), &QUndoStack::indexChanged);

    QByteArray rom = gameRom();
    putByte(rom, CharacterSelectTable::recordStart(0), 5);
    putByte(rom, CharacterSelectTable::recordStart(2), 9); // no class: the slot stays empty
    const QString path = writeFixture(m_dir, QStringLiteral("echo.nes"), rom);
    QVERIFY(!load(*m_window, path).shown);
    QCOMPARE(seen.replaced.size(), 1);
    QCOMPARE(seen.classes.size(), 0);
    QCOMPARE(seen.positions.size(), 0);
    QCOMPARE(document->undoStack()->count(), 0);
    QCOMPARE(history.size(), 0);
    QCOMPARE(m_window->selector(0)->currentText(), QStringLiteral("Black Mage"));
    QCOMPARE(m_window->selector(2)->currentText(), QStringLiteral("Character 3"));
    QCOMPARE(document->characterClass(0), std::optional<CharacterClass>(CharacterClass::BlackMage));
    QVERIFY(!document->characterClass(2));
}

QTEST_MAIN(tst_LayoutDocument)
#include "tst_layoutdocument.moc"
