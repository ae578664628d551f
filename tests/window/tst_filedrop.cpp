// Files dropped on the main window: one local file loads as Load loads a chosen one, anything else is
// refused with a message, and nothing is taken while a dialog or message box is up. The drags are sent to
// the window's QWindow, where the platform delivers them.
#include "WindowTestSupport.h"

#include "AboutPanel.h"
#include "ClassSelector.h"

#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

using namespace support;
using namespace Qt::StringLiterals;

namespace {

struct DragAnswer
{
    bool entered = false;
    bool moved = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Enter, move and drop at `at` (window coordinates), as the platform sends them.
DragAnswer dragAndDrop(Form1& window, const QMimeData& data, QPoint at,
                       Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    DragAnswer answer;
    QWindow* target = window.windowHandle();
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    answer.entered = enter.isAccepted();
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &move);
    answer.moved = move.isAccepted();
    QDropEvent drop(QPointF(at), offered, &data, Qt::NoButton, {});
    QCoreApplication::sendEvent(target, &drop);
    answer.dropped = drop.isAccepted();
    answer.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return answer;
}

// Lets what the drop queued run; a message box it opens is answered from inside its own loop.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class tst_FileDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void drop_data();
    void drop();
    void dropOverATextField();
    void nothingWhileAModalIsUp_data();
    void nothingWhileAModalIsUp();
    void everyWayOfOpeningReplaces_data();
    void everyWayOfOpeningReplaces();
    void namesKeptExactly_data();
    void namesKeptExactly();

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }
    // Opens `path` by the dialog, as from the command line (which hands the name to openFile), or by a drop.
    void open(const QString& way, const QString& path);

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
};

void tst_FileDrop::init()
{
    QVERIFY(m_dir.isValid());
    m_window = shownWindow();
    QVERIFY(m_window);
}

void tst_FileDrop::drop_data()
{
    QTest::addColumn<QStringList>("urls"); // "rom" and "short" stand for fixture files
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("message"); // its start; empty: no message

    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("one ROM file") << QStringList{u"rom"_s} << QString() << all << true << true << QString();
    QTest::newRow("one ROM file, with its path as text too")
        << QStringList{u"rom"_s} << u"path"_s << all << true << true << QString();
    QTest::newRow("one ROM file, link only")
        << QStringList{u"rom"_s} << QString() << int(Qt::LinkAction) << true << true << QString();
    QTest::newRow("a file too short: the load's own refusal")
        << QStringList{u"short"_s} << QString() << all << true << false << u"Loading failed."_s;
    QTest::newRow("two files") << QStringList{u"rom"_s, u"rom"_s} << QString() << all << true << false
                               << u"Drop one file at a time."_s;
    QTest::newRow("a web address") << QStringList{u"https://example.org/game.nes"_s} << QString() << all
                                   << true << false << u"Only a file on this computer can be opened."_s;
    QTest::newRow("text") << QStringList{} << u"game.nes"_s << all << true << false
                          << u"Only a file can be dropped here."_s;
    // A source may delete what it moved: never take a move.
    QTest::newRow("one ROM file, move only")
        << QStringList{u"rom"_s} << QString() << int(Qt::MoveAction) << false << false << QString();
}

void tst_FileDrop::drop()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(int, offered);
    QFETCH(bool, taken);
    QFETCH(bool, loads);
    QFETCH(QString, message);

    const QString rom = fixture(u"dropped game.nes"_s, gameRom(3));
    const QString tooShort = fixture(u"short.nes"_s, gameRom().left(1000));
    QList<QUrl> list;
    for (const QString& url : urls)
        list << (url == u"rom"_s     ? QUrl::fromLocalFile(rom)
                 : url == u"short"_s ? QUrl::fromLocalFile(tooShort)
                                     : QUrl(url));
    QMimeData data;
    if (!list.isEmpty())
        data.setUrls(list);
    if (!text.isEmpty())
        data.setText(text == u"path"_s ? rom : text);

    Message seen;
    auto answer = answerMessage(seen);
    const DragAnswer drag =
        dragAndDrop(*m_window, data, m_window->rect().center(), Qt::DropActions::fromInt(offered));
    settle();

    QCOMPARE(drag.entered, taken);
    QCOMPARE(drag.moved, taken);
    QCOMPARE(drag.dropped, taken);
    if (taken)
        QCOMPARE(drag.action, (offered & Qt::CopyAction) ? Qt::CopyAction : Qt::LinkAction);
    QCOMPARE(m_window->isLoaded(), loads);
    QCOMPARE(m_window->romPath(), loads ? rom : QString());
    QCOMPARE(m_window->aboutPanel()->isVisible(), !loads);
    QCOMPARE(seen.shown, !message.isEmpty());
    if (seen.shown) {
        QVERIFY2(seen.text.startsWith(message), qPrintable(seen.text));
        QCOMPARE(seen.title, u"Corvane"_s);
        QCOMPARE(seen.buttons, QStringList{u"OK"_s});
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.owner, m_window.get());
        QVERIFY(seen.modal);
    }
}

