#pragma once

#include "PreviewFrame.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// The game's own frame against the drawn view of the same table, pixel by pixel outside the colours the
// drawn view hatches as unknown: which objects the drawn view shows where the game shows something else.
class FrameComparison
{
public:
    // `game`: one colour index a pixel, PreviewFrame::Width x PreviewFrame::Height of them.
    static FrameComparison of(std::span<const std::uint8_t> game, const PreviewFrame& drawn);

    bool agrees() const { return m_differing == 0; }
    int differingPixels() const { return m_differing; }
    // The objects (0..19, in that order) a differing pixel belongs to in the drawn view.
    const std::vector<int>& differingObjects() const { return m_objects; }
    // Whether some differing pixel shows no object in the drawn view.
    bool backgroundDiffers() const { return m_background; }
    bool pixelAgrees(int x, int y) const { return !m_differs[std::size_t(y * PreviewFrame::Width + x)]; }
    // Whether the object is drawn by the game as the drawn view draws it.
    bool objectAgrees(int object) const;
    // Of a differing object: whether the game draws something else than the backdrop at most of its
    // differing pixels (other colours or tiles), rather than drawing it elsewhere or not at all.
    bool drawnOtherwise(int object) const;
    // What the view says: "The game draws character 4's box elsewhere: its code differs from what the
    // drawn view follows." (or "otherwise", for one drawn in other colours), or that the two agree.
    std::string sentence() const;

private:
    int m_differing = 0;
    std::vector<int> m_objects;
    std::vector<int> m_redrawn;
    bool m_background = false;
    std::array<bool, PreviewFrame::Width * PreviewFrame::Height> m_differs{};
};

} // namespace corvane
