// The main window: its geometry, its start state and its commands, driven through the real file dialog
// and message boxes.
#include "SystemText.h"
#include "WindowTestSupport.h"

#include "AboutPanel.h"
#include "ClassSelector.h"
#include "LayoutDocument.h"
#include "LineControl.h"
#include "PaletteTile.h"
#include "ReadoutBox.h"
#include "ScreenCanvas.h"
#include "clsDialog.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;

using namespace support;

namespace {

// A message box as the test saw it, with its name and its default and Escape buttons.
struct Box : Message
{
    // Identifies which question or message came up. The tests compare this object name instead of
    // the wording, so a changed text does not upset the order checks.
    QString name;
    QString defaultButton;
    QString escapeButton;
};

// Answers every message box that comes up, for as long as it lives: a question with the next of
// `answers` (a button's text, or "Return" or "Escape" pressed), a message with its OK button. A question
// with no answer left, or no such button, is cancelled and fails the test.
class BoxAnswers
{
public:
    // The members are initialised in declaration order, so the answers are in place before the
    // watch can call back into this object. Create the object before the call that opens the
    // boxes: Load and Save block inside their modal boxes, and the clicks have to come from the
    // callback.
    explicit BoxAnswers(QStringList answers)
        : m_answers(std::move(answers)),
          m_watch(ModalAnswer::toEach<QMessageBox>([this](QMessageBox* box) { answer(box); }))
    {
    }
    // The callback given to the watch holds `this`, so the object has to stay where it was built:
    // a copy would leave the callback working on the first one.
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    // The boxes in the order they came up. Questions and plain messages are both kept, so a Save
    // that asks once and then succeeds leaves two entries, the second named "message".
    QList<Box> seen;
    QStringList names() const
    {
        QStringList list;
        for (const Box& box : seen)
            list << box.name;
        return list;
    }

private:
    // Called by the watch for one box while the code under test waits for that box to close. It
    // has to end by closing the box on every path, or Load or Save would not return to the test.
    void answer(QMessageBox* box)
    {
        // Everything is copied out before a click or a key closes the box, since the tests read
        // `seen` after Load or Save has returned.
        Box b;
        static_cast<Message&>(b) = described(box);
        b.name = box->objectName();
        b.defaultButton = buttonText(box->defaultButton());
        b.escapeButton = buttonText(box->escapeButton());
        seen << b;
        // An OK button marks a plain message. It is dismissed without taking anything from the
        // list, so `answers` holds entries for the questions alone: with {"Overwrite"}, one
        // question and the success message after it are both dealt with.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
            return;
        }
        // Answers are used up in order. Once the list is empty, the box falls through to the
        // cancelling branch at the end, which is how a test with no answers proves that nothing
        // was asked.
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        if (answer == QStringLiteral("Escape") || answer == QStringLiteral("Return")) {
            // The key goes to the box and not to a button, so what happens is decided by the box's
            // own default and Escape buttons. Clicking a button by its text would not test those
            // two settings.
            QTest::keyClick(box, answer == QStringLiteral("Escape") ? Qt::Key_Escape : Qt::Key_Return);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (buttonText(button) == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        // The box is closed first because QFAIL returns from this function at once; in the other
        // order the box would stay open and the blocked Load or Save would hang the run. QFAIL
        // leaves only this callback, so the test function goes on, already marked as failed.
        box->reject();
        QFAIL(qPrintable(QStringLiteral("no answer \"%1\" to: %2").arg(answer, b.text)));
    }

    QStringList m_answers;
    std::unique_ptr<ModalAnswer> m_watch; // last: it stops answering before the rest goes
};

// `rom` with the 44 bytes the editor writes taken from `from`, as a save of what was loaded from `from`
// writes them into another file.
QByteArray withEditedBytesOf(QByteArray rom, const QByteArray& from)
{
    // Four records times eleven fields make the 44 bytes. Fields 1 to 5 of each record are left
    // out and keep what `rom` has there, so an expected file built here also shows that a Save
    // leaves those bytes of the target file alone.
    for (int k = 0; k < 4; ++k)
        for (int field : {0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
            const qsizetype at = qsizetype(CharacterSelectTable::recordStart(k) + field);
            rom[at] = from[at];
        }
    return rom;
}

// Two fresh file systems (tmpfs) in the folders "first" and "second" of `folder`, mounted for this thread
// alone (in a mount namespace of its own, unmounted again at the end), so that the first file made in each
// has the same inode number. Mounting needs privileges: without them isValid() is false.
class TwoFileSystems
{
public:
    // The steps build on each other: the folders must exist as mount points, the thread needs its
    // own mount namespace, and the tree is made private so that the mounts do not spread to the
    // rest of the system. The first step that fails ends the constructor, which leaves fewer than
    // two mounts recorded and isValid() false.
    explicit TwoFileSystems(const QString& folder)
        : m_first(folder + QStringLiteral("/first")), m_second(folder + QStringLiteral("/second"))
    {
        if (!QDir().mkpath(m_first) || !QDir().mkpath(m_second) || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        for (const QString& at : {m_first, m_second}) {
            if (::mount("corvane-test", QFile::encodeName(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=4m,mode=0700") != 0)
                return;
            // Recorded only after the mount succeeded, so the destructor unmounts just what was
            // really mounted, even when the second mount failed after the first.
            m_mounted << at;
        }
    }
    TwoFileSystems(const TwoFileSystems&) = delete;
    TwoFileSystems& operator=(const TwoFileSystems&) = delete;
    // MNT_DETACH takes the mount out of the folder tree at once even if something still has a file
    // open on it, where a plain unmount would fail as busy. The thread stays in its own namespace
    // afterwards; only the mounts are undone.
    ~TwoFileSystems()
    {
        for (const QString& at : m_mounted)
            ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
    }
    // Callers must check this before they use the two folders: after a failure these may still
    // exist, but as plain folders on one and the same file system.
    bool isValid() const { return m_mounted.size() == 2; }
    const QString& first() const { return m_first; }
    const QString& second() const { return m_second; }

private:
    QString m_first, m_second;
    QStringList m_mounted;
};

} // namespace

// Runs the main window through its menu commands and checks what the user sees against what the
// ROM file holds. Each test function, and each data row, gets a new window from init() and loses
// it in cleanup(), while the temporary folder is shared by the whole run. A typical test writes a
// fixture file, loads it through the real dialog, edits through the document instead of the mouse,
// saves, and compares the file byte for byte. Helpers that answer a modal box must be in place
// before the command that opens it, because the command blocks until the box is closed.
class tst_Form1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Qt Test calls this after a failed test too, so a window left in an odd state does not reach
    // the next one.
    void cleanup() { m_window.reset(); }

    void windowAndMenu();
    void textsInTheWindowsFont();
    void desktopFontsOfKindsOfWidgetKept();
    void geometry_data();
    void geometry();
    void lines_data();
    void lines();
    void aboutPanelContents();
    void startState();
    void saveBeforeLoadOnlyTellsTheUser();
    void loadAsksWithTheDialog();
    void cancelledLoadChangesNothing();
    void loadShowsTheFile();
    void failedLoadKeepsTheState_data();
    void failedLoadKeepsTheState();
    void saveWritesWhatTheUserSees();
    void refusedSaveKeepsFileAndState();
    void saveOfAVanishedFileFails();
    void failedSaveSaysWhatTheFileHolds();
    void fileWithoutHeaderAsksFirst_data();
    void fileWithoutHeaderAsksFirst();
    void saveLooksAtTheFileFirst_data();
    void saveLooksAtTheFileFirst();
    void questionsAfterASaveDescribeTheSavedFile_data();
    void questionsAfterASaveDescribeTheSavedFile();
    void loadedTableIsWhatLoadRead();
    void editsOnAnEarlierFileAreDropped();
    void cancelledSecondLoadKeepsTheFirstFile();
    void laterLoadReturnsToTheEditorAsLeft_data();
    void laterLoadReturnsToTheEditorAsLeft();
    void aboutAndBack();
    void closingAsksNothing();
    void theDialogKeepsNothingBetweenRuns();

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }
    QWidget* client() const { return m_window->centralWidget(); }
    // Finds a control by object name and type together: a control with the right name but another
    // class gives null, just as a missing one does. The names are therefore part of what the
    // window has to keep.
    template <typename T = QWidget> T* control(const QString& name) const
    {
        return m_window->findChild<T*>(name);
    }

    std::unique_ptr<Form1> m_window;
    QTemporaryDir m_dir;
};

// A failed check here makes Qt Test skip the test function, so the tests can use the window and
// the editor's controls without checking for them again.
void tst_Form1::init()
{
    QVERIFY(m_dir.isValid());
    m_window = shownWindow();
    QVERIFY(m_window);
    // The editor under the About panel is built right after the first frame.
    QTRY_VERIFY(m_window->findChild<ScreenCanvas*>(QStringLiteral("Picture1")));
}

// Checks the fixed-size window frame, its place on the screen, and the exact content of the menu
// bar. Sizes are compared through the menu bar's actual height, because that depends on the style
// and font in use while the client area is fixed at 440 by 337.
void tst_Form1::windowAndMenu()
{
    QCOMPARE(m_window->windowHandle()->title(), QStringLiteral("::Corvane"));
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));

    QCOMPARE(client()->size(), QSize(440, 337));
    QCOMPARE(client()->y(), m_window->menuBar()->height()); // right below the menu bar
    QCOMPARE(m_window->size(), QSize(440, 337 + m_window->menuBar()->height()));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window; the fixed
    // positions checked in geometry() rely on that size.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize()); // not resizable
    const QRect screen = m_window->screen()->availableGeometry();
    // One pixel of difference is allowed because centring halves the free space: with an odd
    // number of free pixels the two centres cannot match exactly.
    QVERIFY(qAbs(m_window->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(m_window->frameGeometry().center().y() - screen.center().y()) <= 1);

    // The three commands stand on the bar itself, without keys; the Game menu comes after them.
    const QList<QAction*> actions = m_window->menuBar()->actions();
    QStringList texts;
    for (QAction* action : actions) {
        texts << action->text();
        QVERIFY(action->isEnabled());
        QVERIFY(action->shortcut().isEmpty());
        // Both sides are booleans: an action must have a menu exactly when it is the last one on
        // the bar. This rejects a submenu on Load, Save or About as well as a Game entry without
        // one.
        QCOMPARE(action->menu() != nullptr, action == actions.constLast());
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Load"), QStringLiteral("Save"), QStringLiteral("About"),
                                 QStringLiteral("Game")}));
    QMenu* game = actions.constLast()->menu();
    QCOMPARE(game->objectName(), QStringLiteral("Game"));
    QStringList entries;
    for (QAction* action : game->actions()) {
        QVERIFY(action->isEnabled());
        // Builds one string per entry, with "-" for a separator and the shortcut after a space, so
        // "Preview" with Ctrl+G becomes "Preview Ctrl+G". One list comparison then covers order,
        // texts and shortcuts together.
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text()) +
                       (action->shortcut().isEmpty() ? QString() : u' ' + action->shortcut().toString());
    }
    QCOMPARE(entries,
             (QStringList{QStringLiteral("Preview Ctrl+G"), QStringLiteral("Play in Emulator F5"),
                          QStringLiteral("Choose Emulator\u2026"), QStringLiteral("Choose NES Core\u2026"),
                          QStringLiteral("-"), QStringLiteral("Export Patch\u2026 Ctrl+E")}));
}

