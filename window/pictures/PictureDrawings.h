#pragma once

#include <QImage>

namespace corvane {

// The builders behind PictureSet, one drawing per source file. Each returns a fresh image; PictureSet
// calls each of them once and keeps the result.
QImage drawCanvasBackground();
QImage loadTitleBanner();
QImage drawSpriteImage(int k);
QImage drawCursorImage();
QImage drawBoxImage();
QImage drawBoxIcon();

enum class LetterGround
{
    DarkBlue,    // opaque, for the canvas
    Transparent, // for the palette tiles
};
QImage drawClassTitle(LetterGround ground);
QImage drawNameField(LetterGround ground);

} // namespace corvane
