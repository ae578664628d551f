// corvane_banner_pixels BANNER.jpg OUTPUT.cpp
//
// Decodes the title banner while building and writes its pixels as a C++ array (QImage::Format_RGB32,
// row after row), so that the program shows them without loading a JPEG decoder or decoding anything
// at start-up. The JPEG stays the master (tools/make-banner.sh makes it); the build runs this tool on
// it. Fails when the picture is not the size TitleBannerPixels.h declares.
#include "TitleBannerPixels.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: corvane_banner_pixels BANNER.jpg OUTPUT.cpp\n");
        return 2;
    }
    // Decoded exactly as QImage(path, "JPG") at run time would decode it.
    const QImage banner(args[0], "JPG");
    if (banner.isNull()) {
        std::fprintf(stderr, "corvane_banner_pixels: cannot decode %s (is Qt's JPEG image plugin there?)\n",
                     qPrintable(args[0]));
        return 1;
    }
    if (banner.format() != QImage::Format_RGB32 || banner.colorSpace().isValid()) {
        std::fprintf(stderr, "corvane_banner_pixels: %s is not a plain RGB picture\n", qPrintable(args[0]));
        return 1;
    }
    if (banner.width() != corvane::TitleBannerWidth || banner.height() != corvane::TitleBannerHeight) {
        std::fprintf(stderr, "corvane_banner_pixels: %s is %d x %d, not %d x %d\n", qPrintable(args[0]),
                     banner.width(), banner.height(), corvane::TitleBannerWidth, corvane::TitleBannerHeight);
        return 1;
    }

    QByteArray source =
        "// Made while building by corvane_banner_pixels from TitleBanner.jpg; do not edit.\n"
        "#include \"TitleBannerPixels.h\"\n\n"
        "namespace corvane {\n\n"
        "alignas(16) const std::uint32_t TitleBannerPixels[TitleBannerWidth * TitleBannerHeight] = {\n";
    for (int y = 0; y < banner.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(banner.constScanLine(y));
        for (int x = 0; x < banner.width(); ++x) {
            source += QByteArray::number(line[x], 16).prepend("0x");
            source += (x % 8 == 7 || x + 1 == banner.width()) ? ",\n" : ", ";
        }
    }
    source += "};\n\n} // namespace corvane\n";

    QFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(source) != source.size() ||
        !out.flush()) {
        std::fprintf(stderr, "corvane_banner_pixels: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
