#include "AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvane {

AfterFirstFrame::AfterFirstFrame(QWidget* window, std::function<void()> work)
    : QObject(window), m_work(std::move(work))
{
    window->installEventFilter(this);
}

void AfterFirstFrame::run(QWidget* window, std::function<void()> work)
{
    new AfterFirstFrame(window, std::move(work)); // owned by the window
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A window paints itself before its children, and the frame goes to the screen right after the
    // last of them; a zero timer fires once the event loop is back from that.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            m_work();
            deleteLater();
        });
    }
    return false;
}

} // namespace corvane
