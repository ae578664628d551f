/*
 * Runs clsDialog's open and save dialogs against a temporary folder tree and checks what they
 * show, refuse and return, next to two table tests for splitting a filter string and for matching
 * a name against a pattern. ShowOpen and ShowSave come back once the dialog has closed, so a test
 * first arms a ModalAnswer whose callback works the dialog during that call, copies what it sees
 * into locals and closes it; the comparisons follow the call. init builds the tree and makes its
 * cwd/ the current directory, and cleanup undoes both. The free helpers find the dialog's inner
 * widgets by object name, so they depend on Qt's widget dialog, not a native one.
 */
#include "ModalAnswer.h"
#include "PatternFilterProxy.h"
#include "clsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace corvane;

using namespace Qt::StringLiterals;

namespace {
// What Load asks for.
constexpr clsDialog::Options LoadOptions = clsDialog::PathMustExist | clsDialog::FileMustExist;

QString loadTitle()
{
    return u"Sample Code, Open anything"_s;
}

// Descriptions and patterns alternate, split by |, so this gives two entries: "iNES Nintendo File
// (*.NES*)" with *.NES*, and "All Files(*.*)" with *.*. The text in parentheses is part of the
// description and does no filtering.
QString loadFilter()
{
    return u"iNES Nintendo File (*.NES*)|*.NES*|All Files(*.*)|*.*"_s;
}

// Answers the next message box with `answer` and keeps its text, for as long as the result lives.
std::unique_ptr<support::ModalAnswer> whenMessageBoxOpens(QString* text, QMessageBox::StandardButton answer)
{
    // Only the pointer is captured, and it is written when the box opens, so the string must
    // outlive the returned object.
    return support::ModalAnswer::to<QMessageBox>([text, answer](QMessageBox* box) {
        *text = box->text();
        // The text is read first because the click closes the box. The answer must be a button the
        // box really has, since button() gives null for others.
        box->button(answer)->click();
    });
}

// Gives null when the dialog has no such child, which loadCommandDialog uses as a sign that the
// widget dialog is not in use.
QListView* fileList(QFileDialog* dialog)
{
    return dialog->findChild<QListView*>(u"listView"_s);
}

QComboBox* fileTypes(QFileDialog* dialog)
{
    return dialog->findChild<QComboBox*>(u"fileTypeCombo"_s);
}

QLineEdit* nameEdit(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
}

// The button box holds Save or Open depending on the accept mode, and asking it for the absent one
// would give null.
QPushButton* acceptButton(QFileDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(u"buttonBox"_s);
    return buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                           : QDialogButtonBox::Open);
}

// Reads the rows of the view's model and not the disk, so the result is what the current file type
// lets through.
QStringList listedNames(QFileDialog* dialog)
{
    QListView* view = fileList(dialog);
    const QAbstractItemModel* model = view->model();
    // The model is a tree of folders; without the view's root index the rows counted would be
    // those of its top level.
    const QModelIndex root = view->rootIndex();
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    // Sorting makes the result independent of the view's own order. The order is case-sensitive,
    // so B.NES comes before a.nes.
    names.sort();
    return names;
}

// The file model fills in from a background thread: wait for the expected listing, then a little longer
// so that a name that should not be there has the time to show up.
QStringList waitForListing(QFileDialog* dialog, QStringList expected)
{
    expected.sort();
    // Gives up after five seconds. A listing that never matches is still returned below, so the
    // caller's comparison can report the real names.
    const bool arrived = QTest::qWaitFor([&] { return listedNames(dialog) == expected; }, 5000);
    if (arrived)
        QTest::qWait(150);
    // Read afresh, because a name that came in during the extra wait must make the caller's
    // comparison fail.
    return listedNames(dialog);
}

