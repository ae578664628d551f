#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <optional>

#ifdef CORVANE_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#endif

namespace support {

namespace {

struct OnTheServer
{
    QRect window;
    QRect frame;
};

#ifdef CORVANE_TEST_X11
std::optional<OnTheServer> askTheServer(const QWidget& widget)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display() || !widget.windowHandle())
        return std::nullopt;
    Display* display = x11->display();
    const ::Window root = DefaultRootWindow(display);
    const auto client = static_cast<::Window>(widget.winId());
    OnTheServer seen;
    XWindowAttributes attributes;
    ::Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, client, &attributes) ||
        !XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child))
        return std::nullopt;
    seen.window = QRect(x, y, attributes.width, attributes.height);
    // The outermost window under the root that holds the client: the manager's frame, or the client itself
    // when no manager has framed it.
    ::Window outer = client;
    for (;;) {
        ::Window rootSeen = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, outer, &rootSeen, &parent, &children, &count))
            return std::nullopt;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        outer = parent;
    }
    if (!XGetWindowAttributes(display, outer, &attributes))
        return std::nullopt;
    const int border = attributes.border_width;
    seen.frame = QRect(attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border);
    return seen;
}

// Waits until the window manager has handled every request the program has sent so far: the manager
// handles what reaches it in order, and answers a request for the frame's extents of a window of our
// own by setting a property on it.
bool waitForTheWindowManager()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return false;
    XSync(x11->display(), False); // the program's requests on their way
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const ::Window root = DefaultRootWindow(display);
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    bool answered = false;
    const QDeadlineTimer deadline(5000);
    while (!answered && !deadline.hasExpired()) {
        while (!answered && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            answered = event.type == PropertyNotify && event.xproperty.atom == extents;
        }
        if (!answered) {
            pollfd socket{ConnectionNumber(display), POLLIN, 0};
            poll(&socket, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        }
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return answered;
}
#else
std::optional<OnTheServer> askTheServer(const QWidget&)
{
    return std::nullopt;
}

bool waitForTheWindowManager()
{
    return false;
}
#endif

} // namespace

QRect frameOnScreen(const QWidget& window)
{
    if (const auto seen = askTheServer(window))
        return seen->frame;
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameGeometry() : window.frameGeometry();
}

QRect windowOnScreen(const QWidget& window)
{
    const auto seen = askTheServer(window);
    return seen ? seen->window : window.geometry();
}

bool settled(const QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return true; // no X server, no window manager to wait for
    if (!waitForTheWindowManager())
        return false;
    const QRect before = windowOnScreen(window);
    // What the manager's answers make the program do next, and that too handled.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    if (!waitForTheWindowManager())
        return false;
    const QWindow* handle = window.windowHandle();
    return windowOnScreen(window) == before && (!handle || handle->geometry() == before);
}

} // namespace support
