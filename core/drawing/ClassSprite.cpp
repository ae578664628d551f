#include "ClassSprite.h"

namespace corvane {

ClassSprite ClassSprite::draw(const RomGraphics& graphics, int cls, int palette)
{
    ClassSprite sprite;
    const std::uint8_t* pose = graphics.classPoses.data() + cls * RomGraphics::PoseBytes;
    // Tile k of the pose stands at column k % 2, row k / 2, as the game places them.
    for (int k = 0; k < 6; ++k)
        for (int y = 0; y < 8; ++y) {
            const std::uint8_t low = pose[k * 16 + y], high = pose[k * 16 + 8 + y];
            for (int x = 0; x < 8; ++x) {
                const int value = ((low >> (7 - x)) & 1) | (((high >> (7 - x)) & 1) << 1);
                sprite.inked = sprite.inked || value != 0;
                const std::size_t entry = value == 0 ? 0 : std::size_t(0x10 + 4 * (palette & 3) + value);
                sprite.pixels[std::size_t((8 * (k / 2) + y) * Width + 8 * (k % 2) + x)] =
                    graphics.palette[entry];
            }
        }
    return sprite;
}

} // namespace corvane
