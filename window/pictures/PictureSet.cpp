/*
 * Hands out the editor's pictures and chooses the one that belongs to a screen object. Each
 * accessor keeps its image in a function-local static, which C++ initialises once, on the first
 * call, even when threads race for it. Both lookups by object index go through objectPicture and
 * end in those same accessors, so tiles and canvas share one copy wherever their pictures are the
 * same.
 */
#include "PictureSet.h"

#include "PictureDrawings.h"
#include "ScreenObject.h"

#include <array>

namespace corvane {

namespace {

const QImage& noPicture()
{
    // Static because callers receive a reference, which must outlive the call.
    static const QImage none;
    return none;
}

} // namespace

const QImage& PictureSet::CanvasBackground()
{
    static const QImage picture = drawCanvasBackground();
    return picture;
}

const QImage& PictureSet::TitleBanner()
{
    static const QImage picture = loadTitleBanner();
    return picture;
}

const QImage& PictureSet::SpriteImage(int k)
{
    // The first call builds all four sprites, whatever k is.
    static const std::array<QImage, CharacterSelectTable::RecordCount> pictures = {
        drawSpriteImage(0), drawSpriteImage(1), drawSpriteImage(2), drawSpriteImage(3)};
    // Tested while k is still signed; converted to size_t, -1 would become a huge index.
    if (k < 0 || k >= int(pictures.size()))
        return noPicture();
    return pictures[std::size_t(k)];
}

const QImage& PictureSet::CursorImage()
{
    static const QImage picture = drawCursorImage();
    return picture;
}

const QImage& PictureSet::BoxImage()
{
    static const QImage picture = drawBoxImage();
    return picture;
}

const QImage& PictureSet::BoxIcon()
{
    static const QImage picture = drawBoxIcon();
    return picture;
}

const QImage& PictureSet::ClassTitleImage()
{
    static const QImage picture = drawClassTitle(LetterGround::DarkBlue);
    return picture;
}

const QImage& PictureSet::ClassTitleTile()
{
    static const QImage picture = drawClassTitle(LetterGround::Transparent);
    return picture;
}

const QImage& PictureSet::NameFieldImage()
{
    static const QImage picture = drawNameField(LetterGround::DarkBlue);
    return picture;
}

const QImage& PictureSet::NameFieldTile()
{
    static const QImage picture = drawNameField(LetterGround::Transparent);
    return picture;
}

// Sprites and cursors look the same in both places; boxes, class titles and name fields have a smaller
// or see-through version for the tiles.
const QImage& PictureSet::canvasPicture(int objectIndex)
{
    return objectPicture(objectIndex, false);
}

const QImage& PictureSet::palettePicture(int objectIndex)
{
    return objectPicture(objectIndex, true);
}

const QImage& PictureSet::objectPicture(int objectIndex, bool onPalette)
{
    if (objectIndex < 0 || objectIndex >= ScreenObject::Count)
        return noPicture();
    switch (ScreenObject(objectIndex).group()) {
    case ObjectGroup::Sprite:
        // The object index serves directly as the sprite number, so an index above 3 here would
        // give the null image.
        return SpriteImage(objectIndex);
    case ObjectGroup::Cursor:
        return CursorImage();
    case ObjectGroup::Box:
        return onPalette ? BoxIcon() : BoxImage();
    case ObjectGroup::ClassTitle:
        return onPalette ? ClassTitleTile() : ClassTitleImage();
    case ObjectGroup::NameField:
        return onPalette ? NameFieldTile() : NameFieldImage();
    }
    // Reached only when group() returns a value that has no case above.
    return noPicture();
}

} // namespace corvane