// The text boxes and the selectors' line edits are made with the window's font as the default, so that
// the start needs no other; the application's own default is the same afterwards, for the menus and the
// dialogs that show it.
void tst_Form1::textsInTheWindowsFont()
{
    // The window from init() is dropped and a second one is built after the application's font has
    // been noted, so the comparison spans a complete start of the window.
    const QFont usual = QApplication::font();
    m_window.reset();
    m_window = shownWindow();
    QVERIFY(m_window);
    QCOMPARE(QApplication::font(), usual);
    // Without this the checks below would prove little: if both fonts were equal, a text box that
    // had simply taken the application's font would pass too.
    QVERIFY(m_window->font() != usual);
    for (const QString& name : {QStringLiteral("TextLabel"), QStringLiteral("TextInfo")}) {
        auto* text = m_window->findChild<QTextEdit*>(name);
        QVERIFY(text);
        QCOMPARE(text->document()->defaultFont(), m_window->font());
    }
    for (int k = 0; k < 4; ++k) {
        auto* selector = m_window->findChild<ClassSelector*>(QStringLiteral("Combo1_%1").arg(k));
        QVERIFY(selector && selector->lineEdit());
        QCOMPARE(selector->lineEdit()->font(), m_window->font());
    }
    QMenu* game = m_window->findChild<QMenu*>(QStringLiteral("Game"));
    QVERIFY(game);
    QCOMPARE(game->font(), usual);
}

// A desktop can give menus, buttons and other kinds of widget fonts of their own; making the window's text
// boxes and line edits in its font leaves them as they were.
void tst_Form1::desktopFontsOfKindsOfWidgetKept()
{
    // Any font that differs from the usual one will do. QFont compares what was asked for, not the
    // font found for it, so the test does not need this family to be installed.
    QFont menus(QStringLiteral("DejaVu Serif"));
    menus.setPointSize(13);
    QApplication::setFont(menus, "QMenu");
    const QFont usual = QApplication::font();
    m_window.reset();
    m_window = shownWindow();
    QVERIFY(m_window);
    // The editor with its line edits is built only after the first frame. The menus' font must be
    // read after that, or the part of the start that could disturb it would not have run yet.
    QVERIFY(QTest::qWaitFor([this] { return m_window->editor() != nullptr; }));
    // Read into a variable before the reset below wipes it, and compared only after the reset: a
    // failing QCOMPARE returns at once and would otherwise leave the serif menu font in place for
    // the following tests.
    const QFont kept = QApplication::font("QMenu");
    QApplication::setFont(usual); // drops the font of menus again, for the other tests
    QCOMPARE(kept, menus);
}

// Each row gives a control's rectangle relative to its container, so Picture3 at (1, 1) in
// Picture1, which stands at (8, 8), lies at (9, 9) in the client area. The row's name is also the
// object name that geometry() looks up.
void tst_Form1::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container"); // "client" or a frame
    QTest::addColumn<QRect>("rect");
    const QString client = QStringLiteral("client");
    auto row = [](const QString& name, const QString& container, QRect rect) {
        QTest::newRow(qPrintable(name)) << name << container << rect;
    };
    row(QStringLiteral("Picture1"), client, {8, 8, 256, 239});
    row(QStringLiteral("Frame4"), client, {8, 248, 257, 81});
    row(QStringLiteral("Frame2"), client, {270, 8, 161, 169});
    row(QStringLiteral("Frame1"), client, {270, 184, 161, 145});
    row(QStringLiteral("Frame3"), client, {8, 2, 423, 329});
    row(QStringLiteral("Picture3"), QStringLiteral("Picture1"), {1, 1, 254, 6});
    row(QStringLiteral("Picture4"), QStringLiteral("Picture1"), {1, 232, 254, 6});
    row(QStringLiteral("Picture5"), QStringLiteral("Frame3"), {1, 7, 421, 148});
    row(QStringLiteral("Label10"), QStringLiteral("Frame3"), {16, 192, 393, 25});
    row(QStringLiteral("TextLabel"), QStringLiteral("Frame3"), {8, 256, 57, 65});
    row(QStringLiteral("TextInfo"), QStringLiteral("Frame3"), {72, 256, 177, 65});
    row(QStringLiteral("BackButton"), QStringLiteral("Frame3"), {360, 296, 57, 25});
    row(QStringLiteral("Command3"), QStringLiteral("Frame4"), {8, 32, 65, 25});
    row(QStringLiteral("Label7"), QStringLiteral("Frame4"), {88, 32, 81, 25});
    row(QStringLiteral("Label2"), QStringLiteral("Frame4"), {184, 16, 33, 17});
    row(QStringLiteral("Text3"), QStringLiteral("Frame4"), {224, 16, 25, 17});
    row(QStringLiteral("Label1"), QStringLiteral("Frame4"), {184, 48, 33, 17});
    row(QStringLiteral("Text2"), QStringLiteral("Frame4"), {224, 48, 25, 17});
    const QString characters = QStringLiteral("Frame1"), others = QStringLiteral("Frame2");
    for (int k = 0; k < 4; ++k) {
        // The rows are 32 pixels apart: k = 3 gives y = 16 + 96 = 112. The last picture is 27
        // pixels high, one less than the three above it.
        row(QStringLiteral("Picture2_%1").arg(k), characters, {16, 16 + 32 * k, 20, k == 3 ? 27 : 28});
        row(QStringLiteral("Combo1_%1").arg(k), characters, {64, 16 + 32 * k, 89, 21});
    }
    // Positions of Picture2_4 to Picture2_19, indexed by number minus 4. The entries follow the
    // controls' numbers, not their places on screen, so reordering them for looks would assign
    // wrong positions.
    const QPoint tiles[16] = {{48, 32}, {128, 32}, {128, 112}, {48, 112}, {8, 32}, {8, 112},
                              {88, 32}, {88, 112}, {8, 16},    {88, 16},  {8, 96}, {88, 96},
                              {8, 64},  {88, 64},  {8, 144},   {88, 144}};
    for (int i = 4; i < 20; ++i) {
        // The size depends on the group of four the number falls in. For example i = 13 is in the
        // third group, so it is 60 by 12 and takes tiles[9], which is (88, 16).
        const QSize size = i < 8    ? QSize(20, 20)
                           : i < 12 ? QSize(28, 29)
                           : i < 16 ? QSize(60, 12)
                                    : QSize(36, 12);
        row(QStringLiteral("Picture2_%1").arg(i), others, QRect(tiles[i - 4], size));
    }
    const QPoint digits[4] = {{56, 64}, {136, 64}, {56, 144}, {136, 144}};
    for (int q = 0; q < 4; ++q)
        row(QStringLiteral("Label%1").arg(3 + q), others, QRect(digits[q], QSize(9, 17)));
}

