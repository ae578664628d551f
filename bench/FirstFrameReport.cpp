#include "FirstFrameReport.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace corvane {

FirstFrameReport::FirstFrameReport(QWidget* window) : QObject(window)
{
    window->installEventFilter(this);
}

bool FirstFrameReport::eventFilter(QObject*, QEvent* event)
{
    // The window's own paint comes first in a frame; the frame is complete once the event loop is back
    // from flushing it.
    if (!m_reported && event->type() == QEvent::Paint) {
        m_reported = true;
        QTimer::singleShot(0, [] {
            const char byte = 1;
            if (::write(3, &byte, 1) != 1)
                std::_Exit(3);
            QTimer::singleShot(100, [] { std::_Exit(0); });
        });
    }
    return false;
}

} // namespace corvane
