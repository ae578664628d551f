#include "DamageWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

// A window that vanished between its report and our request is no error worth stopping for.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The window's pixels as they are now; empty when it cannot be read (not mapped, gone).
std::string pixelsOf(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string pixels(image->data, std::size_t(image->bytes_per_line) * std::size_t(image->height));
    XDestroyImage(image);
    return pixels;
}

} // namespace

struct DamageWatch::Connection
{
    Display* display = nullptr;
    int damageEvent = 0;
};

DamageWatch::DamageWatch() : m_x(std::make_unique<Connection>())
{
    m_x->display = XOpenDisplay(nullptr);
    if (!m_x->display)
        return;
    int damageError = 0;
    if (!XDamageQueryExtension(m_x->display, &m_x->damageEvent, &damageError)) {
        XCloseDisplay(m_x->display);
        m_x->display = nullptr;
        return;
    }
    XSetErrorHandler(ignoreXErrors);
    // New top-level windows are announced on the root window.
    XSelectInput(m_x->display, DefaultRootWindow(m_x->display), SubstructureNotifyMask);
    XSync(m_x->display, False);
}

DamageWatch::~DamageWatch()
{
    if (m_x->display)
        XCloseDisplay(m_x->display);
}

bool DamageWatch::isOpen() const
{
    return m_x->display != nullptr;
}

DamageWatch::Run DamageWatch::run(char* const argv[], int quietMs, int limitMs)
{
    Run result;
    Display* display = m_x->display;
    if (!display)
        return result;
    // Nothing left over from an earlier program.
    XSync(display, True);

    struct Drawing
    {
        Clock::time_point at;
        Window window;
        std::string pixels;
    };
    std::vector<Drawing> drawings;
    std::map<Window, Damage> damages;

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return result;

    bool ended = false;
    Clock::time_point lastDrawing = start;
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                // Damage is watched from the window's creation, so that its first drawing is not missed.
                const Window window = event.xcreatewindow.window;
                damages[window] = XDamageCreate(display, window, XDamageReportNonEmpty);
            } else if (event.type == m_x->damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                const Clock::time_point at = Clock::now();
                // Rearms the report. The pixels read next show at least what was reported, or a later
                // drawing already; a frame can thus seem to stay at most one read early.
                XDamageSubtract(display, damage.damage, None, None);
                drawings.push_back({at, damage.drawable, pixelsOf(display, damage.drawable)});
                lastDrawing = at;
            }
        }
        const Clock::time_point now = Clock::now();
        const auto since = [&](Clock::time_point t) {
            return int(std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count());
        };
        if (!drawings.empty() && since(lastDrawing) >= quietMs)
            break;
        if (since(start) >= limitMs)
            break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        pollfd watched{fd, POLLIN, 0};
        ::poll(&watched, 1, 5);
    }

    // The settled frame of each window the program drew into.
    std::map<Window, std::string> settled;
    std::map<Window, std::size_t> firstDrawing;
    for (std::size_t i = 0; i < drawings.size(); ++i)
        firstDrawing.try_emplace(drawings[i].window, i);
    for (const auto& [window, first] : firstDrawing)
        settled[window] = pixelsOf(display, window);

    for (const auto& [window, damage] : damages)
        XDamageDestroy(display, damage);
    XSync(display, True);
    // A program that ended by itself has been reaped already; it is a failed run.
    rusage usage{};
    if (!ended) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::wait4(pid, &status, 0, &usage);
    }
    if (ended || drawings.empty())
        return result;

    // The frame that stays: from it on, every drawing showed its window as it is at the end, and every
    // window had been drawn.
    std::size_t stable = 0;
    for (const auto& [window, first] : firstDrawing)
        stable = std::max(stable, first);
    for (std::size_t i = 0; i < drawings.size(); ++i)
        if (drawings[i].pixels != settled[drawings[i].window])
            stable = std::max(stable, i + 1);
    if (stable >= drawings.size())
        return result;

    result.ok = true;
    result.firstStableFrameMs =
        std::chrono::duration<double, std::milli>(drawings[stable].at - start).count();
    result.peakKiB = double(usage.ru_maxrss);
    return result;
}

} // namespace corvane
