#include "FrameComparison.h"

#include "CharacterSelectTable.h"
#include "ScreenObject.h"

#include <algorithm>

namespace corvane {

namespace {

std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

std::string groupName(ObjectGroup group)
{
    static constexpr const char* names[] = {"sprite", "cursor", "box", "class title", "name field"};
    return names[static_cast<int>(group)];
}

} // namespace

FrameComparison FrameComparison::of(std::span<const std::uint8_t> game, const PreviewFrame& drawn)
{
    FrameComparison result;
    std::array<bool, ScreenObject::Count> differs{};
    const std::size_t count = std::min(game.size(), drawn.pixels.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t shown = drawn.pixels[i];
        if (shown == PreviewFrame::Undefined || shown == game[i])
            continue;
        result.m_differs[i] = true;
        ++result.m_differing;
        const int x = int(i % PreviewFrame::Width);
        const int y = int(i / PreviewFrame::Width);
        const std::uint8_t sprite = drawn.spriteAt[i];
        const int owner =
            sprite != PreviewFrame::NoSprite ? drawn.spriteOwner[sprite] : drawn.backgroundOwner(x, y);
        if (owner >= 0 && owner < ScreenObject::Count)
            differs[std::size_t(owner)] = true;
        else
            result.m_background = true;
    }
    for (int object = 0; object < ScreenObject::Count; ++object)
        if (differs[std::size_t(object)])
            result.m_objects.push_back(object);
    return result;
}

bool FrameComparison::objectAgrees(int object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end();
}

std::string FrameComparison::sentence() const
{
    if (agrees())
        return "The game's own frame and the drawn view agree outside the hatched areas.";
    const std::string why = ": its code differs from what the drawn view follows.";
    if (m_objects.empty())
        return "The game draws the background otherwise" + why;
    // Grouped by character: "character 4's box and sprite".
    std::vector<std::string> characters;
    for (int character = 0; character < CharacterSelectTable::RecordCount; ++character) {
        std::vector<std::string> groups;
        for (const int object : m_objects)
            if (ScreenObject(object).character() == character)
                groups.push_back(groupName(ScreenObject(object).group()));
        if (!groups.empty())
            characters.push_back("character " + std::to_string(character + 1) + "'s " + listed(groups));
    }
    return "The game draws " + listed(characters) + " elsewhere" + why;
}

} // namespace corvane
