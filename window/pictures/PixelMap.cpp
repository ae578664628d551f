/*
 * Converts a text map into an 8-bit indexed image, one legend lookup per pixel.
 */
#include "PixelMap.h"

namespace corvane {

QImage PixelMap::toImage(const QList<QRgb>& colours) const
{
    Q_ASSERT(colours.size() == qsizetype(m_legend.size()));
    QImage image(width(), height(), QImage::Format_Indexed8);
    image.setColorTable(colours);
    for (int y = 0; y < height(); ++y) {
        // Fetched for each row, since QImage pads its lines to four-byte boundaries.
        uchar* line = image.scanLine(y);
        const std::string_view row = m_rows[std::size_t(y)];
        for (int x = 0; x < width(); ++x)
            line[x] = uchar(m_legend.find(row[std::size_t(x)]));
    }
    return image;
}

} // namespace corvane
