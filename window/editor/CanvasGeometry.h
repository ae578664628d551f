#pragma once

#include "NesScreen.h"
#include "ScreenObject.h"

#include <array>

namespace corvane {

// The canvas lays 256 x 239 canvas pixels (one per pixel of the game's screen) over a drawing area of
// 254 x 237 screen pixels inside a 1-pixel border. These are the conversions between the two; they stay
// in canvas pixels whatever the device pixel ratio is, because Qt's logical pixels are the screen pixels.
struct CanvasGeometry
{
    // The game's pixels the canvas covers: the screen but for its last line.
    static constexpr int UnitsAcross = NesScreen::Width;
    static constexpr int UnitsDown = NesScreen::Height - 1;
    static constexpr int OuterWidth = UnitsAcross;
    static constexpr int OuterHeight = UnitsDown;
    static constexpr int Border = 1;
    static constexpr int AreaWidth = OuterWidth - 2 * Border;
    static constexpr int AreaHeight = OuterHeight - 2 * Border;

    // The overscan bars: as high in screen pixels as the lines they cover, at the top and touching the
    // bottom of the drawing area.
    static constexpr int BarHeight = NesScreen::OverscanLines;
    static constexpr int BottomBarTop = AreaHeight - BarHeight; // 231

    // A point of the drawing area (screen pixels from its top-left corner) in canvas pixels.
    static float canvasX(double areaX) { return static_cast<float>(areaX * UnitsAcross / AreaWidth); }
    static float canvasY(double areaY) { return static_cast<float>(areaY * UnitsDown / AreaHeight); }

    // Where an object at canvas position (x, y) is drawn, in whole screen pixels of the drawing area,
    // rounded as everything else in the editor is (halves to even).
    static int areaColumn(float x);
    static int areaRow(float y);

    // Paint order, lowest first: boxes, sprites, cursors, class titles, name fields. Reversed, it is
    // the stacking order from the top.
    static constexpr std::array<int, ScreenObject::Count> PaintOrder = {8, 9, 10, 11, 3,  1,  2,  0,  6,  7,
                                                                        4, 5, 12, 13, 14, 15, 16, 17, 18, 19};
};

} // namespace corvane
