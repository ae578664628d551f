/*
 * Compares the game's frame with the drawn view and words the result. The first pass in of finds
 * the backdrop colour; the second marks each differing pixel and charges it to its owner in the
 * drawn view. Those tallies give m_objects and its subset m_redrawn, from which sentence builds
 * text grouped by character.
 */
#include "FrameComparison.h"

#include "CharacterSelectTable.h"
#include "ScreenObject.h"

#include <algorithm>

namespace corvane {

namespace {

// Three items give "a, b and c", two give "a and b", and none gives an empty text.
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

std::string groupName(ObjectGroup group)
{
    // Indexed by the enum's value, so the names must stand in the order of ObjectGroup.
    static constexpr const char* names[] = {"sprite", "cursor", "box", "class title", "name field"};
    return names[static_cast<int>(group)];
}

} // namespace

FrameComparison FrameComparison::of(std::span<const std::uint8_t> game, const PreviewFrame& drawn)
{
    FrameComparison result;
    // The shorter frame bounds both passes; pixels beyond it keep m_differs false and so count as
    // agreeing.
    const std::size_t count = std::min(game.size(), drawn.pixels.size());
    // A sprite's pixel goes to the sprite's owner, even where the background has an object too.
    const auto ownerAt = [&](std::size_t i) {
        const std::uint8_t sprite = drawn.spriteAt[i];
        return sprite != PreviewFrame::NoSprite
                   ? int(drawn.spriteOwner[sprite])
                   : drawn.backgroundOwner(int(i % PreviewFrame::Width), int(i / PreviewFrame::Width));
    };
    // The backdrop: the colour the drawn view shows most where it draws no object. Where the game shows
    // it over an object's pixels, it draws that object elsewhere, or not at all.
    std::array<int, PreviewFrame::Undefined + 1> colours{};
    for (std::size_t i = 0; i < count; ++i)
        if (drawn.pixels[i] != PreviewFrame::Undefined && ownerAt(i) == PreviewFrame::NoObject)
            ++colours[drawn.pixels[i]];
    // The first maximum wins, so a tie goes to the lowest colour index, and with no pixel counted
    // the backdrop is 0.
    const auto backdrop = std::uint8_t(std::max_element(colours.begin(), colours.end()) - colours.begin());

    std::array<int, ScreenObject::Count> differing{};
    std::array<int, ScreenObject::Count> emptied{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t shown = drawn.pixels[i];
        if (shown == PreviewFrame::Undefined || shown == game[i])
            continue;
        result.m_differs[i] = true;
        ++result.m_differing;
        const int owner = ownerAt(i);
        // The range test protects the two tallies; an owner outside it, such as NoObject, counts
        // as background.
        if (owner >= 0 && owner < ScreenObject::Count) {
            ++differing[std::size_t(owner)];
            emptied[std::size_t(owner)] += game[i] == backdrop;
        } else {
            result.m_background = true;
        }
    }
    for (int object = 0; object < ScreenObject::Count; ++object)
        if (differing[std::size_t(object)] > 0) {
            result.m_objects.push_back(object);
            // Redrawn needs more than half of the differing pixels to show something other than
            // the backdrop. Of 10, 4 emptied gives 8 < 10 and qualifies; 5 gives 10 < 10 and does
            // not.
            if (2 * emptied[std::size_t(object)] < differing[std::size_t(object)])
                result.m_redrawn.push_back(object);
        }
    return result;
}

bool FrameComparison::objectAgrees(int object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end();
}

bool FrameComparison::drawnOtherwise(int object) const
{
    // Also false for an object that agrees, so the answer means "drawn elsewhere" only when
    // objectAgrees is false.
    return std::find(m_redrawn.begin(), m_redrawn.end(), object) != m_redrawn.end();
}

std::string FrameComparison::sentence() const
{
    if (agrees())
        return "The game's own frame and the drawn view agree outside the hatched areas.";
    const std::string why = ": its code differs from what the drawn view follows.";
    // Background differences are mentioned only when no object differs.
    if (m_objects.empty())
        return "The game draws the background otherwise" + why;
    // Grouped by character ("character 4's box and sprite"), first the objects the game draws elsewhere
    // (the backdrop where the drawn view has them), then those it draws in other colours or tiles.
    const auto named = [&](bool otherwise) {
        std::vector<std::string> characters;
        for (int character = 0; character < CharacterSelectTable::RecordCount; ++character) {
            std::vector<std::string> groups;
            for (const int object : m_objects)
                if (ScreenObject(object).character() == character && drawnOtherwise(object) == otherwise)
                    groups.push_back(groupName(ScreenObject(object).group()));
            if (!groups.empty())
                characters.push_back("character " + std::to_string(character + 1) + "'s " + listed(groups));
        }
        return listed(characters);
    };
    const std::string elsewhere = named(false);
    const std::string otherwise = named(true);
    // No object is in both lists, so they can be joined: "character 1's box elsewhere, and
    // character 2's sprite otherwise".
    std::string what;
    if (!elsewhere.empty())
        what = elsewhere + " elsewhere";
    if (!otherwise.empty())
        what += (what.empty() ? "" : ", and ") + otherwise + " otherwise";
    return "The game draws " + what + why;
}

} // namespace corvane
