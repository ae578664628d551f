#include "FileDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace corvane {

FileDrop::FileDrop(QWidget& window, std::function<void(const QString&)> open,
                   std::function<void(const QString&)> tell)
    : QObject(&window), m_window(window), m_open(std::move(open)), m_tell(std::move(tell))
{
    // The QWindow is made when the widget is first shown, and made anew if the widget is re-created.
    m_window.installEventFilter(this);
    watchWindowHandle();
}

void FileDrop::watchWindowHandle()
{
    QWindow* handle = m_window.windowHandle();
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            watchWindowHandle();
        return false;
    }
    if (watched != m_handle)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!take(*drag))
            drag->ignore();
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (take(*drop))
            dropped(*drop->mimeData());
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

// Every drag is taken, so that what cannot be opened can be refused with a message after the drop; only
// as a copy or a link, though, so that no source deletes what was dragged, as it may after a move.
bool FileDrop::take(QDropEvent& event) const
{
    if (QApplication::activeModalWidget() != nullptr || event.mimeData() == nullptr)
        return false;
    const Qt::DropActions offered = event.possibleActions();
    if (offered & Qt::CopyAction)
        event.setDropAction(Qt::CopyAction);
    else if (offered & Qt::LinkAction)
        event.setDropAction(Qt::LinkAction);
    else
        return false;
    event.accept();
    return true;
}

// The drop is answered first and the file opened from the event loop: the source waits for the answer,
// and the message boxes of a refusal or a failed load would hold it up.
void FileDrop::dropped(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() == 1 && urls.constFirst().isLocalFile()) {
        const QString path = urls.constFirst().toLocalFile();
        QTimer::singleShot(0, this, [this, path] {
            if (QApplication::activeModalWidget() == nullptr)
                m_open(path);
        });
        return;
    }
    QString text;
    if (urls.size() > 1)
        text = QStringLiteral("Drop one file at a time.");
    else if (urls.size() == 1)
        text = QStringLiteral("Only a file on this computer can be opened.");
    else
        text = QStringLiteral("Only a file can be dropped here.");
    QTimer::singleShot(0, this, [this, text] { refuse(text); });
}

void FileDrop::refuse(const QString& text)
{
    if (QApplication::activeModalWidget() != nullptr)
        return;
    m_tell(text);
}

} // namespace corvane
