#include "ColorContrast.h"

#include <algorithm>

namespace corvane {

namespace {

// x to the power 2.4 for x in (0, 1], as x squared times the square of its fifth root, found by Newton's
// method. The readouts ask for this while the editor is made at start-up, and std::pow and std::lround
// there brought a quarter of a megabyte of the maths library's pages in with them.
double toThePower2point4(double x)
{
    double root = 1.0; // from above: every step then falls, and the loop ends where it stops falling
    for (;;) {
        const double r2 = root * root, r4 = r2 * r2;
        const double next = root - (r4 * root - x) / (5.0 * r4);
        if (next >= root)
            break;
        root = next;
    }
    return x * x * root * root;
}

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : toThePower2point4((c + 0.055) / 1.055);
}

QColor mixed(QColor from, QColor to, double t)
{
    // The channels and the mix are never negative, so adding a half and cutting rounds as lround does.
    auto channel = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double ColorContrast::luminance(QColor color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double ColorContrast::ratio(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter goes on top, so the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorContrast::legibleOn(QColor ground, QColor preferred, QColor strongest, double minimum)
{
    // Small steps, so that the colour stays as close to the preferred one as the minimum allows.
    constexpr int Steps = 64;
    // Step 0 tests the preferred colour and step 64 the strongest, so the loop runs out only when
    // the strongest misses the minimum too.
    for (int step = 0; step <= Steps; ++step) {
        const QColor candidate = mixed(preferred.toRgb(), strongest.toRgb(), double(step) / Steps);
        if (ratio(candidate, ground) >= minimum)
            return candidate;
    }
    return strongest;
}

} // namespace corvane
