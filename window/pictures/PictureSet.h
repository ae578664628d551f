#pragma once

#include <QImage>

namespace corvane {

// Every picture the editor window shows. Each is built the first time it is asked for and then kept,
// unchanged, until the program ends; callers get a reference to that one copy.
//
// All but TitleBanner are QImage::Format_Indexed8 with a palette of two or four entries. At most one
// entry is transparent, and that entry is qRgba(255, 255, 255, 0); an opaque entry may be plain white
// too, so transparency must be taken from the alpha of the entry, never from the colour.
class PictureSet
{
public:
    static const QImage& CanvasBackground(); // 256 x 239, all black
    static const QImage& TitleBanner();      // 421 x 148, full colour, from TitleBanner.jpg
    static const QImage& SpriteImage(int k); // k = 0..3; sprite 3 is one row shorter
    static const QImage& CursorImage();
    static const QImage& BoxImage();
    static const QImage& BoxIcon();
    static const QImage& ClassTitleImage();
    static const QImage& ClassTitleTile();
    static const QImage& NameFieldImage();
    static const QImage& NameFieldTile();

    // The picture of screen object 0..19 on the canvas and on its palette tile. Any other index gives
    // a null image.
    static const QImage& canvasPicture(int objectIndex);
    static const QImage& palettePicture(int objectIndex);

private:
    static const QImage& objectPicture(int objectIndex, bool onPalette);
};

} // namespace corvane
