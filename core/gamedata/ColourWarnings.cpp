/*
 * Turns a set of screen colours into finished warning sentences. One pass over the classes
 * collects those whose two palettes differ and who wears each palette, a pass over the colour
 * slots collects the $0D ones, and each list that matters and is not empty becomes one sentence,
 * in a fixed order. Colours that are not editable give no sentences at all.
 */
#include "ColourWarnings.h"

namespace corvane {

namespace {

// "the Thief", "the Thief and the Ninja", "the Fighter, the Thief and the Ninja".
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    // The first name is tested before the last, so a single name gets no joiner. No names give an
    // empty string.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

std::string the(int cls)
{
    return "the " + std::string(ColourSlot::className(cls));
}

} // namespace

std::string ColourWarnings::inBattle(int cls, int palette)
{
    return "in battle " + the(cls) + " wears palette " + std::to_string(palette);
}

std::vector<std::string> ColourWarnings::of(const ScreenColours& colours)
{
    std::vector<std::string> lines;
    if (!colours.editable())
        return lines;
    std::vector<std::string> apart;
    // Indexed by palette number, so both palettes read below must lie under PaletteCount.
    std::vector<std::string> wearing[ColourSlot::PaletteCount];
    for (int c = 0; c < ColourSlot::ClassCount; ++c) {
        const int here = colours.palette(ColourSlot::classPalette(c));
        const int battle = colours.palette(ColourSlot::battlePalette(c));
        if (here != battle)
            apart.push_back(inBattle(c, battle) + " (here " + std::to_string(here) + ")");
        for (const int p : {here, battle})
            if (wearing[p].empty() || wearing[p].back() != the(c))
                wearing[p].push_back(the(c));
    }
    if (!apart.empty()) {
        std::string line = listed(apart);
        // Each entry begins with inBattle()'s "in battle", so the first letter can be overwritten
        // to open the sentence.
        line[0] = 'I';
        lines.push_back(line + ": battles show it, this screen and the menus do not.");
    }
    const auto verb = [](const std::vector<std::string>& names) {
        return names.size() == 1 ? " wears" : " wear";
    };
    if (!wearing[2].empty())
        lines.push_back("Sprite palette 2 is also the weapons' and spells' in battle, and " +
                        listed(wearing[2]) + verb(wearing[2]) +
                        " it: there its colours change with each weapon or spell shown.");
    if (!wearing[3].empty())
        lines.push_back("Sprite palette 3 is the cursor's, and " + listed(wearing[3]) + verb(wearing[3]) +
                        " it: every change to the cursor's colours changes theirs.");
    std::vector<std::string> darker;
    for (int i = 0; i < ColourSlot::Count; ++i) {
        const ColourSlot slot = ColourSlot::fromIndex(i);
        // Only the low six bits are compared, so $4D counts as $0D too.
        if (slot.isColour() && (colours.value(slot) & 0x3F) == 0x0D) {
            std::string title = slot.title();
            // The title now stands inside a sentence. The sum works only for a title that begins
            // with a capital from A to Z.
            title[0] = char(title[0] - 'A' + 'a');
            darker.push_back(title);
        }
    }
    if (!darker.empty())
        lines.push_back("Colour $0D (" + listed(darker) +
                        ") is darker than black: it upsets some TVs, which lose the picture; $0F is the "
                        "black that is safe.");
    return lines;
}

} // namespace corvane