// Compares the size together with the position mapped up to the container. The container may be
// several levels above the control, and mapTo() needs a real ancestor, hence the check before it.
void tst_Form1::geometry()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, rect);
    QWidget* widget = control(name);
    QVERIFY2(widget, qPrintable(name));
    QWidget* outer = container == QStringLiteral("client") ? client() : control(container);
    QVERIFY(outer && outer->isAncestorOf(widget));
    QCOMPARE(QRect(widget->mapTo(outer, QPoint(0, 0)), widget->size()), rect);
}

void tst_Form1::lines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QLine>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    const QColor grey(0xC0, 0xC0, 0xC0), light(0xE0, 0xE0, 0xE0);
    QTest::newRow("Line4") << QStringLiteral("Line4") << QLine(80, 24, 80, 160) << 3 << grey;
    QTest::newRow("Line3") << QStringLiteral("Line3") << QLine(80, 24, 80, 160) << 1 << light;
    QTest::newRow("Line6") << QStringLiteral("Line6") << QLine(8, 88, 152, 88) << 3 << grey;
    QTest::newRow("Line5") << QStringLiteral("Line5") << QLine(8, 88, 152, 88) << 1 << light;
    QTest::newRow("Line2") << QStringLiteral("Line2") << QLine(48, 16, 48, 136) << 3 << grey;
    QTest::newRow("Line1") << QStringLiteral("Line1") << QLine(48, 16, 48, 136) << 1
                           << QApplication::palette().color(QPalette::WindowText);
    QTest::newRow("Line7") << QStringLiteral("Line7") << QLine(8, 160, 416, 160) << 2
                           << QApplication::palette().color(QPalette::Highlight);
}

// Each line is where it should be, and the thin one is painted over the wide one.
void tst_Form1::lines()
{
    QFETCH(QString, name);
    QFETCH(QLine, line);
    QFETCH(int, width);
    QFETCH(QColor, color);
    auto* l = control<LineControl>(name);
    QVERIFY(l);
    QCOMPARE(l->line(), line);
    QCOMPARE(l->lineWidth(), width);
    QCOMPARE(l->color(), color);
    if (name == QStringLiteral("Line3") || name == QStringLiteral("Line5") ||
        name == QStringLiteral("Line7")) {
        // The panel is shown for Line7 and hidden for the other two before the picture is taken.
        // The window is thrown away after each row, so this needs no undoing.
        m_window->aboutPanel()->setVisible(name == QStringLiteral("Line7"));
        QWidget* container = l->parentWidget();
        const QImage shot = container->grab().toImage();
        // For Line3, from (80, 24) to (80, 160), the middle is (80, 92). That pixel must have the
        // thin line's light grey, and its neighbour (81, 92) the darker grey of the wide line
        // beneath. A wrong stacking order would show the darker grey in the middle.
        const QPoint middle = (line.p1() + line.p2()) / 2;
        QCOMPARE(shot.pixelColor(middle), color);
        if (width == 1) // the wide line shows on both sides of the thin one
            QCOMPARE(shot.pixelColor(middle + (line.dx() == 0 ? QPoint(1, 0) : QPoint(0, 1))),
                     QColor(0xC0, 0xC0, 0xC0));
    }
}

// Covers the panel's place above the editor, its colours and its fixed texts. The point probed
// first, (140, 120), lies inside Picture1's rectangle, so the canvas would be found there if the
// panel were below it. A child of the panel counts as well as the panel itself.
void tst_Form1::aboutPanelContents()
{
    AboutPanel* panel = m_window->aboutPanel();
    QVERIFY(panel->isVisible());
    // Above every other control of the client area.
    QCOMPARE(client()->childAt(QPoint(140, 120)) == panel ||
                 panel->isAncestorOf(client()->childAt(QPoint(140, 120))),
             true);
    QCOMPARE(panel->palette().color(QPalette::Window),
             QApplication::palette("QMenuBar").color(QPalette::Window));
    auto* banner = control<QLabel>(QStringLiteral("Picture5"));
    QCOMPARE(banner->toolTip(), QStringLiteral("::Corvane"));
    // The picture has exactly the size of the Picture5 control checked in geometry(), 421 by 148,
    // so it is shown unscaled and uncropped.
    QCOMPARE(banner->pixmap().size(), QSize(421, 148));
    QCOMPARE(control<QLabel>(QStringLiteral("Label10"))->text(),
             QStringLiteral(":: Final Fantasy 1 NES >> Character Select Screen Editor ::"));
    QCOMPARE(control<QTextEdit>(QStringLiteral("TextLabel"))->toPlainText().split(QLatin1Char('\n')),
             (QStringList{QStringLiteral("Coded By"), QStringLiteral("Version"), QStringLiteral("E-Mail"),
                          QStringLiteral("homepage")}));
    const QStringList info =
        control<QTextEdit>(QStringLiteral("TextInfo"))->toPlainText().split(QLatin1Char('\n'));
    // Four lines must match the four labels beside them. The size is checked first because info[1]
    // is read below.
    QCOMPARE(info.size(), 4);
    for (const QString& line : info)
        QVERIFY(line.startsWith(QStringLiteral("--> ")));
    QCOMPARE(info[1], QStringLiteral("--> Beta"));
    QVERIFY(control<QTextEdit>(QStringLiteral("TextInfo"))->isReadOnly());
    QCOMPARE(control<QPushButton>(QStringLiteral("BackButton"))->text(), QStringLiteral("Back"));
}

// Describes the window before any file: the panel covers the editor, there is no way back from it,
// and no path, selection or class is set. Other tests rely on this state when their rows run "at
// start".
void tst_Form1::startState()
{
    QVERIFY(m_window->aboutPanel()->isVisible());
    QVERIFY(!m_window->aboutPanel()->backButton()->isVisible());
    QVERIFY(!m_window->isLoaded());
    QVERIFY(m_window->romPath().isEmpty());
    QCOMPARE(m_window->document()->selectedObject(), 0);
    QVERIFY(!m_window->fileDialog()); // made by the first Load
    // Each character's class is an optional value, and an empty one means that no file has
    // supplied it yet. The selectors show this as "Character 1" to "Character 4" with index -1, a
    // text that is not one of their entries.
    for (const auto& slot : m_window->screenLayout().classes)
        QVERIFY(!slot);
    QCOMPARE(control<QPushButton>(QStringLiteral("Command3"))->text(), QStringLiteral("(NTSC)"));
    QVERIFY(!control(QStringLiteral("Picture3"))->isHidden());
    QVERIFY(!control(QStringLiteral("Picture4"))->isHidden());
    for (const QString& name : {QStringLiteral("Text2"), QStringLiteral("Text3")}) {
        QVERIFY(control<ReadoutBox>(name)->text().isEmpty());
        QVERIFY(!control<ReadoutBox>(name)->isEnabled());
    }
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(m_window->selector(k)->currentText(), QStringLiteral("Character %1").arg(k + 1));
        QCOMPARE(m_window->selector(k)->currentIndex(), -1);
    }
    // Only the menu bar can be used: the covered editor takes neither the pointer nor the keyboard.
    QVERIFY(!m_window->canvas()->isEnabled());
    QVERIFY(!m_window->tile(12)->isEnabled());
}

