/*
 * A dock kept to the left and right sides that reports a close once it is accepted.
 */
#include "PreviewDock.h"

#include <QCloseEvent>

namespace corvane {

PreviewDock::PreviewDock(QWidget* parent) : QDockWidget(QStringLiteral("Game Preview"), parent)
{
    setObjectName(QStringLiteral("previewDock"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
}

void PreviewDock::closeEvent(QCloseEvent* event)
{
    // The base class decides first: a close it ignores emits nothing.
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace corvane
