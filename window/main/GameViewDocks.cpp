#include "GameViewDocks.h"

#include "ColourPanel.h"
#include "GamePreview.h"
#include "NamePanel.h"
#include "PreviewDock.h"
#include "PreviewPicture.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

namespace corvane {

GameViewDocks::GameViewDocks(QMainWindow& window, GamePreview& preview, NamePanel& names,
                             ColourPanel& colours)
    : QObject(&window), m_window(window), m_preview(preview), m_previewDock(new PreviewDock(&window)),
      m_namesDock(new QDockWidget(&window)), m_coloursDock(new QDockWidget(&window))
{
    m_previewDock->setWidget(&m_preview);
    window.addDockWidget(Qt::RightDockWidgetArea, m_previewDock);
    m_previewDock->hide();
    connect(m_previewDock, &PreviewDock::closed, this, &GameViewDocks::closed);
    // Floated or docked again, the window takes the size that holds what it now shows.
    connect(m_previewDock, &QDockWidget::topLevelChanged, this, [this] { keepOnScreen(); });

    // Under the editor, so that the view keeps its zoom; the view's dock takes the window's whole right side.
    window.setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    m_namesDock->setObjectName(QStringLiteral("namesDock"));
    m_namesDock->setWindowTitle(names.title());
    m_namesDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_namesDock->setTitleBarWidget(new QWidget(m_namesDock)); // the panel's own frame has the title
    m_namesDock->setWidget(&names);
    // A name's edits are the window's steps: the keys that undo and redo them from the view work in the
    // name fields too.
    m_namesDock->addActions(m_preview.actions());
    window.addDockWidget(Qt::BottomDockWidgetArea, m_namesDock);
    m_namesDock->hide();

    // The colours share the names' place, as a second tab: beside them, the window no wider.
    m_coloursDock->setObjectName(QStringLiteral("coloursDock"));
    m_coloursDock->setWindowTitle(colours.windowTitle());
    m_coloursDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_coloursDock->setTitleBarWidget(new QWidget(m_coloursDock)); // its tab has the title
    m_coloursDock->setWidget(&colours);
    m_coloursDock->addActions(m_preview.actions());
    window.tabifyDockWidget(m_namesDock, m_coloursDock);
    m_coloursDock->hide();
}

bool GameViewDocks::isShown() const
{
    return !m_previewDock->isHidden();
}

void GameViewDocks::setShown(bool shown)
{
    if (shown == isShown())
        return;
    m_previewDock->setVisible(shown);
    m_namesDock->setVisible(shown);
    m_coloursDock->setVisible(shown);
    if (!shown)
        return;
    m_namesDock->raise();
    if (!m_fitted) {
        m_fitted = true;
        fit();
    }
    keepOnScreen();
}

// The window is as large as what it holds (the editor and the docks); the sizes settle through posted
// layout requests, one level of widgets at a time.
void GameViewDocks::settleLayout()
{
    for (int level = 0; level < 6; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_window.layout()->activate();
}

// At the largest whole zoom, 2x at most, at which the window with the editor and the docks fits the screen
// it is on; a zoom chosen later that is larger scrolls within the rest of the screen.
void GameViewDocks::fit()
{
    const QScreen* screen = m_window.screen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size();
    const QSize frame = m_window.frameGeometry().size() - m_window.geometry().size(); // the window manager's
    int zoom = 2;
    for (; zoom > 1; --zoom) {
        m_preview.setZoom(zoom);
        settleLayout();
        const QSize whole = m_window.size() + frame;
        if (whole.width() <= room.width() && whole.height() <= room.height())
            break;
    }
    m_preview.setZoom(zoom);
    settleLayout();
    const QSize picture = m_preview.picture()->size() + QSize(4, 4);
    m_preview.setPictureRoom(room - (m_window.size() + frame - picture));
}

// Grown to the right or downwards past the screen's edge, the window moves back onto it.
void GameViewDocks::keepOnScreen()
{
    settleLayout();
    const QScreen* screen = m_window.screen();
    if (!screen || !m_window.isVisible())
        return;
    const QRect room = screen->availableGeometry();
    QRect frame = m_window.frameGeometry();
    if (frame.right() > room.right())
        frame.moveRight(room.right());
    if (frame.bottom() > room.bottom())
        frame.moveBottom(room.bottom());
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    if (frame.topLeft() != m_window.frameGeometry().topLeft())
        m_window.move(frame.topLeft());
}

} // namespace corvane