QStringList entries(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Puts expected names in the same order as listedNames: a.nes, B.NES, c.Nes becomes B.NES, a.nes,
// c.Nes.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Moves through the list with arrow keys, because a key press makes the combo box emit activated
// as a user's choice does, while setCurrentIndex would not. Going from 1 to 0 skips the first loop
// and sends one Up in the second.
void pickFileType(QFileDialog* dialog, int index)
{
    QComboBox* combo = fileTypes(dialog);
    // The step count is bounded by the number of entries, so an index beyond the list or a box
    // that ignores the key ends the loop. An empty box gets no key and stays at -1.
    for (int step = 0; step < combo->count() && combo->currentIndex() < index; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    for (int step = 0; step < combo->count() && combo->currentIndex() > index; ++step)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Types a name as the user would and presses the dialog's Open/Save button, if it can be pressed.
bool typeAndAccept(QFileDialog* dialog, const QString& name)
{
    // Replaces the whole text, including a name the dialog may have proposed.
    nameEdit(dialog)->setText(name);
    QPushButton* button = acceptButton(dialog);
    // A disabled button would swallow the click. False tells the caller that nothing was pressed
    // and that the dialog is still open.
    if (!button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Clicks the name in the file list, then the Open/Save button.
bool pickAndAccept(QFileDialog* dialog, const QString& name)
{
    QListView* view = fileList(dialog);
    const QAbstractItemModel* model = view->model();
    // The folder is read in the background, so the name may not be listed yet. The match is exact,
    // which keeps blanks at either end of a name significant.
    if (!QTest::qWaitFor(
            [&] {
                return !model
                            ->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole, name, 1,
                                    Qt::MatchExactly)
                            .isEmpty();
            },
            5000))
        return false;
    // Looked up again instead of being kept from the wait, as an index may go stale while the
    // model still changes. constFirst has an element because the wait just succeeded.
    const QModelIndex item =
        model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly)
            .constFirst();
    // An item outside the visible part would have a rectangle beyond the viewport, and the click
    // would miss it.
    view->scrollTo(item);
    // Item views take mouse events on their viewport, and visualRect is given in its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    // A click that selected nothing must not go on to the button, where it would test something
    // other than a pick.
    if (!view->selectionModel()->isRowSelected(item.row(), item.parent()))
        return false;
    QTest::mouseClick(acceptButton(dialog), Qt::LeftButton);
    return true;
}

// Writes one byte, replacing an existing file, so making the same name twice does no harm. A
// failed open marks the test as failed but returns from this function only; the caller carries on.
void makeFile(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}
} // namespace

class tst_clsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once, but init and cleanup around each data row, so files made
    // for one row are gone in the next.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name. QFETCH finds a column
    // by its name and needs the very type given to addColumn.
    void filterPairs_data();
    void filterPairs();
    void patternMatching_data();
    void patternMatching();
    void loadCommandDialog();
    void listingPerFileType_data();
    void listingPerFileType();
    void hiddenFiles_data();
    void hiddenFiles();
    void cancelKeepsEverything();
    void fileTypePickRules();
    void initialDirectory_data();
    void initialDirectory();
    void exactPath_data();
    void exactPath();
    void mustExist_data();
    void mustExist();
    void saveDefaultSuffix_data();
    void saveDefaultSuffix();
    void saveSuffixFollowsType_data();
    void saveSuffixFollowsType();
    void saveOverwritePrompt_data();
    void saveOverwritePrompt();
    void saveKeepsTypedNameOnTypeChange();
    void openIgnoresSaveDefaultSuffix();

private:
    // Joins by plain text, so blanks in a name survive for exact comparison. Works only between
    // init and cleanup, while m_root is set.
    QString at(const QString& relative) const { return m_root->path() + u'/' + relative; }

    // Owns the tree: destroying the object removes the folder with all that a test put in it.
    std::unique_ptr<QTemporaryDir> m_root;
    // The directory the process was in before init moved it; cleanup goes back there.
    QString m_previousCurrent;
};

void tst_clsDialog::initTestCase()
{
    // Qt's dialog keeps its own state in the user's configuration; keep the tests out of it.
    QStandardPaths::setTestModeEnabled(true);
}

// Every test gets a fresh tree: cwd/ (the process's current directory) with a few ROM-like names,
// roms/, and a folder with blanks and non-ASCII letters.
void tst_clsDialog::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QDir root(m_root->path());
    QVERIFY(root.mkpath(u"cwd"_s));
    QVERIFY(root.mkpath(u"roms"_s));
    QVERIFY(root.mkpath(u"Mein Ordner ä"_s));
    // Three spellings of the same suffix, one other suffix and one name without a dot: enough to
    // tell *.NES*, which takes the first three, from *.*, which takes all five.
    for (const QString& name : {u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s, u"d.txt"_s, u"README"_s})
        makeFile(at(u"cwd/"_s + name));
    makeFile(at(u"roms/a.nes"_s));
    // Must be taken before setCurrent, or cleanup would return to the folder it is about to
    // delete.
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(at(u"cwd"_s)));
}

void tst_clsDialog::cleanup()
{
    // Leaves the tree before removing it, since some systems refuse to delete a process's current
    // directory.
    QDir::setCurrent(m_previousCurrent);
    m_root.reset();
}

// The rows pin down how a filter string is split: fields alternate between description and
// pattern, an empty description ends the list, and a description with nothing after it gets an
// empty pattern.
void tst_clsDialog::filterPairs_data()
{
    using Pairs = QList<clsDialog::FilterPair>;
    QTest::addColumn<QString>("filter");
    QTest::addColumn<Pairs>("pairs");

    QTest::newRow("Load command") << loadFilter()
                                  << Pairs{{u"iNES Nintendo File (*.NES*)"_s, u"*.NES*"_s},
                                           {u"All Files(*.*)"_s, u"*.*"_s}};
    QTest::newRow("empty: no entries") << QString() << Pairs{};
    // The last | leaves an empty third field. Read as a description, it ends the list and adds no
    // nameless entry.
    QTest::newRow("ending in |: no extra entry") << u"Texts|*.txt|"_s << Pairs{{u"Texts"_s, u"*.txt"_s}};
    QTest::newRow("no | at all: a description without pattern")
        << u"Everything"_s << Pairs{{u"Everything"_s, {}}};
    QTest::newRow("odd trailing description")
        << u"Texts|*.txt|Everything"_s << Pairs{{u"Texts"_s, u"*.txt"_s}, {u"Everything"_s, {}}};
    QTest::newRow("odd description ending in |")
        << u"Texts|*.txt|Everything|"_s << Pairs{{u"Texts"_s, u"*.txt"_s}, {u"Everything"_s, {}}};
    // The fields are "Texts", "", "Saves" and "*.sav". The empty one becomes the pattern of Texts
    // and also stops the reading, so Saves is not reached.
    QTest::newRow("|| ends the list") << u"Texts||Saves|*.sav"_s << Pairs{{u"Texts"_s, {}}};
    QTest::newRow("leading |: no entries") << u"|*.txt|Saves|*.sav"_s << Pairs{};
    QTest::newRow("blanks kept") << u" Two  blanks |*.a; *.b"_s << Pairs{{u" Two  blanks "_s, u"*.a; *.b"_s}};
    QTest::newRow("only | splits") << u"A;B,C|*.a\t*.b"_s << Pairs{{u"A;B,C"_s, u"*.a\t*.b"_s}};
}

