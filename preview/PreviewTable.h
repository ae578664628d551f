#pragma once

#include "CharacterSelectTable.h"
#include "ScreenLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// The 64-byte table as the game would read it after a Save of the layout being edited: the file's bytes
// with the layout's positions, classes and given names put in. An object whose position the table cannot hold
// keeps the file's bytes and is named in `unplaced`.
class PreviewTable
{
public:
    using Bytes = std::array<std::uint8_t, CharacterSelectTable::Size>;

    static Bytes fromLayout(const ScreenLayout& layout, const Bytes& file,
                            std::vector<std::string>& unplaced);
};

} // namespace corvane
