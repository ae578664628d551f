#include "FileDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace corvane {

FileDrop::FileDrop(QWidget& window, std::function<void(const QByteArray&)> open,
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

// What is wrong with a drop, or nothing when it is one file on this computer. "file://localhost/..." and
// an address naming this machine are on this computer too. An escaped "/" or NUL byte stands for no file
// name: decoded, it would open another file ("a.nes%00.txt" would open "a.nes").
QString FileDrop::refusalOf(const QList<QUrl>& urls)
{
    if (urls.size() > 1)
        return QStringLiteral("Drop one file at a time.");
    if (urls.isEmpty())
        return QStringLiteral("Only a file can be dropped here.");
    const QUrl& url = urls.constFirst();
    const QString host = url.host();
    if (url.scheme() != QStringLiteral("file") ||
        !(host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
          host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0))
        return QStringLiteral("Only a file on this computer can be opened.");
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.contains(QStringLiteral("%00")) || path.contains(QStringLiteral("%2F"), Qt::CaseInsensitive))
        return QStringLiteral("\"%1\" names no file: no file name holds a NUL byte (%00) or a \"/\" (%2F).")
            .arg(url.toString(QUrl::FullyEncoded));
    return QString();
}

// The drop is answered first and the file opened from the event loop: the source waits for the answer,
// and the message boxes of a refusal or a failed load would hold it up.
void FileDrop::dropped(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    const QString refusal = refusalOf(urls);
    if (refusal.isEmpty()) {
        // The path's bytes as the address spells them, not as text: a name that is not UTF-8 stays exact.
        const QByteArray name =
            QByteArray::fromPercentEncoding(urls.constFirst().path(QUrl::FullyEncoded).toLatin1());
        QTimer::singleShot(0, this, [this, name] {
            if (QApplication::activeModalWidget() == nullptr)
                m_open(name);
        });
        return;
    }
    QTimer::singleShot(0, this, [this, refusal] { refuse(refusal); });
}

void FileDrop::refuse(const QString& text)
{
    if (QApplication::activeModalWidget() != nullptr)
        return;
    m_tell(text);
}

} // namespace corvane