// Save without a file must end at the message: no file dialog is created and the panel stays. The
// checks on title, icon, owner and modality describe the form that the other messages share.
void tst_Form1::saveBeforeLoadOnlyTellsTheUser()
{
    const Message message = save(*m_window);
    QVERIFY(message.shown);
    QCOMPARE(message.text, QStringLiteral("Click 'Load' first, please :)"));
    QCOMPARE(message.title, QStringLiteral("Corvane"));
    QCOMPARE(message.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    QCOMPARE(message.owner, m_window.get());
    QVERIFY(message.modal);
    QVERIFY(!m_window->fileDialog());
    QVERIFY(m_window->aboutPanel()->isVisible());
}

// The lambda runs inside Load, while the dialog is open, and only copies values out. The
// comparisons wait until Load has returned, because a failing QCOMPARE in the lambda would return
// before reject() and leave the dialog open.
void tst_Form1::loadAsksWithTheDialog()
{
    QString title, directory;
    QStringList filters;
    QWidget* owner = nullptr;
    bool modal = false;
    auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        // This is the object name Qt gives the filter list in its own dialog widget. If no such
        // list is found, `filters` stays empty and the comparison below fails instead of the test
        // crashing.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            filters << types->itemText(i);
        owner = dialog->parentWidget();
        modal = dialog->isModal();
        dialog->reject();
    });
    m_window->Load();
    QVERIFY(answer->answered());
    QCOMPARE(title, QStringLiteral("Sample Code, Open anything"));
    QCOMPARE(filters,
             (QStringList{QStringLiteral("iNES Nintendo File (*.NES*)"), QStringLiteral("All Files(*.*)")}));
    // "c:\" names no folder here: the dialog starts where the editor was started.
    QCOMPARE(directory, QDir::currentPath());
    QCOMPARE(owner, m_window.get());
    QVERIFY(modal);
}

// After a cancel the dialog object exists, since Load made it, but nothing else may differ from
// startState(): the panel still covers the editor and offers no Back button.
void tst_Form1::cancelledLoadChangesNothing()
{
    const ScreenLayout before = m_window->screenLayout();
    auto answer = cancelFileDialog();
    m_window->Load();
    QVERIFY(answer->answered());
    QVERIFY(m_window->fileDialog());
    QVERIFY(m_window->aboutPanel()->isVisible());
    QVERIFY(!m_window->aboutPanel()->backButton()->isVisible());
    QVERIFY(!m_window->isLoaded());
    QVERIFY(m_window->romPath().isEmpty());
    QVERIFY(m_window->screenLayout() == before);
}

void tst_Form1::loadShowsTheFile()
{
    // The two kinds of coordinate are stored differently. A sprite's byte is the pixel itself,
    // 0x50 = 80, while a box's byte counts tiles of 8 pixels, 0x0A × 8 = 80. Class number 4 in the
    // second record selects entry 4, "White Mage".
    QByteArray rom = gameRom();
    putByte(rom, ScreenObject(2).xOffset(), 0x50);  // sprite 2 at x = 80
    putByte(rom, ScreenObject(10).yOffset(), 0x0A); // box 2 at y = 80
    putByte(rom, CharacterSelectTable::recordStart(1), 4);
    const QString path = fixture(QStringLiteral("Final Fantasy (U).nes"), rom);
    const Message message = load(*m_window, path);
    QVERIFY2(!message.shown, qPrintable(message.text));

    QCOMPARE(m_window->romPath(), path);
    QVERIFY(m_window->isLoaded());
    QVERIFY(!m_window->aboutPanel()->isVisible());
    // With the panel hidden, its button cannot be visible itself. isVisibleTo() asks whether it
    // would appear once the panel is shown, which is what a successful Load has to arrange.
    QVERIFY(m_window->aboutPanel()->backButton()->isVisible() ||
            m_window->aboutPanel()->backButton()->isVisibleTo(m_window->aboutPanel()));
    QVERIFY(m_window->canvas()->isEnabled());
    QCOMPARE(m_window->screenLayout().positions[2], (CanvasPosition{80, 152}));
    QCOMPARE(m_window->screenLayout().positions[10], (CanvasPosition{24, 80}));
    // The canvas shows them there: x 80 -> column R(79.375) = 79, y 80 -> row R(79.33) = 79.
    QCOMPARE(m_window->canvas()->objectRect(2).topLeft(), QPoint(1 + 79, 1 + 151));
    QCOMPARE(m_window->canvas()->objectRect(10).topLeft(), QPoint(1 + 24, 1 + 79));
    const QStringList shown{m_window->selector(0)->currentText(), m_window->selector(1)->currentText(),
                            m_window->selector(2)->currentText(), m_window->selector(3)->currentText()};
    QCOMPARE(shown, (QStringList{QStringLiteral("Fighter"), QStringLiteral("White Mage"),
                                 QStringLiteral("Black Belt"), QStringLiteral("Red Mage")}));
    QCOMPARE(m_window->selector(1)->currentIndex(), 4);
}

// The first size is one byte short of the 237822 that the table needs, the tightest case that must
// be refused. The other rows start from a loaded file, so there is a state to lose.
void tst_Form1::failedLoadKeepsTheState_data()
{
    QTest::addColumn<bool>("loadedBefore");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("reason");
    QTest::newRow("short file at start") << false << 237821 << QStringLiteral("237821 bytes long");
    QTest::newRow("short file after a load") << true << 1000 << QStringLiteral("1000 bytes long");
    QTest::newRow("empty file after a load") << true << 0 << QStringLiteral("the table needs 237822 bytes");
}

void tst_Form1::failedLoadKeepsTheState()
{
    QFETCH(bool, loadedBefore);
    QFETCH(int, size);
    QFETCH(QString, reason);
    const QString good = fixture(QStringLiteral("good.nes"), gameRom());
    if (loadedBefore) {
        QVERIFY(!load(*m_window, good).shown);
        // An edit not yet saved, with fractions, so that the layout comparison below notices a
        // failed Load that reset the edits or rounded them.
        m_window->document()->setPosition(5, {3.25f, 7.5f});
    }
    const ScreenLayout layout = m_window->screenLayout();
    const bool panel = m_window->aboutPanel()->isVisible();

    // Filled with 01, the file lacks the iNES signature as well, yet the message expected is the
    // one about the length: a file too short for the table is refused whatever it begins with.
    const QString bad = fixture(QStringLiteral("bad.nes"), QByteArray(size, '\x01'));
    const Message message = load(*m_window, bad);
    QVERIFY(message.shown);
    QVERIFY2(message.text.contains(bad), qPrintable(message.text));
    QVERIFY2(message.text.contains(reason), qPrintable(message.text));
    QCOMPARE(message.title, QStringLiteral("Corvane"));
    QCOMPARE(m_window->romPath(), loadedBefore ? good : QString());
    QCOMPARE(m_window->isLoaded(), loadedBefore);
    QVERIFY(m_window->screenLayout() == layout);
    QCOMPARE(m_window->aboutPanel()->isVisible(), panel);
    // After a load, object 5 is drawn at 3.25 × 254 / 256 = 3.22, rounded to 3, and at 7.5 × 237 /
    // 239 = 7.44, rounded to 7, each plus 1 for the canvas border.
    QCOMPARE(m_window->canvas()->objectRect(5).topLeft(),
             loadedBefore ? QPoint(1 + 3, 1 + 7) : m_window->canvas()->objectRect(5).topLeft());
}