void tst_clsDialog::filterPairs()
{
    QFETCH(QString, filter);
    QFETCH(QList<clsDialog::FilterPair>, pairs);

    const QList<clsDialog::FilterPair> got = clsDialog::filterPairs(filter);
    // QCOMPARE leaves the function on a mismatch, so the loop below indexes both lists within
    // their range.
    QCOMPARE(got.size(), pairs.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).description, pairs.at(i).description);
        QCOMPARE(got.at(i).pattern, pairs.at(i).pattern);
    }
}

// The rules held here: case does not count, the whole name must match, ; separates alternatives
// with blanks around them dropped, and * and ? are the only special characters.
void tst_clsDialog::patternMatching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("lower case under *.NES*") << u"*.NES*"_s << u"game.nes"_s << true;
    QTest::newRow("mixed case under *.NES*") << u"*.NES*"_s << u"Game.Nes"_s << true;
    // The closing star takes ".bak". Without it the whole name must fit, as the "whole name only"
    // row shows for *.nes.
    QTest::newRow("*.NES* also takes a longer suffix") << u"*.NES*"_s << u"game.nes.bak"_s << true;
    QTest::newRow("*.NES* needs the dot") << u"*.NES*"_s << u"gamenes"_s << false;
    // Read letter by letter, *.* would demand a dot. It has to be treated as "everything", also
    // when it is one of several alternatives.
    QTest::newRow("*.* takes a name without a dot") << u"*.*"_s << u"README"_s << true;
    QTest::newRow("*.* takes a name with a dot") << u"*.*"_s << u"d.txt"_s << true;
    QTest::newRow("*.* among others") << u"*.nes;*.*"_s << u"README"_s << true;
    QTest::newRow("second of a ; list") << u"*.sav;*.TXT"_s << u"d.txt"_s << true;
    QTest::newRow("; list with blanks") << u"*.sav; *.txt"_s << u"d.txt"_s << true;
    QTest::newRow("none of a ; list") << u"*.sav;*.txt"_s << u"a.nes"_s << false;
    QTest::newRow("? is one letter") << u"?.nes"_s << u"a.nes"_s << true;
    QTest::newRow("? is not two") << u"?.nes"_s << u"ab.nes"_s << false;
    QTest::newRow("brackets are plain letters") << u"[x]*"_s << u"[x].txt"_s << true;
    // In ordinary wildcard syntax [x] is a set that matches the letter x, so this row fails if
    // brackets reach such a matcher unescaped.
    QTest::newRow("brackets are no set") << u"[x]*"_s << u"x.txt"_s << false;
    QTest::newRow("blank and parentheses") << u"* (1).*"_s << u"save (1).sav"_s << true;
    // As a regular expression a+b.nes would match aab.nes, so this row catches a plus sign that is
    // passed on unescaped.
    QTest::newRow("regex letters are plain") << u"a+b.nes"_s << u"aab.nes"_s << false;
    QTest::newRow("non-ASCII, other case") << u"*.ÄBC"_s << u"x.äbc"_s << true;
    QTest::newRow("whole name only") << u"*.nes"_s << u"a.nes.bak"_s << false;
    QTest::newRow("empty field restricts nothing") << QString() << u"anything"_s << true;
    // Once blanks and separators are dropped no alternative is left, which counts the same as an
    // empty pattern and must not hide every file.
    QTest::newRow("only blanks and ; restrict nothing") << u" ; "_s << u"anything"_s << true;
}

void tst_clsDialog::patternMatching()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);

    QCOMPARE(PatternFilterProxy::matches(pattern, name), matches);
}

