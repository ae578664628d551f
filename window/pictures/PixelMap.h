#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <span>
#include <string_view>

namespace corvane {

// A picture written as text: one character per pixel, and the character's place in the legend is the
// pixel's palette entry. So "pwr." makes 'p' entry 0, 'w' entry 1, 'r' entry 2 and '.' entry 3.
// The maps are checked while compiling (see isValid), so a typo in a drawing stops the build.
class PixelMap
{
public:
    // The colour of a transparent entry: white, so that a viewer that ignores alpha still sees the
    // ground the picture was drawn for, and fully clear, so that everything else does.
    static constexpr QRgb Transparent = qRgba(255, 255, 255, 0);

    constexpr PixelMap(std::span<const std::string_view> rows, std::string_view legend)
        : m_rows(rows), m_legend(legend)
    {
    }

    constexpr int width() const { return m_rows.empty() ? 0 : int(m_rows.front().size()); }
    constexpr int height() const { return int(m_rows.size()); }

    // True when the map is width x height, every character is in the legend and the legend has no
    // character twice.
    constexpr bool isValid(int width, int height) const
    {
        if (this->height() != height || width <= 0)
            return false;
        for (std::size_t i = 0; i < m_legend.size(); ++i)
            if (m_legend.find(m_legend[i]) != i)
                return false;
        for (std::string_view row : m_rows) {
            if (int(row.size()) != width)
                return false;
            for (char c : row)
                if (m_legend.find(c) == std::string_view::npos)
                    return false;
        }
        return true;
    }

    // An indexed picture with one colour per legend character, in legend order.
    QImage toImage(const QList<QRgb>& colours) const;

private:
    std::span<const std::string_view> m_rows;
    std::string_view m_legend;
};

} // namespace corvane
