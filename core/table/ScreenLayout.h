#pragma once

#include "CharacterClass.h"
#include "NameBytes.h"
#include "ScreenObject.h"

#include <array>
#include <optional>

namespace corvane {

// A top-left corner in canvas pixels. Single precision, because that is what the pointer delivers and
// what the rounding to bytes works on.
struct CanvasPosition
{
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const CanvasPosition&, const CanvasPosition&) = default;
};

// What the user edits: the places of the twenty objects, the four starting classes and the names the
// user gave.
struct ScreenLayout
{
    std::array<CanvasPosition, ScreenObject::Count> positions{};
    // Empty while no class is chosen (none loaded yet, or the selector's text was edited by hand).
    std::array<std::optional<CharacterClass>, CharacterSelectTable::RecordCount> classes{};
    // Empty where the user gave no name: the file's four bytes stay as they are, whatever they hold.
    std::array<std::optional<NameBytes>, CharacterSelectTable::RecordCount> names{};

    friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

} // namespace corvane