// The Load command's call as it is made: caption, "c:\" (no folder here) starting in the current
// directory, both entries shown as written, names of any case under the first, modal to the window.
void tst_clsDialog::loadCommandDialog()
{
    QWidget owner;
    auto* button = new QPushButton(u"Behind"_s, &owner);
    new QVBoxLayout(&owner);
    owner.layout()->addWidget(button);
    owner.show();
    // The clicks below go to the window handle, which exists only after the window has been
    // created natively, so the window has to be up first.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    int ownerClicks = 0;
    connect(button, &QPushButton::clicked, this, [&ownerClicks] { ++ownerClicks; });

    QString caption, folder, firstText, secondText;
    QStringList shownEntries, underFirst, underSecond;
    int startIndex = -1;
    bool widgetDialog = false, modal = false, ownedByWindow = false;
    // Records values and leaves the checking for later: a failing check in here would end the
    // callback and not the test, before Escape is sent.
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* dialog) {
        caption = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        // The option alone says what was asked for; finding the list view shows that the widget
        // dialog was really built.
        widgetDialog = dialog->testOption(QFileDialog::DontUseNativeDialog) && fileList(dialog) != nullptr;
        modal = dialog->windowModality() != Qt::NonModal;
        ownedByWindow = dialog->parentWidget() == &owner;
        // Through the window system, as a real click would come, so that modality applies.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&owner, button->rect().center()));
        shownEntries = entries(fileTypes(dialog));
        startIndex = fileTypes(dialog)->currentIndex();
        firstText = fileTypes(dialog)->currentText();
        // Read before the type changes, as the same view shows the other listing afterwards.
        underFirst = waitForListing(dialog, {u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s});
        pickFileType(dialog, 1);
        secondText = fileTypes(dialog)->currentText();
        underSecond = waitForListing(dialog, {u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s, u"d.txt"_s, u"README"_s});
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    clsDialog dialog;
    const QString result = dialog.ShowOpen(&owner, loadTitle(), u"c:\\"_s, loadFilter(), LoadOptions);

    QVERIFY(result.isEmpty());
    QCOMPARE(caption, loadTitle());
    QCOMPARE(folder, at(u"cwd"_s));
    QVERIFY(widgetDialog);
    QVERIFY(modal);
    QVERIFY(ownedByWindow);
    // Zero could also mean that the click missed the button. The second click at the same place
    // rules that out.
    QCOMPARE(ownerClicks, 0);
    QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&owner, button->rect().center()));
    QCOMPARE(ownerClicks, 1); // the same click reaches the window once the dialog is gone
    QCOMPARE(shownEntries, (QStringList{u"iNES Nintendo File (*.NES*)"_s, u"All Files(*.*)"_s}));
    QCOMPARE(startIndex, 0);
    QCOMPARE(firstText, u"iNES Nintendo File (*.NES*)"_s);
    QCOMPARE(underFirst, sorted({u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s}));
    QCOMPARE(secondText, u"All Files(*.*)"_s);
    QCOMPARE(underSecond, sorted({u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s, u"d.txt"_s, u"README"_s}));
}

// Each row gives the filter string, the entry to pick, the entries the box must show and the names
// the list must hold. The folder "sub" is expected in all rows, because a pattern restricts files
// and not folders.
void tst_clsDialog::listingPerFileType_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("listed");

    const QStringList all{u"sub"_s,    u"a.nes"_s,     u"B.NES"_s,   u"c.Nes"_s,    u"d.txt"_s,
                          u"README"_s, u"x (1).sav"_s, u"[x].txt"_s, u"n.nes.bak"_s};
    const QStringList load{u"iNES Nintendo File (*.NES*)"_s, u"All Files(*.*)"_s};

    // n.nes.bak belongs here because *.NES* ends in a star.
    QTest::newRow("Load filter, first entry")
        << loadFilter() << 0 << load
        << QStringList{u"sub"_s, u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s, u"n.nes.bak"_s};
    QTest::newRow("Load filter, All Files(*.*)") << loadFilter() << 1 << load << all;
    // Qt's own name filters take the pattern from the parentheses and would list a.nes here. The
    // field after the | has to win, which gives d.txt and [x].txt.
    QTest::newRow("description parentheses are not the pattern")
        << u"Texts (*.nes)|*.txt"_s << 0 << QStringList{u"Texts (*.nes)"_s}
        << QStringList{u"sub"_s, u"d.txt"_s, u"[x].txt"_s};
    QTest::newRow("blanks in the description kept")
        << u"  Two  blanks  |*.txt"_s << 0 << QStringList{u"  Two  blanks  "_s}
        << QStringList{u"sub"_s, u"d.txt"_s, u"[x].txt"_s};
    QTest::newRow("; list") << u"Saves and texts|*.sav;*.TXT"_s << 0 << QStringList{u"Saves and texts"_s}
                            << QStringList{u"sub"_s, u"d.txt"_s, u"x (1).sav"_s, u"[x].txt"_s};
    QTest::newRow("pattern with blank and parentheses")
        << u"Copies|* (1).*"_s << 0 << QStringList{u"Copies"_s} << QStringList{u"sub"_s, u"x (1).sav"_s};
    QTest::newRow("brackets are plain letters")
        << u"Bracketed|[x]*"_s << 0 << QStringList{u"Bracketed"_s} << QStringList{u"sub"_s, u"[x].txt"_s};
    QTest::newRow("description without pattern lists all")
        << u"Only a description"_s << 0 << QStringList{u"Only a description"_s} << all;
    QTest::newRow("odd trailing description picked")
        << u"Texts|*.txt|Everything"_s << 1 << QStringList{u"Texts"_s, u"Everything"_s} << all;
    QTest::newRow("list ending in |") << u"Texts|*.txt|"_s << 0 << QStringList{u"Texts"_s}
                                      << QStringList{u"sub"_s, u"d.txt"_s, u"[x].txt"_s};
    // With no entries there is nothing to pick and nothing to filter by, so the box is empty and
    // its index is -1.
    QTest::newRow("empty list: no entries, all files") << QString() << 0 << QStringList{} << all;
    // Both entries read the same, so the pattern has to be found by position. A lookup by text
    // would hit the first and list d.txt.
    QTest::newRow("same description twice, second picked")
        << u"Same|*.txt|Same|*.sav"_s << 1 << QStringList{u"Same"_s, u"Same"_s}
        << QStringList{u"sub"_s, u"x (1).sav"_s};
}

