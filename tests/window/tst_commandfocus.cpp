// A menu command does not change which control holds the focus: after Save (done or refused), after a
// Load (done, failed or cancelled) and after About then Back, the control that had the focus has it
// again, though the dialogs and message boxes took it meanwhile. A Load from the About panel uncovers
// the editor as Back does; the first Load, with no control of the editor focused before, gives the focus
// to the canvas, where the editor's keyboard order begins.
#include "WindowTestSupport.h"

#include "AboutPanel.h"
#include "LayoutDocument.h"
#include "PaletteTile.h"
#include "ScreenCanvas.h"

#include <QTemporaryDir>

using namespace corvane;

using namespace support;

class tst_CommandFocus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_window.reset(); }

    void commandsKeepTheFocus_data();
    void commandsKeepTheFocus();
    void loadFromTheAboutPanel_data();
    void loadFromTheAboutPanel();
    void commandsOnTheAboutPanelKeepItsFocus_data();
    void commandsOnTheAboutPanelKeepItsFocus();
    void firstLoadFocusesTheCanvas();

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }
    void run(const QString& command);

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
};

void tst_CommandFocus::init()
{
    QVERIFY(m_dir.isValid());
    m_window = shownWindow();
    QVERIFY(m_window);
}

// Runs a command as the menu does, answering its dialog and message boxes as a user does. Nothing from
// outside hands the activation back to the window when they close: the window takes it back itself.
void tst_CommandFocus::run(const QString& command)
{
    Message seen;
    auto message = answerMessage(seen);
    std::unique_ptr<ModalAnswer> dialog;
    if (command == QStringLiteral("Save")) {
        m_window->Save();
        QCOMPARE(seen.text, QStringLiteral("File Succesfully Saved :D"));
    } else if (command == QStringLiteral("refused Save")) {
        m_window->document()->setPosition(3, {-100, 0});
        m_window->Save();
        QVERIFY(seen.shown && seen.text != QStringLiteral("File Succesfully Saved :D"));
    } else if (command == QStringLiteral("Load")) {
        dialog = chooseFile(fixture(QStringLiteral("next.nes"), gameRom(2)));
        m_window->Load();
        QVERIFY(!seen.shown);
    } else if (command == QStringLiteral("failed Load")) {
        dialog = chooseFile(fixture(QStringLiteral("short.nes"), QByteArray(10, 'x')));
        m_window->Load();
        QVERIFY(seen.shown);
    } else if (command == QStringLiteral("cancelled Load")) {
        dialog = cancelFileDialog();
        m_window->Load();
    } else if (command == QStringLiteral("About and Back")) {
        m_window->About();
        QVERIFY(!m_window->canvas()->isEnabled());
        QTest::mouseClick(m_window->aboutPanel()->backButton(), Qt::LeftButton);
    } else {
        QFAIL("no such command");
    }
    if (dialog)
        QVERIFY(dialog->answered());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_CommandFocus::commandsKeepTheFocus_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command");
    const QStringList controls{QStringLiteral("Picture2_13"), QStringLiteral("Picture2_0"),
                               QStringLiteral("Picture1"),    QStringLiteral("Combo1_1"),
                               QStringLiteral("Command3"),    QStringLiteral("Picture3")};
    const QStringList commands{QStringLiteral("Save"),           QStringLiteral("refused Save"),
                               QStringLiteral("Load"),           QStringLiteral("failed Load"),
                               QStringLiteral("cancelled Load"), QStringLiteral("About and Back")};
    for (const QString& command : commands)
        for (const QString& control : controls)
            QTest::newRow(qPrintable(control + QStringLiteral(", ") + command)) << control << command;
}

void tst_CommandFocus::commandsKeepTheFocus()
{
    QFETCH(QString, control);
    QFETCH(QString, command);
    QVERIFY(!load(*m_window, fixture(QStringLiteral("first.nes"), gameRom())).shown);
    QWidget* widget = m_window->findChild<QWidget*>(control);
    QVERIFY(widget);
    widget->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), widget);

    run(command);
    QCOMPARE(QApplication::focusWidget(), widget);
    if (auto* tile = qobject_cast<PaletteTile*>(widget))
        QCOMPARE(tile->backColor(), PaletteTile::Black);
}

void tst_CommandFocus::loadFromTheAboutPanel_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("tile 13") << QStringLiteral("Picture2_13");
    QTest::newRow("selector 4") << QStringLiteral("Combo1_3");
    QTest::newRow("bottom bar") << QStringLiteral("Picture4");
}

// Load uncovers the editor as Back does, focus included.
void tst_CommandFocus::loadFromTheAboutPanel()
{
    QFETCH(QString, control);
    QVERIFY(!load(*m_window, fixture(QStringLiteral("first.nes"), gameRom())).shown);
    QWidget* widget = m_window->findChild<QWidget*>(control);
    widget->setFocus(Qt::TabFocusReason);
    m_window->About();
    QVERIFY(QApplication::focusWidget() != widget);
    run(QStringLiteral("Load"));
    QVERIFY(!m_window->aboutPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), widget);
}

void tst_CommandFocus::commandsOnTheAboutPanelKeepItsFocus_data()
{
    QTest::addColumn<bool>("loadedBefore");
    QTest::addColumn<QString>("command");
    QTest::newRow("Save") << true << QStringLiteral("Save");
    QTest::newRow("failed Load") << true << QStringLiteral("failed Load");
    QTest::newRow("cancelled Load") << true << QStringLiteral("cancelled Load");
    QTest::newRow("failed Load at start") << false << QStringLiteral("failed Load");
    QTest::newRow("cancelled Load at start") << false << QStringLiteral("cancelled Load");
}

// While the panel stays up, its own control keeps the focus.
void tst_CommandFocus::commandsOnTheAboutPanelKeepItsFocus()
{
    QFETCH(bool, loadedBefore);
    QFETCH(QString, command);
    if (loadedBefore) {
        QVERIFY(!load(*m_window, fixture(QStringLiteral("first.nes"), gameRom())).shown);
        m_window->About();
    }
    QWidget* info = m_window->findChild<QWidget*>(QStringLiteral("TextInfo"));
    info->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), info);
    run(command);
    QVERIFY(m_window->aboutPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), info);
}

void tst_CommandFocus::firstLoadFocusesTheCanvas()
{
    QVERIFY(!load(*m_window, fixture(QStringLiteral("first.nes"), gameRom())).shown);
    QCOMPARE(QApplication::focusWidget(), m_window->canvas());
    for (int i = 0; i < 20; ++i)
        QCOMPARE(m_window->tile(i)->backColor(), PaletteTile::Blue);
}

QTEST_MAIN(tst_CommandFocus)
#include "tst_commandfocus.moc"
