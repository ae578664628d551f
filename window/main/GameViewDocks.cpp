#include "GameViewDocks.h"

#include "ColourPanel.h"
#include "GamePreview.h"
#include "NamePanel.h"
#include "PreviewDock.h"
#include "ScreenRoom.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>

namespace corvane {

namespace {

// What the window manager's frame adds to a window. While it reparents the window, Qt can report a frame
// geometry left from before the window grew, smaller than the window itself: that is no frame yet, not
// room the window may take.
QSize frameOf(const QWidget& window)
{
    return (window.frameGeometry().size() - window.geometry().size()).expandedTo(QSize(0, 0));
}

} // namespace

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
    // A larger zoom grows the window (or the floated view) at its right and bottom edges.
    connect(&m_preview, &GamePreview::zoomChanged, this, [this] { keepOnScreen(); });
    // The window manager's frame may come only after the view was first shown.
    window.installEventFilter(this);
    m_previewDock->installEventFilter(this);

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
    const QSize frame = frameOf(m_window);
    int zoom = 2;
    for (; zoom > 1; --zoom) {
        m_preview.setZoom(zoom);
        settleLayout();
        const QSize whole = m_window.size() + frame;
        if (whole.width() <= room.width() && whole.height() <= room.height())
            break;
    }
    m_preview.setZoom(zoom);
    fitPictureRoom();
}

QWidget& GameViewDocks::holder() const
{
    if (m_previewDock->isFloating())
        return *m_previewDock;
    return m_window;
}

// The picture may take what the screen has left beside the rest of the window that holds it, frame
// included; the scroll area takes every pixel the window grows by, so the rest is the window without it.
void GameViewDocks::fitPictureRoom()
{
    QWidget& window = holder();
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    settleLayout();
    m_frameMargins = frameOf(window);
    const QSize rest = window.size() + m_frameMargins - m_preview.pictureArea()->size();
    m_preview.setPictureRoom(screen->availableGeometry().size() - rest);
}

// Grown to the right or downwards past the screen's edge, the window moves back onto it, and so does the
// view when it is floated.
void GameViewDocks::keepOnScreen()
{
    if (m_fitted && isShown())
        fitPictureRoom();
    settleLayout();
    keepOnItsScreen(m_window);
    if (m_previewDock->isFloating())
        keepOnItsScreen(*m_previewDock);
}

bool GameViewDocks::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_fitted && isShown() &&
        watched == &holder()) {
        const QWidget& window = holder();
        if (frameOf(window) != m_frameMargins)
            keepOnScreen();
    }
    return QObject::eventFilter(watched, event);
}

void GameViewDocks::keepOnItsScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen || !window.isVisible())
        return;
    const QRect frame = placedWithin(window.frameGeometry(), screen->availableGeometry());
    if (frame.topLeft() != window.frameGeometry().topLeft())
        window.move(frame.topLeft());
}

} // namespace corvane