// Shows the bytes behind two edits. The box at (104, 64) is stored in tiles, 104 / 8 = 13 and 64 /
// 8 = 8, at bytes 12 and 13 of the second record: 237774 + 12 = 237786. The class goes into the
// first byte of the fourth record, 237758 + 48 = 237806. Comparing the complete file proves that
// no other byte changed.
void tst_Form1::saveWritesWhatTheUserSees()
{
    const QByteArray before = gameRom(3);
    const QString path = fixture(QStringLiteral("save me.nes"), before);
    QVERIFY(!load(*m_window, path).shown);
    m_window->document()->setPosition(9, {104, 64}); // box of character 2
    m_window->document()->chooseClass(3, CharacterClass::BlackMage);

    const Message message = save(*m_window);
    QCOMPARE(message.text, QStringLiteral("File Succesfully Saved :D"));
    QCOMPARE(message.buttons, QStringList{QStringLiteral("OK")});
    QByteArray expected = before;
    putByte(expected, 237786, 13);
    putByte(expected, 237787, 8);
    putByte(expected, 237806, 5);
    QCOMPARE(readFile(path), expected);
}

void tst_Form1::refusedSaveKeepsFileAndState()
{
    const QByteArray before = gameRom(4);
    const QString path = fixture(QStringLiteral("keep.nes"), before);
    QVERIFY(!load(*m_window, path).shown);
    // A box is stored as a number of tiles in one byte, so the largest X is 255 × 8 = 2040. 2100
    // does not fit, and the Save must name the box and its value without writing anything,
    // including the parts that would fit.
    m_window->document()->setPosition(9, {2100, 16});
    const ScreenLayout layout = m_window->screenLayout();

    const Message message = save(*m_window);
    QVERIFY(message.shown);
    QVERIFY(message.text != QStringLiteral("File Succesfully Saved :D"));
    QVERIFY2(message.text.contains(QStringLiteral("box of character 2: X = 2100")), qPrintable(message.text));
    QCOMPARE(readFile(path), before);
    QVERIFY(m_window->screenLayout() == layout);
    QCOMPARE(m_window->romPath(), path);
}

// Save writes into an existing file and must not make a new one: a file created here would hold
// little more than the table. The system's own text for ENOENT has to reach the user.
void tst_Form1::saveOfAVanishedFileFails()
{
    const QString path = fixture(QStringLiteral("vanishing.nes"), gameRom());
    QVERIFY(!load(*m_window, path).shown);
    QVERIFY(QFile::remove(path));
    const Message message = save(*m_window);
    QVERIFY(message.shown);
    QVERIFY(message.text != QStringLiteral("File Succesfully Saved :D"));
    QVERIFY2(message.text.contains(systemText(ENOENT)), qPrintable(message.text));
    QVERIFY2(!QFileInfo::exists(path), "Save created the file");
}