void tst_clsDialog::listingPerFileType()
{
    QFETCH(QString, filter);
    QFETCH(int, pick);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, listed);

    QVERIFY(QDir(m_root->path()).mkpath(u"list/sub"_s));
    // Makes the expected names and the full set, so names that must stay hidden exist as well.
    // Names in both lists are simply written twice.
    for (const QString& name :
         listed + QStringList{u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s, u"d.txt"_s, u"README"_s, u"x (1).sav"_s,
                              u"[x].txt"_s, u"n.nes.bak"_s}) {
        // "sub" was made as a folder above; opening it as a file would fail.
        if (name != u"sub")
            makeFile(at(u"list/"_s + name));
    }

    QStringList gotEntries, gotListing;
    int gotIndex = -1;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* dialog) {
        gotEntries = entries(fileTypes(dialog));
        pickFileType(dialog, pick);
        gotIndex = fileTypes(dialog)->currentIndex();
        // Comes after the pick, so the listing is the picked entry's and not the first one's.
        gotListing = waitForListing(dialog, listed);
        dialog->reject();
    });
    clsDialog dialog;
    QVERIFY(dialog.ShowOpen(nullptr, loadTitle(), at(u"list"_s), filter, LoadOptions).isEmpty());

    QCOMPARE(gotEntries, shown);
    // The pick is 0 in the row without entries, but an empty combo box reports -1.
    QCOMPARE(gotIndex, shown.isEmpty() ? -1 : pick);
    QCOMPARE(gotListing, sorted(listed));
}

void tst_clsDialog::hiddenFiles_data()
{
    QTest::addColumn<clsDialog::Options>("options");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("hidden by default") << LoadOptions << QStringList{u"a.nes"_s};
    // A leading dot is what marks the file as hidden on Unix-like systems.
    QTest::newRow("ShowHidden") << (LoadOptions | clsDialog::ShowHidden)
                                << QStringList{u".hidden.nes"_s, u"a.nes"_s};
}

void tst_clsDialog::hiddenFiles()
{
    QFETCH(clsDialog::Options, options);
    QFETCH(QStringList, listed);

    makeFile(at(u"roms/.hidden.nes"_s));
    QStringList got;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* dialog) {
        // In the default row the list matches as soon as a.nes is in. The extra wait in
        // waitForListing is what gives .hidden.nes a chance to appear wrongly.
        got = waitForListing(dialog, listed);
        dialog->reject();
    });
    clsDialog dialog;
    dialog.ShowOpen(nullptr, loadTitle(), at(u"roms"_s), loadFilter(), options);
    QCOMPARE(got, sorted(listed));
}

// A name typed and a file type picked, then Escape: nothing of it stays.
void tst_clsDialog::cancelKeepsEverything()
{
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([](QFileDialog* dialog) {
        pickFileType(dialog, 1);
        nameEdit(dialog)->setText(u"a.nes"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // One object serves both calls, since a picked type that was wrongly kept would live in it and
    // show up in the second dialog.
    clsDialog dialog;
    const QString result = dialog.ShowOpen(nullptr, loadTitle(), u"c:\\"_s, loadFilter(), LoadOptions);
    QVERIFY(result.isEmpty());

    int nextIndex = -1;
    // The assignment replaces the used answer with one for the second dialog, and must come before
    // the call that opens it.
    dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        nextIndex = fileTypes(d)->currentIndex();
        d->reject();
    });
    dialog.ShowOpen(nullptr, loadTitle(), u"c:\\"_s, loadFilter(), LoadOptions);
    // The cancelled dialog had moved to 1, so 0 shows that the move was dropped.
    QCOMPARE(nextIndex, 0);
}

// Only an accepted dialog records its file type; a list too short for the record starts on its first.
void tst_clsDialog::fileTypePickRules()
{
    // The same object is used for all four dialogs, because the record under test passes from one
    // to the next.
    clsDialog dialog;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([](QFileDialog* d) {
        pickFileType(d, 1);
        typeAndAccept(d, u"a.nes"_s);
    });
    // A non-empty result proves that the dialog was accepted, without which there would be no
    // record of entry 1 to look for.
    QVERIFY(!dialog.ShowOpen(nullptr, loadTitle(), u"c:\\"_s, loadFilter(), LoadOptions).isEmpty());

    int index = -1;
    dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        index = fileTypes(d)->currentIndex();
        // Moves away from the recorded entry and then cancels. The next dialog must still start at
        // 1.
        pickFileType(d, 0);
        d->reject();
    });
    dialog.ShowOpen(nullptr, loadTitle(), u"c:\\"_s, loadFilter(), LoadOptions);
    QCOMPARE(index, 1);

    QStringList listed;
    dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        index = fileTypes(d)->currentIndex();
        // Checks the listing as well as the index: a box that shows the second entry while the
        // list still filters by the first would fail here.
        listed = waitForListing(d, {u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s, u"d.txt"_s, u"README"_s});
        d->reject();
    });
    dialog.ShowOpen(nullptr, loadTitle(), u"c:\\"_s, loadFilter(), LoadOptions);
    QCOMPARE(index, 1);
    QCOMPARE(listed, sorted({u"a.nes"_s, u"B.NES"_s, u"c.Nes"_s, u"d.txt"_s, u"README"_s}));

    dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        index = fileTypes(d)->currentIndex();
        listed = waitForListing(d, {u"d.txt"_s});
        d->reject();
    });
    // The record is still 1, but this list has entry 0 only. It has to start there and filter by
    // *.txt, which leaves d.txt.
    dialog.ShowOpen(nullptr, loadTitle(), u"c:\\"_s, u"Texts|*.txt"_s, LoadOptions);
    QCOMPARE(index, 0);
    QCOMPARE(listed, QStringList{u"d.txt"_s});
}

