#pragma once

// What the window tests share: fixture ROMs, a started Form1, and answering modal dialogs from the event
// loop the way a user would.

#include "EditorPanel.h"
#include "Form1.h"
#include "ModalAnswer.h"
#include "RomFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace corvane;

namespace support {

// A ROM-sized file of patterned bytes (so that a stray write shows) with an iNES header and the sample
// table in place.
inline QByteArray gameRom(int seed = 1)
{
    QByteArray rom(RomSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < rom.size(); ++i)
        rom[i] = char((i * 31 + seed * 7) & 0xFF);
    return withSampleTable(withInesHeader(rom));
}

// Writes a fixture into `dir` and gives its path; a fixture that cannot be written ends the test run.
inline QString writeFixture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    if (!writeFile(path, bytes))
        qFatal("cannot write a fixture");
    return path;
}

// Types `path` into the open dialog's file name field and presses Return, as a user choosing a file does.
inline std::unique_ptr<ModalAnswer> chooseFile(const QString& path)
{
    return ModalAnswer::to<QFileDialog>([path](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

inline std::unique_ptr<ModalAnswer> cancelFileDialog()
{
    return ModalAnswer::to<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
}

// What a message box showed; answered with its OK button.
struct Message
{
    bool shown = false;
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* owner = nullptr;
    bool modal = false;
};

// A button's text as the user reads it, without the mnemonic's '&'.
inline QString buttonText(const QAbstractButton* button)
{
    return button ? button->text().remove(QLatin1Char('&')) : QString();
}

inline Message described(const QMessageBox* box)
{
    Message seen;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    for (const QAbstractButton* button : box->buttons())
        seen.buttons << buttonText(button);
    seen.icon = box->icon();
    seen.owner = box->parentWidget();
    seen.modal = box->isModal();
    return seen;
}

// Every message box while it lives: each text added to `said`, a question answered Yes (as the one before
// replacing a file), a message closed.
inline std::unique_ptr<ModalAnswer> answerEveryBox(QStringList& said)
{
    return ModalAnswer::toEach<QMessageBox>([&said](QMessageBox* box) {
        said << box->text();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->button(QMessageBox::Ok)->click();
    });
}

inline std::unique_ptr<ModalAnswer> answerMessage(Message& seen)
{
    return ModalAnswer::to<QMessageBox>([&seen](QMessageBox* box) {
        seen = described(box);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (!ok) {
            box->reject(); // a question where a message was expected: fail, but do not hang
            QFAIL(qPrintable(QStringLiteral("no OK button in: ") + box->text()));
        }
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

// Loads `path` through the real dialog. Any message the load shows is answered and returned.
inline Message load(Form1& window, const QString& path)
{
    Message seen;
    auto dialog = chooseFile(path);
    auto message = answerMessage(seen);
    window.Load();
    QCoreApplication::processEvents();
    // Offscreen there is no window manager to hand the activation back once the dialog has gone.
    QApplication::setActiveWindow(&window);
    return seen;
}

inline Message save(Form1& window)
{
    Message seen;
    auto message = answerMessage(seen);
    window.Save();
    QApplication::setActiveWindow(&window);
    return seen;
}

} // namespace support

namespace support {

// A shown and active window, as the user sees it after start-up. Offscreen there are no focus events
// without the activation.
inline std::unique_ptr<Form1> shownWindow()
{
    auto window = std::make_unique<Form1>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    // The editor beneath the About panel follows the first frame.
    if (!QTest::qWaitFor([&window] { return window->editor() != nullptr; }))
        return nullptr;
    return window;
}

// A shown, active window with a fixture loaded, so that the editor is uncovered and takes input.
inline std::unique_ptr<Form1> loadedWindow(const QString& romPath)
{
    auto window = shownWindow();
    if (!window || load(*window, romPath).shown || !window->isLoaded())
        return nullptr;
    return window;
}

} // namespace support

namespace support {

// Mouse events through the window, as the system delivers them: the widget under the pointer gets the
// press, and the one that got it keeps getting the moves until the release.
inline QPoint inWindow(Form1& window, QWidget* widget, QPoint point)
{
    return widget->mapTo(&window, point);
}

inline void pressAt(Form1& window, QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(window.windowHandle(), button, {}, inWindow(window, widget, point));
}

inline void releaseAt(Form1& window, QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(window.windowHandle(), button, {}, inWindow(window, widget, point));
}

inline void clickAt(Form1& window, QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    pressAt(window, widget, point, button);
    releaseAt(window, widget, point, button);
}

} // namespace support

namespace support {

// Every control below `root` that a screen reader would meet without a name, as "objectName (role n)".
// Windows, client areas and the roles in `containers` only hold others; `descend` may check a node
// itself and return false to leave its insides (those Qt builds) alone.
inline QStringList namelessControls(QAccessibleInterface* root, const QList<QAccessible::Role>& containers,
                                    const std::function<bool(QAccessibleInterface*)>& descend = {})
{
    QStringList unnamed;
    std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
        if (descend && !descend(node))
            return;
        const QAccessible::Role role = node->role();
        const bool container =
            role == QAccessible::Client || role == QAccessible::Window || containers.contains(role);
        if (!container && node->text(QAccessible::Name).isEmpty())
            unnamed << QStringLiteral("%1 (role %2)")
                           .arg(node->object() ? node->object()->objectName() : QStringLiteral("?"))
                           .arg(int(role));
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i))
                visit(child);
    };
    visit(root);
    return unnamed;
}

} // namespace support
