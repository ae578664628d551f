#pragma once

#include "ScreenColours.h"

#include <string>
#include <vector>

namespace corvane {

// What the colours as set do beyond the screen, which the preview cannot show: a class that wears another
// palette in battle than here, classes that wear the palette of the weapons and spells or the cursor's,
// and colour $0D, which upsets some TVs. One sentence a kind, naming every class or colour concerned.
class ColourWarnings
{
public:
    static std::vector<std::string> of(const ScreenColours& colours);
    // "in battle the Thief wears palette 1": said beside a class whose two palettes differ.
    static std::string inBattle(int cls, int palette);
};

} // namespace corvane