// The starting place may be a folder, a file or nothing usable. An existing folder is taken as it
// is, otherwise the parent folder if that exists, otherwise the current directory.
void tst_clsDialog::initialDirectory_data()
{
    // "@" stands for the test's temporary tree; the current directory is @/cwd.
    QTest::addColumn<QString>("initialPlace");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("empty: current directory") << QString() << u"@/cwd"_s << QString();
    QTest::newRow("c:\\ names no folder: current directory") << u"c:\\"_s << u"@/cwd"_s << QString();
    QTest::newRow("real folder") << u"@/roms"_s << u"@/roms"_s << QString();
    QTest::newRow("folder with blanks and non-ASCII")
        << u"@/Mein Ordner ä"_s << u"@/Mein Ordner ä"_s << QString();
    // An existing file is split in two: @/roms becomes the folder and a.nes the proposed name.
    QTest::newRow("a file: its folder, file proposed") << u"@/roms/a.nes"_s << u"@/roms"_s << u"a.nes"_s;
    // The parent folder still exists and is used, but a file that is gone is not proposed.
    QTest::newRow("a file that is gone: its folder") << u"@/roms/gone.nes"_s << u"@/roms"_s << QString();
    QTest::newRow("a folder that is gone: current directory")
        << u"@/nowhere/gone.nes"_s << u"@/cwd"_s << QString();
}

void tst_clsDialog::initialDirectory()
{
    QFETCH(QString, initialPlace);
    QFETCH(QString, folder);
    QFETCH(QString, proposed);
    // Takes the text by value, so replacing @ changes a copy and the fetched column stays as it
    // was. An empty text stays empty.
    const auto expand = [this](QString text) { return text.replace(u'@', m_root->path()); };

    QString gotFolder, gotProposed;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        gotFolder = d->directory().absolutePath();
        gotProposed = nameEdit(d)->text();
        d->reject();
    });
    clsDialog dialog;
    QVERIFY(dialog.ShowOpen(nullptr, loadTitle(), expand(initialPlace), loadFilter(), LoadOptions).isEmpty());

    QCOMPARE(gotFolder, expand(folder));
    QCOMPARE(gotProposed, proposed);
}

// The rows put blanks and non-ASCII letters where trimming or conversion would lose them. Typed
// and clicked names are both covered, as they reach the result by different ways.
void tst_clsDialog::exactPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picked"); // clicked in the list, else typed

    QTest::newRow("blanks inside, typed") << u"roms"_s << u"two  blanks.nes"_s << false;
    QTest::newRow("leading blank, typed") << u"roms"_s << u" leading.nes"_s << false;
    QTest::newRow("trailing blank, typed") << u"roms"_s << u"trailing.nes "_s << false;
    QTest::newRow("blanks at both ends, picked") << u"roms"_s << u" both ends.NES "_s << true;
    QTest::newRow("non-ASCII, typed") << u"Mein Ordner ä"_s << u"Ünïcødé 日本語.nes"_s << false;
    QTest::newRow("non-ASCII, picked") << u"Mein Ordner ä"_s << u"ñ ü.Nes"_s << true;
    QTest::newRow("folder with blanks at its ends") << u" Ordner "_s << u"x.nes"_s << false;
}

void tst_clsDialog::exactPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, picked);

    // mkpath also succeeds for a folder that exists, so roms and the others from init pass through
    // here unchanged.
    QVERIFY(QDir(m_root->path()).mkpath(folder));
    const QString path = at(folder + u'/' + name);
    makeFile(path);

    bool done = false;
    // done tells whether the name could be entered or clicked at all, which separates a failed
    // action from a wrong path in the result.
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>(
        [&](QFileDialog* d) { done = picked ? pickAndAccept(d, name) : typeAndAccept(d, name); });
    clsDialog dialog;
    const QString result = dialog.ShowOpen(nullptr, loadTitle(), at(folder), loadFilter(), LoadOptions);

    QVERIFY(done);
    // Compared as text: " leading.nes" coming back as "leading.nes" would name another file and
    // fails here.
    QCOMPARE(result, path);
}

