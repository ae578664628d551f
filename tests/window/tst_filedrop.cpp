// Files dropped on the main window: one local file loads as Load loads a chosen one, anything else is
// refused with a message, and nothing is taken while a dialog or message box is up. The drags are sent to
// the window's QWindow, where the platform delivers them.
#include "WindowTestSupport.h"

#include "AboutPanel.h"
#include "ClassSelector.h"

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

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }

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

QTEST_MAIN(tst_FileDrop)
#include "tst_filedrop.moc"