// A real failing write, under a file-size limit that lets the first 22 bytes of the table through: the
// message tells the user the file is as it was, and it is.
void tst_Form1::failedSaveSaysWhatTheFileHolds()
{
    const QByteArray before = gameRom(8);
    const QString path = fixture(QStringLiteral("full disk.nes"), before);
    QVERIFY(!load(*m_window, path).shown);
    // The two edits lie on either side of the limit. The class of character 1 is at 237758, which
    // can still be written, and the box of character 2 is at 237786, past 237780. So the file
    // really can be changed in part, and the Save has to put the old bytes back.
    m_window->document()->setPosition(9, {104, 64});
    m_window->document()->chooseClass(0, CharacterClass::BlackMage);

    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead, the error the message must show.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. Lowering the hard limit too would keep an unprivileged
    // process from raising it again below.
    const rlimit limited{237780, old.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Message message = save(*m_window);
    // The limit and the handler are restored before the checks on the message, since a failing
    // check returns at once and the rest of the run would then go on with the small limit.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(message.shown);
    QVERIFY2(message.text.startsWith(QStringLiteral("Saving failed.\n\n")), qPrintable(message.text));
    QVERIFY2(message.text.contains(systemText(EFBIG)), qPrintable(message.text));
    QVERIFY2(message.text.endsWith(QStringLiteral("the file is as it was.")), qPrintable(message.text));
    QCOMPARE(message.title, QStringLiteral("Corvane"));
    QCOMPARE(message.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(readFile(path), before);
    QCOMPARE(m_window->romPath(), path);
}

// The answers are button texts, or "Escape" and "Return" for the keys. Return must not load: the
// default button is Cancel, so a hasty key press keeps the earlier state.
void tst_Form1::fileWithoutHeaderAsksFirst_data()
{
    QTest::addColumn<bool>("loadedBefore");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("loads");
    QTest::newRow("Cancel at start") << false << QStringLiteral("Cancel") << false;
    QTest::newRow("Escape at start") << false << QStringLiteral("Escape") << false;
    QTest::newRow("Return takes the default") << false << QStringLiteral("Return") << false;
    QTest::newRow("Cancel after a load") << true << QStringLiteral("Cancel") << false;
    QTest::newRow("Load anyway at start") << false << QStringLiteral("Load anyway") << true;
    QTest::newRow("Load anyway after a load") << true << QStringLiteral("Load anyway") << true;
}

// A file that does not begin with the iNES signature is most likely a bare dump, whose table lies 16
// bytes earlier: Load asks first, and only "Load anyway" loads it.
void tst_Form1::fileWithoutHeaderAsksFirst()
{
    QFETCH(bool, loadedBefore);
    QFETCH(QString, answer);
    QFETCH(bool, loads);
    const QByteArray first = gameRom(9);
    const QString firstPath = fixture(QStringLiteral("with header.nes"), first);
    if (loadedBefore) {
        QVERIFY(!load(*m_window, firstPath).shown);
        m_window->document()->setPosition(3, {10, 20});
    }
    QByteArray bare = gameRom(10);
    // Only the four signature bytes are cleared. The table stays at its usual offset, so "Load
    // anyway" finds the sprite byte set below, and the file is long enough to get as far as the
    // question.
    bare.replace(0, 4, QByteArray(4, '\0'));
    putByte(bare, ScreenObject(2).xOffset(), 0x50); // sprite 2 at x = 80
    const QString barePath = fixture(QStringLiteral("bare dump.bin"), bare);
    const ScreenLayout layout = m_window->screenLayout();

    QList<Box> seen;
    {
        // Both helpers must exist before Load, which first blocks in the file dialog and then in
        // the question. The block ends their life before save() is used further down, so that
        // BoxAnswers does not compete for the message box of that Save.
        auto dialog = chooseFile(barePath);
        BoxAnswers asked{QStringList{answer}};
        m_window->Load();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(dialog->answered());
        QCOMPARE(asked.names(), QStringList{QStringLiteral("headerQuestion")});
        seen = asked.seen;
    }
    Box question = seen.constFirst();
    QCOMPARE(question.title, QStringLiteral("Corvane"));
    QCOMPARE(question.icon, QMessageBox::NoIcon);
    QCOMPARE(question.owner, m_window.get());
    QVERIFY(question.modal);
    // The order of the buttons depends on the platform's style, so the copied list is sorted
    // before it is compared.
    question.buttons.sort();
    QCOMPARE(question.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Load anyway")}));
    QCOMPARE(question.defaultButton, QStringLiteral("Cancel"));
    QCOMPARE(question.escapeButton, QStringLiteral("Cancel"));
    for (const QString& part :
         {barePath, QStringLiteral("has no iNES header"), QStringLiteral("4E 45 53 1A"),
          QStringLiteral("16 bytes earlier"), QStringLiteral("saving would write into other data")})
        QVERIFY2(question.text.contains(part), qPrintable(question.text));

    if (loads) {
        QCOMPARE(m_window->romPath(), barePath);
        QVERIFY(m_window->isLoaded());
        QVERIFY(!m_window->aboutPanel()->isVisible());
        QCOMPARE(m_window->screenLayout().positions[2], (CanvasPosition{80, 152}));
    } else {
        // A refusal falls back to whatever was there before: the first file with its unsaved edit,
        // or the start state with the panel still shown.
        QCOMPARE(m_window->romPath(), loadedBefore ? firstPath : QString());
        QCOMPARE(m_window->isLoaded(), loadedBefore);
        QCOMPARE(m_window->aboutPanel()->isVisible(), !loadedBefore);
        QVERIFY(m_window->screenLayout() == layout);
        if (loadedBefore) {
            // The next Save still goes to the first file, with the edit made on it.
            QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
            QCOMPARE(quint8(readFile(firstPath)[qsizetype(ScreenObject(3).xOffset())]), quint8(10));
        }
    }
    // Neither answer may write to the file: loading is only reading, even after the user went on
    // without a header.
    QCOMPARE(readFile(barePath), bare);
}

// `answers` and `asked` run in step, one answer for each question. `writes` is true only where the
// last answer goes on, so a Cancel at the second question writes nothing although the first was
// accepted.
void tst_Form1::saveLooksAtTheFileFirst_data()
{
    QTest::addColumn<QString>("change");      // what another program does between Load and Save
    QTest::addColumn<QStringList>("answers"); // to the questions, in turn
    QTest::addColumn<QStringList>("asked");   // the questions' names, in turn
    QTest::addColumn<bool>("writes");

    const QString replaced = QStringLiteral("replacedQuestion"),
                  header = QStringLiteral("saveHeaderQuestion"),
                  changed = QStringLiteral("changedTableQuestion");
    const QString cancel = QStringLiteral("Cancel"), into = QStringLiteral("Save into it"),
                  anyway = QStringLiteral("Save anyway"), overwrite = QStringLiteral("Overwrite");
    QTest::newRow("unchanged: no question")
        << QStringLiteral("none") << QStringList() << QStringList() << true;
    QTest::newRow("the link led elsewhere, Cancel")
        << QStringLiteral("link") << QStringList{cancel} << QStringList{replaced} << false;
    QTest::newRow("the link led elsewhere, Return")
        << QStringLiteral("link") << QStringList{QStringLiteral("Return")} << QStringList{replaced} << false;
    QTest::newRow("the link led elsewhere, Escape")
        << QStringLiteral("link") << QStringList{QStringLiteral("Escape")} << QStringList{replaced} << false;
    QTest::newRow("the link led elsewhere, saved into it")
        << QStringLiteral("link") << QStringList{into} << QStringList{replaced} << true;
    // Inode numbers are unique only within one file system.
    QTest::newRow("the link led to the same inode number on another file system, Cancel")
        << QStringLiteral("link to another file system") << QStringList{cancel} << QStringList{replaced}
        << false;
    QTest::newRow("the link led to the same inode number on another file system, saved into it")
        << QStringLiteral("link to another file system") << QStringList{into} << QStringList{replaced}
        << true;
    QTest::newRow("renamed over, Cancel")
        << QStringLiteral("rename") << QStringList{cancel} << QStringList{replaced} << false;
    QTest::newRow("renamed over, saved into it")
        << QStringLiteral("rename") << QStringList{into} << QStringList{replaced} << true;
    QTest::newRow("copied over, Return")
        << QStringLiteral("copy") << QStringList{QStringLiteral("Return")} << QStringList{changed} << false;
    QTest::newRow("copied over, overwritten")
        << QStringLiteral("copy") << QStringList{overwrite} << QStringList{changed} << true;
    // The copy is written in place, so the file is still the same one and is not reported as
    // replaced. The header question comes first and the one about the table after it.
    QTest::newRow("a headerless copy over, Escape")
        << QStringLiteral("bare copy") << QStringList{QStringLiteral("Escape")} << QStringList{header}
        << false;
    QTest::newRow("a headerless copy over, saved anyway, then Cancel")
        << QStringLiteral("bare copy") << QStringList{anyway, cancel} << QStringList{header, changed}
        << false;
    QTest::newRow("a headerless copy over, saved anyway, overwritten")
        << QStringLiteral("bare copy") << QStringList{anyway, overwrite} << QStringList{header, changed}
        << true;
    // Here the file itself is a new one, so the replaced question comes first and then the header.
    // No changed-table question follows, although the tables differ, because the replaced question
    // already tells how the table compares.
    QTest::newRow("a headerless file renamed over, saved into it, then Cancel")
        << QStringLiteral("bare rename") << QStringList{into, cancel} << QStringList{replaced, header}
        << false;
    QTest::newRow("a headerless file renamed over, saved into it anyway")
        << QStringLiteral("bare rename") << QStringList{into, anyway} << QStringList{replaced, header}
        << true;
    QTest::newRow("the table changed by another program, Cancel")
        << QStringLiteral("other writer") << QStringList{cancel} << QStringList{changed} << false;
    QTest::newRow("the table changed by another program, Escape")
        << QStringLiteral("other writer") << QStringList{QStringLiteral("Escape")} << QStringList{changed}
        << false;
    QTest::newRow("the table changed by another program, overwritten")
        << QStringLiteral("other writer") << QStringList{overwrite} << QStringList{changed} << true;
}

// Between Load and Save another program replaces the file or changes its table. Save asks first, Cancel
// (and Return and Escape) writing nothing anywhere; when the user goes on, the table goes into the file
// that was looked at, the one the name leads to now, with the bytes the editor does not use as that file
// has them.
void tst_Form1::saveLooksAtTheFileFirst()
{
    QFETCH(QString, change);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, writes);

    const QByteArray a = gameRom(11);
    // `b` differs from `a` in two telling bytes. The one at byte 2 of the second record is not
    // edited, so it must survive a save into `b`; the sprite byte of character 4 is edited, so
    // 0x99 must give way to the value from `a`.
    QByteArray b = gameRom(12);
    putByte(b, CharacterSelectTable::recordStart(1) + 2, 0x33); // a byte the editor does not use
    putByte(b, ScreenObject(3).xOffset(), 0x99);                // sprite of character 4
    QByteArray bare = b;
    bare.replace(0, 4, QByteArray(4, '\0'));
    const QTemporaryDir dir; // a folder of its own: the names are the same in every row
    QVERIFY(dir.isValid());
    const bool elsewhere = change == QStringLiteral("link to another file system");
    // Declared after `dir`, so it is destroyed first: the file systems are unmounted before the
    // temporary folder is deleted. Skipping the row when mounting is not possible keeps the test
    // usable for ordinary users.
    std::optional<TwoFileSystems> mounts;
    if (elsewhere) {
        mounts.emplace(dir.path());
        if (!mounts->isValid())
            QSKIP("mounting file systems needs privileges that this run does not have");
    }
    const QString aPath = elsewhere ? writeFixture(dir, QStringLiteral("first/a.nes"), a)
                                    : writeFixture(dir, QStringLiteral("a.nes"), a);
    const QString name = dir.filePath(QStringLiteral("game.nes"));
    const QByteArray nameBytes = QFile::encodeName(name);
    // The link targets are relative and are resolved from the folder the link stands in, so
    // "a.nes" means the file written just before. In the rows without a link, `name` is a separate
    // file with the same bytes.
    if (change == QStringLiteral("link"))
        QCOMPARE(::symlink("a.nes", nameBytes.constData()), 0);
    else if (elsewhere)
        QCOMPARE(::symlink("first/a.nes", nameBytes.constData()), 0);
    else
        QVERIFY(writeFile(name, a));
    QVERIFY(!load(*m_window, name).shown);
    m_window->document()->setPosition(9, {104, 64}); // box of character 2
    m_window->document()->chooseClass(3, CharacterClass::BlackMage);

    // What the name leads to at Save, before the save.
    QByteArray there = a;
    if (change == QStringLiteral("link")) {
        writeFixture(dir, QStringLiteral("b.nes"), b);
        // Removes the link itself, not the file it leads to. The loaded file stays in place under
        // its own name, so the last checks can show that the Save did not write into it.
        QCOMPARE(::unlink(nameBytes.constData()), 0);
        QCOMPARE(::symlink("b.nes", nameBytes.constData()), 0);
        there = b;
    } else if (elsewhere) {
        const QString bPath = writeFixture(dir, QStringLiteral("second/b.nes"), b);
        struct stat first
        {
        }, second{};
        QCOMPARE(::stat(QFile::encodeName(aPath).constData(), &first), 0);
        QCOMPARE(::stat(QFile::encodeName(bPath).constData(), &second), 0);
        // The row is about two files that share an inode number and differ in the device alone. A
        // check that compared inode numbers only would take them for the same file, and the
        // question would be missing.
        QVERIFY(first.st_dev != second.st_dev);
        if (first.st_ino != second.st_ino)
            QSKIP("this system does not number the inodes of each tmpfs from the same start");
        QCOMPARE(::unlink(nameBytes.constData()), 0);
        QCOMPARE(::symlink("second/b.nes", nameBytes.constData()), 0);
        there = b;
    } else if (change == QStringLiteral("rename") || change == QStringLiteral("bare rename")) {
        there = change == QStringLiteral("rename") ? b : bare;
        const QString other = writeFixture(dir, QStringLiteral("other.nes"), there);
        // rename() puts another file under the name in one step, replacing the one there.
        // QFile::rename() would not do, as it refuses when the target exists.
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), nameBytes.constData()), 0);
    } else if (change == QStringLiteral("copy") || change == QStringLiteral("bare copy")) {
        there = change == QStringLiteral("copy") ? b : bare;
        QVERIFY(writeFile(name, there)); // in place: the same file, new bytes
    } else if (change == QStringLiteral("other writer")) {
        // Byte 3 of the second record is not one the editor writes, yet the question must name
        // character 2 for it. After "Overwrite" this byte stays 0x44, while the class of character
        // 4, set to 2 here, becomes the 5 chosen in the editor.
        putByte(there, CharacterSelectTable::recordStart(1) + 3, 0x44);
        putByte(there, CharacterSelectTable::recordStart(3), 0x02);
        QVERIFY(writeFile(name, there));
    }

    // What the editor holds at Save: the file as loaded plus the two edits. Its 44 edited bytes
    // are then laid over the file found under the name, or that file is expected untouched when
    // the user cancels.
    QByteArray savedA = a;
    putByte(savedA, 237786, 13);
    putByte(savedA, 237787, 8);
    putByte(savedA, 237806, 5);
    const QByteArray expected = writes ? withEditedBytesOf(there, savedA) : there;
    {
        BoxAnswers answered(answers);
        m_window->Save();
        QApplication::setActiveWindow(m_window.get());
        // The success message is a box too and comes last in the list. After a Cancel there is no
        // message at all, so the names must end with the question that was cancelled.
        QCOMPARE(answered.names(), asked + (writes ? QStringList{QStringLiteral("message")} : QStringList()));
        for (const Box& box : answered.seen) {
            QCOMPARE(box.title, QStringLiteral("Corvane"));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.owner, m_window.get());
            QVERIFY(box.modal);
            if (box.name == QStringLiteral("message")) {
                QCOMPARE(box.text, QStringLiteral("File Succesfully Saved :D"));
                continue;
            }
            QCOMPARE(box.buttons.size(), 2);
            QVERIFY(box.buttons.contains(QStringLiteral("Cancel")));
            QCOMPARE(box.defaultButton, QStringLiteral("Cancel"));
            QCOMPARE(box.escapeButton, QStringLiteral("Cancel"));
            QVERIFY2(box.text.contains(QLatin1Char('"') + name + QLatin1Char('"')), qPrintable(box.text));
            if (box.name == QStringLiteral("replacedQuestion"))
                QVERIFY2(box.text.contains(QStringLiteral("was replaced since it was loaded")),
                         qPrintable(box.text));
            if (box.name == QStringLiteral("saveHeaderQuestion"))
                QVERIFY2(box.text.contains(QStringLiteral("has no iNES header now")), qPrintable(box.text));
            // Each change touches the records of characters 2 and 4.
            if (box.name == QStringLiteral("changedTableQuestion"))
                QVERIFY2(box.text.contains(QStringLiteral("the bytes of characters 2 and 4 are not")),
                         qPrintable(box.text));
        }
    }
    QCOMPARE(readFile(name), expected);
    // The file loaded first must keep its bytes even when the Save went ahead: the table belongs
    // in the file the name leads to now, not in the one it led to at Load.
    if (change != QStringLiteral("none"))
        QCOMPARE(readFile(aPath), a);
    if (writes) {
        // What was saved is what the editor knows the file holds now: the next Save asks nothing.
        BoxAnswers again{QStringList()};
        m_window->Save();
        QCOMPARE(again.names(), QStringList{QStringLiteral("message")});
        QCOMPARE(readFile(name), expected);
    }
}