// The button state and the outcome of accepting are separate columns because they can differ, as
// in the row with PathMustExist alone and a missing folder.
void tst_clsDialog::mustExist_data()
{
    QTest::addColumn<clsDialog::Options>("options");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("buttonEnabled");
    QTest::addColumn<bool>("accepted");

    const clsDialog::Options pathOnly = clsDialog::PathMustExist;
    QTest::newRow("Load's, missing file") << LoadOptions << u"missing.nes"_s << false << false;
    QTest::newRow("Load's, missing folder") << LoadOptions << u"nowhere/a.nes"_s << false << false;
    QTest::newRow("Load's, existing file") << LoadOptions << u"a.nes"_s << true << true;
    // The folder is the existing cwd/, so the path condition is met and the missing file is let
    // through.
    QTest::newRow("path only, missing file") << pathOnly << u"missing.nes"_s << true << true;
    // The button stays enabled, and the refusal comes on accepting, together with a message.
    QTest::newRow("path only, missing folder") << pathOnly << u"nowhere/a.nes"_s << true << false;
    QTest::newRow("none, missing folder") << clsDialog::Options() << u"nowhere/a.nes"_s << true << true;
}

// The button state is what the user sees; accept() is what Return and a double click lead to.
void tst_clsDialog::mustExist()
{
    QFETCH(clsDialog::Options, options);
    QFETCH(QString, typed);
    QFETCH(bool, buttonEnabled);
    QFETCH(bool, accepted);

    QString message;
    bool gotButton = false, stayedOpen = false;
    // Declared outside the callback so that the answer for the message box lives on when the
    // callback returns.
    std::unique_ptr<support::ModalAnswer> watcher;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        nameEdit(d)->setText(typed);
        gotButton = acceptButton(d)->isEnabled();
        // Armed before accept(), because a refusal opens its message box inside that call, which
        // returns only after the box has been answered.
        watcher = whenMessageBoxOpens(&message, QMessageBox::Ok);
        static_cast<QDialog*>(d)->accept(); // public there, and still the file dialog's own
        stayedOpen = d->isVisible();
        // A refused dialog stays open, and ShowOpen would not return until something closes it.
        if (stayedOpen)
            d->reject();
    });
    clsDialog dialog;
    const QString result = dialog.ShowOpen(nullptr, loadTitle(), at(u"cwd"_s), loadFilter(), options);

    QCOMPARE(gotButton, buttonEnabled);
    // An accepted name is resolved against the starting folder: nowhere/a.nes gives
    // cwd/nowhere/a.nes although that folder does not exist.
    QCOMPARE(result, accepted ? at(u"cwd/"_s + typed) : QString());
    QCOMPARE(stayedOpen, !accepted);
    // A message must appear exactly when the choice is refused, so a silent refusal fails as well.
    QCOMPARE(message.isEmpty(), accepted);
}

void tst_clsDialog::saveDefaultSuffix_data()
{
    QTest::addColumn<QString>("defaultSuffix");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    QTest::newRow("added to a name without one") << u"nes"_s << u"newgame"_s << u"newgame.nes"_s;
    QTest::newRow("not added to a name with one") << u"nes"_s << u"newgame.sav"_s << u"newgame.sav"_s;
    // The dot in the setting must not be doubled: "dotted" with ".nes" gives dotted.nes, not
    // dotted..nes.
    QTest::newRow("given with a dot") << u".nes"_s << u"dotted"_s << u"dotted.nes"_s;
    QTest::newRow("no default suffix") << QString() << u"plain"_s << u"plain"_s;
}

void tst_clsDialog::saveDefaultSuffix()
{
    QFETCH(QString, defaultSuffix);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    QString caption;
    QStringList shown;
    bool saveMode = false;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        caption = d->windowTitle();
        saveMode = d->acceptMode() == QFileDialog::AcceptSave;
        shown = entries(fileTypes(d));
        typeAndAccept(d, typed);
    });
    clsDialog dialog;
    // The overwrite prompt is on, but none of the names to be saved exists in roms/, so no
    // question comes up and none is answered here.
    const QString result = dialog.ShowSave(nullptr, u"Save it"_s, at(u"roms"_s), loadFilter(), defaultSuffix,
                                           clsDialog::PathMustExist | clsDialog::OverwritePrompt);

    QCOMPARE(caption, u"Save it"_s);
    QVERIFY(saveMode);
    QCOMPARE(shown, (QStringList{u"iNES Nintendo File (*.NES*)"_s, u"All Files(*.*)"_s}));
    QCOMPARE(result, at(u"roms/"_s + saved));
    QVERIFY(!QFile::exists(result)); // choosing is not writing
}

// The default suffix is "ips" in all rows, so the second row can give hack.bps only if the suffix
// comes from the chosen type.
void tst_clsDialog::saveSuffixFollowsType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    QTest::newRow("first type") << 0 << u"hack"_s << u"hack.ips"_s;
    QTest::newRow("second type") << 1 << u"hack"_s << u"hack.bps"_s;
    // *.* names no single suffix to append, so the default one is used.
    QTest::newRow("a type of many suffixes: the default suffix") << 2 << u"hack"_s << u"hack.ips"_s;
    QTest::newRow("a name with a suffix keeps it") << 1 << u"hack.txt"_s << u"hack.txt"_s;
}

