#pragma once

// Driving a modal file dialog from a test: the dialog's exec() blocks, so the test's part runs from the
// event loop once the dialog is up.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace support {

// Calls act once with the file dialog as soon as it is up and modal. A dialog that is still open after a
// while is cancelled, so that a failing test ends instead of hanging.
template <typename Act> void whenFileDialogOpens(Act act)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act]() mutable {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(20000, dialog, [dialog] { dialog->reject(); });
        act(dialog);
    });
    poll->start();
}

} // namespace support
