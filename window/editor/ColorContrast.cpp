/*
 * Makes each sRGB channel linear, weighs the three into a luminance and compares two luminances as
 * a ratio. The search for a legible colour blends towards the strongest one in 64ths until the
 * ratio is met.
 */
#include "ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor mixed(QColor from, QColor to, double t)
{
    auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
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