// A name typed without a suffix takes the chosen type's, and the type chosen is remembered.
void tst_clsDialog::saveSuffixFollowsType()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        QComboBox* types = fileTypes(d);
        QVERIFY(types);
        // Sets the index directly, without a key press: the box emits currentIndexChanged if the
        // index changes, but not activated.
        types->setCurrentIndex(type);
        typeAndAccept(d, typed);
    });
    clsDialog dialog;
    const QString result =
        dialog.ShowSave(nullptr, u"Export Patch"_s, at(u"roms"_s),
                        u"IPS patch (*.ips)|*.ips|BPS patch (*.bps)|*.bps|All Files(*.*)|*.*"_s, u"ips"_s,
                        clsDialog::PathMustExist | clsDialog::OverwritePrompt);
    QCOMPARE(result, at(u"roms/"_s + saved));
    // The index counts from zero, like the combo box's own.
    QCOMPARE(dialog.filterIndex(), qsizetype(type));
}

// The answer travels as an int and is cast back to a button in the test. It has no effect in the
// row where no question is asked.
void tst_clsDialog::saveOverwritePrompt_data()
{
    QTest::addColumn<clsDialog::Options>("options");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("accepted");

    const clsDialog::Options prompt = clsDialog::OverwritePrompt;
    QTest::newRow("overwrite prompt, No") << prompt << int(QMessageBox::No) << true << false;
    QTest::newRow("overwrite prompt, Yes") << prompt << int(QMessageBox::Yes) << true << true;
    QTest::newRow("without it, no question") << clsDialog::Options() << int(QMessageBox::No) << false << true;
}

void tst_clsDialog::saveOverwritePrompt()
{
    QFETCH(clsDialog::Options, options);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, accepted);

    QString question;
    bool stayedOpen = false;
    std::unique_ptr<support::ModalAnswer> watcher;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        // Must be in place before the button is pressed, as the question opens during that click
        // and holds it up until answered.
        watcher = whenMessageBoxOpens(&question, static_cast<QMessageBox::StandardButton>(answer));
        // init put a.nes into roms/, so this name would replace an existing file.
        typeAndAccept(d, u"a.nes"_s);
        // After No the dialog is still open for another name; after Yes, or without a question, it
        // has closed.
        stayedOpen = d->isVisible();
        if (stayedOpen)
            d->reject();
    });
    clsDialog dialog;
    const QString result =
        dialog.ShowSave(nullptr, u"Save As"_s, at(u"roms"_s), loadFilter(), u"nes"_s, options);

    // The text is filled in only by an opened box, so an empty string means that nothing was
    // asked.
    QCOMPARE(!question.isEmpty(), asked);
    QVERIFY2(!asked || question.contains(u"a.nes"), qPrintable(question));
    QCOMPARE(stayedOpen, !accepted);
    QCOMPARE(result, accepted ? at(u"roms/a.nes"_s) : QString());
}

// Qt's own filters would rewrite "x.txt" to "x.NES*" on a change to the first entry.
void tst_clsDialog::saveKeepsTypedNameOnTypeChange()
{
    QString typedAfter;
    auto dialogAnswer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        // A new dialog starts on the first entry. Moving to the second before the name is typed
        // makes the later return to the first a real change.
        pickFileType(d, 1);
        nameEdit(d)->setText(u"x.txt"_s);
        pickFileType(d, 0);
        typedAfter = nameEdit(d)->text();
        QTest::mouseClick(acceptButton(d), Qt::LeftButton);
    });
    clsDialog dialog;
    // No option is set, and x.txt has a suffix already, so neither a question nor the default
    // "nes" comes between the typed name and the result.
    const QString result =
        dialog.ShowSave(nullptr, u"Save As"_s, at(u"roms"_s), loadFilter(), u"nes"_s, clsDialog::Options());
    QCOMPARE(typedAfter, u"x.txt"_s);
    QCOMPARE(result, at(u"roms/x.txt"_s));
}

// A Save's default suffix does not reach the next Open: "README" stays README, which exists.
void tst_clsDialog::openIgnoresSaveDefaultSuffix()
{
    clsDialog dialog;
    auto dialogAnswer =
        support::ModalAnswer::to<QFileDialog>([](QFileDialog* d) { typeAndAccept(d, u"other"_s); });
    // Proves that the suffix was in force on this object: "other" came back as other.nes. Without
    // that the Open below would show nothing.
    QCOMPARE(
        dialog.ShowSave(nullptr, u"Save As"_s, at(u"cwd"_s), loadFilter(), u"nes"_s, clsDialog::Options()),
        at(u"cwd/other.nes"_s));

    bool pressed = false;
    // Were the suffix still active, README would be looked up as README.nes, which does not exist,
    // and LoadOptions asks for an existing file.
    dialogAnswer = support::ModalAnswer::to<QFileDialog>(
        [&](QFileDialog* d) { pressed = typeAndAccept(d, u"README"_s); });
    const QString result = dialog.ShowOpen(nullptr, loadTitle(), at(u"cwd"_s), loadFilter(), LoadOptions);
    QVERIFY(pressed);
    QCOMPARE(result, at(u"cwd/README"_s));
}

// Supplies a main function with a QApplication, which the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_clsDialog)
#include "tst_clsdialog.moc"
