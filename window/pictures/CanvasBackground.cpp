#include "PictureDrawings.h"

#include "NesScreen.h"

namespace corvane {

// The game's screen behind the objects, but for its last line, as the canvas shows it: plain black. The
// white entry is there only to make the palette two entries long and is never used.
QImage drawCanvasBackground()
{
    QImage image(NesScreen::Width, NesScreen::Height - 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0x00, 0x00, 0x00), qRgb(0xFF, 0xFF, 0xFF)});
    image.fill(0);
    return image;
}

} // namespace corvane