void tst_Form1::questionsAfterASaveDescribeTheSavedFile_data()
{
    QTest::addColumn<QString>("putInItsPlace"); // what another program renames over the name after a Save
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("says"); // a text each question asked holds, in turn
    // The %1 is filled in with the file's path by the test function. The text ends where the
    // remark on the table begins, so each row can add its own ending.
    const QString replaced =
        QStringLiteral("\"%1\" was replaced since it was last saved: the name now leads to another file "
                       "(another program put "
                       "another file in its place, or changed a link).\n\nIts character select table ");
    QTest::newRow("the file as loaded")
        << QStringLiteral("loaded") << QStringList{QStringLiteral("Cancel")}
        << QStringList{replaced +
                       QStringLiteral("differs from the one last saved in the bytes of character 2.")};
    QTest::newRow("a copy of the file as saved")
        << QStringLiteral("saved") << QStringList{QStringLiteral("Cancel")}
        << QStringList{replaced + QStringLiteral("holds the same bytes as the one last saved.")};
    QTest::newRow("a headerless copy of the file as saved")
        << QStringLiteral("bare") << QStringList{QStringLiteral("Save into it"), QStringLiteral("Cancel")}
        << QStringList{replaced,
                       QStringLiteral("\"%1\" has no iNES header now: it does not begin with the bytes 4E 45 "
                                      "53 1A (\"NES\" and 1A), as it did when it was last saved.")};
}

// After a Save the editor knows the file as that Save wrote it: the questions of the next Save compare
// with that table, and say so, never "the one loaded".
void tst_Form1::questionsAfterASaveDescribeTheSavedFile()
{
    // The edit and the first Save make the saved table differ from the loaded one in the box of
    // character 2. Putting the loaded bytes back under the name must therefore be reported as a
    // difference, and putting the saved bytes there as equal.
    QFETCH(QString, putInItsPlace);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, says);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray loaded = gameRom(14);
    const QString name = writeFixture(dir, QStringLiteral("game.nes"), loaded);
    QVERIFY(!load(*m_window, name).shown);
    m_window->document()->setPosition(9, {104, 64}); // box of character 2
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    const QByteArray saved = readFile(name);
    QVERIFY(saved != loaded);

    QByteArray other = putInItsPlace == QStringLiteral("loaded") ? loaded : saved;
    if (putInItsPlace == QStringLiteral("bare"))
        other.replace(0, 4, QByteArray(4, '\0'));
    // Written as a second file and renamed over the first, so that its identity differs even when
    // its bytes are the same as the saved ones. Writing in place would not bring up the replaced
    // question.
    const QString otherPath = writeFixture(dir, QStringLiteral("other.nes"), other);
    QCOMPARE(std::rename(QFile::encodeName(otherPath).constData(), QFile::encodeName(name).constData()), 0);

    BoxAnswers answered(answers);
    m_window->Save();
    QApplication::setActiveWindow(m_window.get());
    // Checked before the loop because the loop indexes `seen` by the length of `says`.
    QCOMPARE(answered.seen.size(), says.size());
    for (qsizetype i = 0; i < says.size(); ++i) {
        const QString text = answered.seen[i].text;
        QVERIFY2(text.contains(says[i].arg(name)), qPrintable(text));
        // The path is part of the text, so this check also needs a fixture whose name does not
        // contain the word "loaded"; it is called game.nes here.
        QVERIFY2(!text.contains(QStringLiteral("loaded")), qPrintable(text));
    }
    // The answers end with Cancel in each row, so the file put in place must come through without
    // a change, even after "Save into it" was chosen first.
    QCOMPARE(readFile(name), other);
}

// What Load read, whatever is done afterwards: the table's 64 bytes and the file's identity.
void tst_Form1::loadedTableIsWhatLoadRead()
{
    const QByteArray rom = gameRom(13);
    const QString path = fixture(QStringLiteral("loaded.nes"), rom);
    QVERIFY(!load(*m_window, path).shown);
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Kept as a copy, to be compared with the window's answer after an edit and a Save. The
    // questions of a later Save compare with the file as last saved, whereas this value must go on
    // describing the Load.
    const TableSnapshot loaded = m_window->loadedTable();
    QCOMPARE(loaded.identity.device, std::uint64_t(info.st_dev));
    QCOMPARE(loaded.identity.inode, std::uint64_t(info.st_ino));
    QVERIFY(loaded.hasInesSignature);
    const QByteArray table = rom.mid(qsizetype(CharacterSelectTable::Offset), CharacterSelectTable::Size);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(loaded.table.data()), qsizetype(loaded.table.size())),
             table);
    m_window->document()->setPosition(9, {104, 64});
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QVERIFY(m_window->loadedTable() == loaded);
}

