#include "PictureDrawings.h"
#include "TitleBannerPixels.h"

namespace corvane {

// The pixels decoded from TitleBanner.jpg while building, used where they lie: the image is read-only
// and shares them, so nothing is decoded or copied at start-up.
QImage loadTitleBanner()
{
    return QImage(reinterpret_cast<const uchar*>(corvane::TitleBannerPixels), corvane::TitleBannerWidth,
                  corvane::TitleBannerHeight, corvane::TitleBannerWidth * int(sizeof(std::uint32_t)),
                  QImage::Format_RGB32);
}

} // namespace corvane
