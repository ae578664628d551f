#include "PictureSet.h"

#include "PictureDrawings.h"

#include <array>

namespace {

const QImage& noPicture()
{
    static const QImage none;
    return none;
}

enum class Group
{
    Sprite,
    Cursor,
    Box,
    ClassTitle,
    NameField,
};

// Four objects per group, in index order: the same numbering as the ROM table.
bool groupOf(int objectIndex, Group& group)
{
    if (objectIndex < 0 || objectIndex >= 20)
        return false;
    group = Group(objectIndex / 4);
    return true;
}

} // namespace

const QImage& PictureSet::CanvasBackground()
{
    static const QImage picture = drawCanvasBackground();
    return picture;
}

const QImage& PictureSet::TitleBanner()
{
    static const QImage picture = decodeTitleBanner();
    return picture;
}

const QImage& PictureSet::SpriteImage(int k)
{
    static const std::array<QImage, 4> pictures = {drawSpriteImage(0), drawSpriteImage(1), drawSpriteImage(2),
                                                   drawSpriteImage(3)};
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

const QImage& PictureSet::canvasPicture(int objectIndex)
{
    Group group;
    if (!groupOf(objectIndex, group))
        return noPicture();
    switch (group) {
    case Group::Sprite:
        return SpriteImage(objectIndex);
    case Group::Cursor:
        return CursorImage();
    case Group::Box:
        return BoxImage();
    case Group::ClassTitle:
        return ClassTitleImage();
    case Group::NameField:
        return NameFieldImage();
    }
    return noPicture();
}

// Sprites and cursors look the same in both places; the rest have a smaller or see-through version
// for the tiles.
const QImage& PictureSet::palettePicture(int objectIndex)
{
    Group group;
    if (!groupOf(objectIndex, group))
        return noPicture();
    switch (group) {
    case Group::Sprite:
        return SpriteImage(objectIndex);
    case Group::Cursor:
        return CursorImage();
    case Group::Box:
        return BoxIcon();
    case Group::ClassTitle:
        return ClassTitleTile();
    case Group::NameField:
        return NameFieldTile();
    }
    return noPicture();
}