// Two edits are made on the first file and not saved. After the second Load, a Save must write the
// second file back byte for byte and leave the first alone, so neither the edits nor the path of
// the first may remain.
void tst_Form1::editsOnAnEarlierFileAreDropped()
{
    const QByteArray a = gameRom(5), b = gameRom(6);
    const QString pathA = fixture(QStringLiteral("a.nes"), a), pathB = fixture(QStringLiteral("b.nes"), b);
    QVERIFY(!load(*m_window, pathA).shown);
    m_window->document()->setPosition(0, {10, 20});
    m_window->document()->setPosition(12, {200, 200});
    QVERIFY(!load(*m_window, pathB).shown);
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QCOMPARE(readFile(pathA), a);
    QCOMPARE(readFile(pathB), b);
}

// A cancelled dialog must not touch the target of the next Save or drop unsaved edits. Sprite 1 is
// stored in pixels, so the position 100 is found in the file as the byte 100.
void tst_Form1::cancelledSecondLoadKeepsTheFirstFile()
{
    const QString first = fixture(QStringLiteral("first.nes"), gameRom(7));
    QVERIFY(!load(*m_window, first).shown);
    m_window->document()->setPosition(1, {100, 100});
    {
        auto answer = cancelFileDialog();
        m_window->Load();
        QVERIFY(answer->answered());
    }
    QCOMPARE(m_window->romPath(), first);
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QCOMPARE(quint8(readFile(first)[qsizetype(ScreenObject(1).xOffset())]), quint8(100));
}

void tst_Form1::laterLoadReturnsToTheEditorAsLeft_data()
{
    QTest::addColumn<bool>("aboutShown");
    QTest::newRow("from the editor") << false;
    QTest::newRow("from the About panel") << true;
}

// A successful Load always ends in the editor, and it replaces the layout only: the selection, the view
// and the readouts stay as the user left them, since only placement writes the readouts.
void tst_Form1::laterLoadReturnsToTheEditorAsLeft()
{
    QFETCH(bool, aboutShown);
    QVERIFY(!load(*m_window, fixture(QStringLiteral("first.nes"), gameRom(9))).shown);
    ScreenCanvas* canvas = m_window->canvas();
    auto* view = control<QPushButton>(QStringLiteral("Command3"));
    auto* textX = control<ReadoutBox>(QStringLiteral("Text2"));
    auto* textY = control<ReadoutBox>(QStringLiteral("Text3"));

    // Sets up three things a Load must leave alone, using real mouse events: the selected object,
    // the PAL view and the readouts. The tile is clicked first because the drag on the canvas
    // moves whatever object is selected.
    QTest::mouseClick(m_window->tile(9), Qt::LeftButton); // box of character 2
    QTest::mouseClick(view, Qt::LeftButton);              // PAL
    pressAt(*m_window, canvas, QPoint(1 + 20, 1 + 20));
    // Drawing-area pixel (104, 63) reads as (104.8, 63.5): the box snaps to (104, 64).
    QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas, QPoint(1 + 104, 1 + 63)));
    releaseAt(*m_window, canvas, QPoint(1 + 104, 1 + 63));
    QCOMPARE(textX->text(), QStringLiteral("104"));
    QCOMPARE(textY->text(), QStringLiteral("64"));
    if (aboutShown) {
        control<QAction>(QStringLiteral("About"))->trigger();
        QVERIFY(m_window->aboutPanel()->isVisible());
    }

    // The second file puts the box at tiles (2, 3), where a readout of it would read 16 and 24.
    QByteArray second = gameRom(10);
    // The file stores tiles, so 2 and 3 mean the position (16, 24). These values differ from the
    // readouts' 104 and 64, so a Load that refreshed the readouts would be noticed.
    putByte(second, ScreenObject(9).xOffset(), 2);
    putByte(second, ScreenObject(9).yOffset(), 3);
    const QString path = fixture(QStringLiteral("second.nes"), second);
    QVERIFY(!load(*m_window, path).shown);

    QCOMPARE(m_window->romPath(), path);
    QCOMPARE(m_window->screenLayout().positions[9], (CanvasPosition{16, 24}));
    QVERIFY(!m_window->aboutPanel()->isVisible());
    QVERIFY(canvas->isVisible());
    QVERIFY(canvas->isEnabled());
    QCOMPARE(textX->text(), QStringLiteral("104"));
    QCOMPARE(textY->text(), QStringLiteral("64"));
    QCOMPARE(m_window->document()->selectedObject(), 9);
    QCOMPARE(view->text(), QStringLiteral("(PAL)"));
    QVERIFY(control(QStringLiteral("Picture3"))->isHidden());

    // And the editor takes the pointer again: a press puts the box at it, off the grid.
    pressAt(*m_window, canvas, QPoint(1 + 37, 1 + 101));
    releaseAt(*m_window, canvas, QPoint(1 + 37, 1 + 101));
    QCOMPARE(m_window->screenLayout().positions[9],
             (CanvasPosition{float(37.0 * 256 / 254), float(101.0 * 239 / 237)}));
}

void tst_Form1::aboutAndBack()
{
    // Opening the panel when no file is loaded must not bring up the Back button, which would lead
    // to an editor with nothing in it.
    m_window->About(); // at start: still no way back
    QVERIFY(m_window->aboutPanel()->isVisible());
    QVERIFY(!m_window->aboutPanel()->backButton()->isVisible());

    const QString path = fixture(QStringLiteral("about.nes"), gameRom());
    QVERIFY(!load(*m_window, path).shown);
    // The focus is set before the panel opens, because opening it disables the editor and takes
    // the focus away. The last check expects it back on this same tile.
    m_window->tile(13)->setFocus();
    m_window->About();
    QVERIFY(m_window->aboutPanel()->isVisible());
    QVERIFY(m_window->aboutPanel()->backButton()->isVisible());
    QVERIFY(!m_window->canvas()->isEnabled());

    // Save works the same while the panel is up.
    m_window->document()->setPosition(4, {9, 9});
    // The panel only covers the editor, and the document stays live beneath it. Sprite 4 moved to
    // x = 9 must therefore arrive in the file as the byte 9, with the panel still shown
    // afterwards.
    QCOMPARE(save(*m_window).text, QStringLiteral("File Succesfully Saved :D"));
    QCOMPARE(quint8(readFile(path)[qsizetype(ScreenObject(4).xOffset())]), quint8(9));
    QVERIFY(m_window->aboutPanel()->isVisible());

    QTest::mouseClick(m_window->aboutPanel()->backButton(), Qt::LeftButton);
    QVERIFY(!m_window->aboutPanel()->isVisible());
    QVERIFY(m_window->canvas()->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), m_window->tile(13)); // the editor as it was left
}

// Unsaved edits are dropped without a question. close() returns false when the window refuses to
// close, and the file is compared with its first bytes to show that closing did not save either.
void tst_Form1::closingAsksNothing()
{
    const QString path = fixture(QStringLiteral("unsaved.nes"), gameRom(8));
    QVERIFY(!load(*m_window, path).shown);
    m_window->document()->setPosition(3, {1, 1});
    QVERIFY(m_window->close()); // no question stops it
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(readFile(path), gameRom(8));
}

// Qt's file dialog would write its history and last folder into the user's settings for the next run.
void tst_Form1::theDialogKeepsNothingBetweenRuns()
{
    // Qt keeps the settings of its file dialog in this file, below the user's configuration
    // folder, so the check looks at the real place and not at the test's own folder.
    const QString settings = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                 .filePath(QStringLiteral("QtProject.conf"));
    const QFileInfo before(settings);
    // QFileInfo reads lazily and then caches, so both values have to be fetched before the dialogs
    // run. A second QFileInfo is made afterwards for the same reason: the first would answer from
    // its cache.
    const bool existed = before.exists();
    const QDateTime modified = before.lastModified();
    const QString path = fixture(QStringLiteral("history.nes"), gameRom());
    QVERIFY(!load(*m_window, path).shown);
    {
        // One accepted and one cancelled dialog are run, since both ways of closing it could write
        // the history.
        auto answer = cancelFileDialog();
        m_window->Load();
        QVERIFY(answer->answered());
    }
    const QFileInfo after(settings);
    // If the file was not there before, it must not have appeared. Its time stamp is compared only
    // when there was an earlier one.
    QCOMPARE(after.exists(), existed);
    if (existed)
        QCOMPARE(after.lastModified(), modified);
}

// Provides a main() that creates the QApplication and runs the private slots in the order they are
// declared. The class is defined in a source file and not in a header, so the generated moc code
// has to be included after it.
QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
