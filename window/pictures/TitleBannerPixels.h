#pragma once

#include <cstdint>

namespace corvane {

// The title banner as Qt decodes TitleBanner.jpg, decoded while building (tools/banner-pixels.cpp):
// QImage::Format_RGB32 pixels (0xffRRGGBB), row after row. Compiled in, so that showing it at start-up
// costs neither the JPEG decoder nor a copy.
inline constexpr int TitleBannerWidth = 421;
inline constexpr int TitleBannerHeight = 148;
extern const std::uint32_t TitleBannerPixels[TitleBannerWidth * TitleBannerHeight];

} // namespace corvane
