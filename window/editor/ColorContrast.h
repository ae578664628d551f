#pragma once

#include <QColor>

namespace corvane {

// Contrast between a text colour and its ground as the Web Content Accessibility Guidelines measure it:
// from 1 (the same) to 21 (black on white); ordinary text wants at least 4.5.
class ColorContrast
{
public:
    static constexpr double LegibleText = 4.5;

    // Relative luminance of an sRGB colour, 0 for black to 1 for white.
    static double luminance(QColor color);
    static double ratio(QColor a, QColor b);

    // `preferred` if it reaches `minimum` on `ground`, otherwise the first colour on the way from it to
    // `strongest` that does (or `strongest` itself when nothing on the way reaches it).
    static QColor legibleOn(QColor ground, QColor preferred, QColor strongest, double minimum = LegibleText);
};

} // namespace corvane