// The class selectors' text fields take text drops of their own; a file dropped on one is still the
// window's, and the field keeps its text.
void tst_FileDrop::dropOverATextField()
{
    const QString first = fixture(u"first.nes"_s, gameRom(1));
    const QString second = fixture(u"second.nes"_s, gameRom(2));
    QVERIFY(!load(*m_window, first).shown);
    ClassSelector* selector = m_window->selector(0);
    QLineEdit* field = selector->lineEdit();
    QVERIFY(field && field->acceptDrops());
    const QString shown = field->text();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(second)});
    data.setText(second);
    Message seen;
    auto answer = answerMessage(seen);
    const DragAnswer drag =
        dragAndDrop(*m_window, data, field->mapTo(m_window.get(), field->rect().center()));
    settle();

    QVERIFY(drag.dropped);
    QVERIFY(!seen.shown);
    QCOMPARE(m_window->romPath(), second);
    QCOMPARE(field->text(), shown);
}

void tst_FileDrop::nothingWhileAModalIsUp_data()
{
    QTest::addColumn<bool>("fileDialog");
    QTest::newRow("a message box") << false;
    QTest::newRow("the file dialog") << true;
}

void tst_FileDrop::nothingWhileAModalIsUp()
{
    QFETCH(bool, fileDialog);
    const QString rom = fixture(u"game.nes"_s, gameRom());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(rom)});

    DragAnswer drag;
    int modals = 0;
    const auto dropThenClose = [&](QDialog* modal) {
        ++modals;
        drag = dragAndDrop(*m_window, data, m_window->rect().center());
        settle();
        modal->reject();
    };
    // Any further modal (the drop's own message) is counted and closed as well.
    auto watcher = ModalAnswer::toEach<QDialog>(dropThenClose);
    if (fileDialog)
        m_window->Load();
    else
        m_window->Save(); // "Click 'Load' first, please :)"
    settle();
    watcher.reset();

    QCOMPARE(modals, 1);
    QVERIFY(!drag.entered);
    QVERIFY(!drag.moved);
    QVERIFY(!drag.dropped);
    QVERIFY(!m_window->isLoaded());
    QCOMPARE(m_window->romPath(), QString());
}

void tst_FileDrop::open(const QString& way, const QString& path)
{
    if (way == u"dialog"_s) {
        QVERIFY(!load(*m_window, path).shown);
    } else if (way == u"command line"_s) {
        QVERIFY(m_window->openFile(path));
    } else {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        Message seen;
        auto answer = answerMessage(seen);
        QVERIFY(dragAndDrop(*m_window, data, m_window->rect().center()).dropped);
        settle();
        QVERIFY2(!seen.shown, qPrintable(seen.text));
    }
    QCOMPARE(m_window->romPath(), path);
}

void tst_FileDrop::everyWayOfOpeningReplaces_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("classesFirst"); // the file with classes first, the one without second
    for (const QString& first : {u"dialog"_s, u"command line"_s, u"drop"_s})
        for (const QString& second : {u"dialog"_s, u"drop"_s})
            for (bool classesFirst : {true, false})
                QTest::addRow("%s then %s, %s", qPrintable(first), qPrintable(second),
                              classesFirst ? "classes first" : "no classes first")
                    << first << second << classesFirst;
}

// A file whose four class bytes are no class, loaded after one with classes, or before: whichever way
// each was opened, the second shows what it holds alone, and a Save without an edit leaves it as it was,
// byte for byte.
void tst_FileDrop::everyWayOfOpeningReplaces()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, classesFirst);
    const QByteArray withClasses = gameRom(4);
    QByteArray noClasses = gameRom(5);
    for (int k = 0; k < 4; ++k)
        putByte(noClasses, CharacterSelectTable::recordStart(k), 0xFF);
    putByte(noClasses, ScreenObject(6).xOffset(), 0x21);
    const QString a = fixture(u"classes.nes"_s, withClasses), b = fixture(u"no classes.nes"_s, noClasses);

    open(first, classesFirst ? a : b);
    m_window->document()->setPosition(6, {3, 4});
    open(second, classesFirst ? b : a);
    for (int k = 0; k < 4; ++k) {
        const std::optional<CharacterClass> slot = m_window->screenLayout().classes[k];
        QCOMPARE(slot.has_value(), !classesFirst);
        QCOMPARE(m_window->selector(k)->currentText(),
                 classesFirst ? u"Character %1"_s.arg(k + 1) : m_window->selector(k)->itemText(k));
    }
    QCOMPARE(m_window->screenLayout().positions[6].x, classesFirst ? 33.0f : 40.0f);

    Message saved = save(*m_window);
    QCOMPARE(saved.text, u"File Succesfully Saved :D"_s);
    QCOMPARE(readFile(a), withClasses);
    QCOMPARE(readFile(b), noClasses);
}

