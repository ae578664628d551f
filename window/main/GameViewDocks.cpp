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
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace corvane {

namespace {

// A top-level widget's frame as the window manager has it. QWidget::frameGeometry() keeps the margins it
// saw at the window's last move or resize, and the window manager may set them later without either.
// While a window is being framed (a view just floated) the margins Qt works out from the windows'
// tree can come out below zero for a moment: no frame is thinner than none.
QMargins frameMarginsOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle)
        return {};
    const QMargins margins = handle->frameMargins();
    return {std::max(margins.left(), 0), std::max(margins.top(), 0), std::max(margins.right(), 0),
            std::max(margins.bottom(), 0)};
}

QSize sizeOf(const QMargins& margins)
{
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// Qt grows a window that has become smaller than its minimum (a line of text shown in a dock, a tab's
// contents grown) to exactly that minimum; a user enlarging a window starts from at least the minimum, so
// never ends on it.
bool grownToItsMinimum(const QWidget& window, const QResizeEvent& event)
{
    const QSize was = event.oldSize();
    const QSize now = event.size();
    const QSize least = window.minimumSize();
    if (!was.isValid())
        return false;
    return (now.width() > was.width() && now.width() == least.width()) ||
           (now.height() > was.height() && now.height() == least.height());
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
    connect(&m_preview, &GamePreview::zoomChanged, this, [this] {
        if (!m_fitting)
            m_zoomFitted = false;
        keepOnScreen();
    });
    // The window manager's frame may come only after the view was first shown.
    window.installEventFilter(this);
    m_previewDock->installEventFilter(this);
    watchWindows();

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
    watchWindows();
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
    const QMargins margins = frameMarginsOf(m_window);
    const QSize frame = sizeOf(margins);
    m_fittedUnframed = margins.isNull();
    m_fitting = true;
    int zoom = 2;
    for (; zoom > 1; --zoom) {
        m_preview.setZoom(zoom);
        settleLayout();
        const QSize whole = m_window.size() + frame;
        if (whole.width() <= room.width() && whole.height() <= room.height())
            break;
    }
    m_preview.setZoom(zoom);
    m_fitting = false;
    m_zoomFitted = true;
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
    m_frameMargins = frameMarginsOf(window);
    const QSize rest = window.size() + sizeOf(m_frameMargins) - m_preview.pictureArea()->size();
    m_preview.setPictureRoom(screen->availableGeometry().size() - rest);
}

// Grown to the right or downwards past the screen's edge, the window moves back onto it, and so does the
// view when it is floated.
void GameViewDocks::keepOnScreen()
{
    watchWindows();
    if (m_fitted && isShown())
        fitPictureRoom();
    settleLayout();
    keepOnItsScreen(m_window);
    if (m_previewDock->isFloating())
        keepOnItsScreen(*m_previewDock);
}

bool GameViewDocks::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WinIdChange:
        watchWindows();
        checkFrameLater();
        break;
    case QEvent::Resize:
        if (watched == &holder() && grownToItsMinimum(holder(), *static_cast<QResizeEvent*>(event)))
            keepOnScreenLater();
        checkFrameLater();
        break;
    case QEvent::Move:
    case QEvent::Expose:
        checkFrameLater();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void GameViewDocks::watchWindows()
{
    for (QWidget* window : {static_cast<QWidget*>(&m_window), static_cast<QWidget*>(m_previewDock)})
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(this); // once: a filter installed again replaces itself
}

// After the event that brought it has been handled, so that the widgets' geometry is up to date.
void GameViewDocks::checkFrameLater()
{
    if (m_frameCheckQueued || !m_fitted || !isShown())
        return;
    m_frameCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_frameCheckQueued = false;
        checkFrame();
    });
}

// The window manager has framed the window (or framed it anew) since the view was fitted: fitted again
// with the frame as it is, and the first zoom chosen again if it was chosen without the frame and no one
// has chosen another since. A window merely moved keeps its place, wherever the user put it.
void GameViewDocks::checkFrame()
{
    if (!m_fitted || !isShown() || frameMarginsOf(holder()) == m_frameMargins)
        return;
    if (m_fittedUnframed && m_zoomFitted && !m_previewDock->isFloating())
        fit();
    keepOnScreen();
}

// After the resize has been handled, so that the widgets' geometry is up to date.
void GameViewDocks::keepOnScreenLater()
{
    if (m_growthCheckQueued)
        return;
    m_growthCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_growthCheckQueued = false;
        if (m_fitted && isShown())
            keepOnScreen();
    });
}

// The window's place is the one its window system window has: after a reply from the window manager came
// late, Qt can leave the widget's own geometry where it last asked for it.
void GameViewDocks::keepOnItsScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    QWindow* handle = window.windowHandle();
    if (!screen || !handle || !window.isVisible())
        return;
    const QRect room = screen->availableGeometry();
    const QMargins margins = frameMarginsOf(window);
    // A window larger than the screen cannot be wholly on it: its picture scrolls instead.
    const QSize most = room.size() - sizeOf(margins);
    if (window.width() > most.width() || window.height() > most.height())
        window.resize(window.size().boundedTo(most));
    const QRect was = handle->geometry().marginsAdded(margins);
    const QRect frame = placedWithin(was, room);
    if (frame.topLeft() != was.topLeft())
        handle->setPosition(handle->position() + (frame.topLeft() - was.topLeft()));
}

} // namespace corvane
