#pragma once

#include <QRect>

class QWidget;

namespace support {

// A top-level window's frame as the screen shows it. In a real X window it is asked of the X server: the
// window manager's frame around the window, wherever the manager has put it by now, not what Qt last
// heard of it. Elsewhere (the offscreen platform) it is the frame Qt knows.
QRect frameOnScreen(const QWidget& window);

// The window itself (inside the frame) as the X server has it; the widget's geometry without one.
QRect windowOnScreen(const QWidget& window);

// Whether the window is at rest: the window manager has handled all the program asked of it, the program
// asked nothing more once it heard of that, and the window system window is where the X server has it.
// Always so without a window manager (the offscreen platform).
bool settled(const QWidget& window);

} // namespace support