void tst_FileDrop::namesKeptExactly_data()
{
    QTest::addColumn<QByteArray>("name");    // the fixture's name in the folder, as bytes; empty: none
    QTest::addColumn<QByteArray>("address"); // a drop's address after "file://HOST/FOLDER/"; empty: the
                                             // name from the command line
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("says"); // part of the refusal

    const QByteArray notUtf8("\xff\xfe.nes");
    const QString notValid = u"its name is not valid UTF-8"_s;
    const QString noName = u"names no file"_s;
    QTest::newRow("command line: not UTF-8") << notUtf8 << QByteArray() << QString() << false << notValid;
    QTest::newRow("command line: UTF-8")
        << QByteArray("\xc3\xa9t\xc3\xa9.nes") << QByteArray() << QString() << true << QString();
    QTest::newRow("drop: not UTF-8") << notUtf8 << QByteArray("%FF%FE.nes") << QString() << false << notValid;
    QTest::newRow("drop: UTF-8, escaped")
        << QByteArray("\xc3\xa9t\xc3\xa9.nes") << QByteArray("%C3%A9t%C3%A9.nes") << QString() << true
        << QString();
    QTest::newRow("drop: a percent sign")
        << QByteArray("100%.nes") << QByteArray("100%25.nes") << QString() << true << QString();
    QTest::newRow("drop: an escaped NUL")
        << QByteArray("a.nes") << QByteArray("a.nes%00.txt") << QString() << false << noName;
    QTest::newRow("drop: an escaped slash")
        << QByteArray("a.nes") << QByteArray("..%2Fa.nes") << QString() << false << noName;
    QTest::newRow("drop: localhost") << QByteArray("a.nes") << QByteArray("a.nes") << u"localhost"_s << true
                                     << QString();
    QTest::newRow("drop: LocalHost") << QByteArray("a.nes") << QByteArray("a.nes") << u"LocalHost"_s << true
                                     << QString();
    QTest::newRow("drop: another computer") << QByteArray("a.nes") << QByteArray("a.nes") << u"example.org"_s
                                            << false << u"Only a file on this computer can be opened."_s;
}

// A name reaches the system byte for byte or not at all. A name that is not UTF-8 has no exact text in
// Qt: taken as the text Qt makes of it, it would open the file whose name holds U+FFFD there, which
// exists here too.
void tst_FileDrop::namesKeptExactly()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, address);
    QFETCH(QString, host);
    QFETCH(bool, opens);
    QFETCH(QString, says);
    const QTemporaryDir dir; // of its own: the names are the same in every row
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/sub";
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QByteArray path = folder + '/' + name;
    QVERIFY(writeFile(QFile::decodeName(path), gameRom(2)));
    const QString lookalike = QFile::decodeName(path); // U+FFFD where the bytes are not UTF-8
    if (QFile::encodeName(lookalike) != path)
        QVERIFY(writeFile(lookalike, gameRom(3)));
    const QString other = QFile::decodeName(QFile::encodeName(dir.path()) + "/a.nes");
    QVERIFY(writeFile(other, gameRom(4)));

    Message seen;
    {
        auto answer = answerMessage(seen);
        if (address.isEmpty()) {
            QCOMPARE(m_window->openNativeFile(path), opens);
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromEncoded("file://" + host.toLatin1() +
                                            QUrl::toPercentEncoding(QString::fromLatin1(folder), "/") + '/' +
                                            address)});
            QVERIFY(dragAndDrop(*m_window, data, m_window->rect().center()).dropped);
            settle();
        }
    }
    QCOMPARE(m_window->isLoaded(), opens);
    if (opens) {
        QVERIFY(!seen.shown);
        QCOMPARE(QFile::encodeName(m_window->romPath()), path);
    } else {
        QVERIFY(seen.shown);
        QVERIFY2(seen.text.contains(says), qPrintable(seen.text));
        QCOMPARE(m_window->romPath(), QString());
    }
}

QTEST_MAIN(tst_FileDrop)
#include "tst_filedrop.moc"
