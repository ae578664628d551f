#pragma once

#include "CharacterSelectTable.h"

#include <cstdint>
#include <string>

namespace corvane {

enum class ObjectGroup
{
    Sprite = 0,
    Cursor = 1,
    Box = 2,
    ClassTitle = 3,
    NameField = 4,
};

// The value is the number of canvas pixels one stored step stands for.
enum class PositionUnit
{
    Pixel = 1,
    Tile = 8,
};

// One of the twenty movable objects. The index alone decides everything: group = index / 4,
// character = index % 4, pixels for 0..7 and tiles for 8..19.
class ScreenObject
{
public:
    static constexpr int Count = 20;
    static constexpr int GroupCount = 5;

    constexpr explicit ScreenObject(int index) : m_index(index) {}
    static constexpr ScreenObject of(ObjectGroup group, int character)
    {
        return ScreenObject(static_cast<int>(group) * CharacterSelectTable::RecordCount + character);
    }

    constexpr int index() const { return m_index; }
    constexpr ObjectGroup group() const
    {
        return static_cast<ObjectGroup>(m_index / CharacterSelectTable::RecordCount);
    }
    constexpr int character() const { return m_index % CharacterSelectTable::RecordCount; }
    constexpr PositionUnit unit() const { return m_index < 8 ? PositionUnit::Pixel : PositionUnit::Tile; }

    constexpr int recordXField() const
    {
        switch (group()) {
        case ObjectGroup::Sprite:
            return CharacterRecord::SpriteX;
        case ObjectGroup::Cursor:
            return CharacterRecord::CursorX;
        case ObjectGroup::Box:
            return CharacterRecord::BoxX;
        case ObjectGroup::ClassTitle:
            return CharacterRecord::ClassTitleX;
        case ObjectGroup::NameField:
            return CharacterRecord::NameFieldX;
        }
        return -1;
    }
    constexpr std::int64_t xOffset() const
    {
        return CharacterSelectTable::recordStart(character()) + recordXField();
    }
    constexpr std::int64_t yOffset() const { return xOffset() + 1; }

    // How a user names the object in a message, e.g. "box of character 2".
    std::string userName() const;

private:
    int m_index;
};

} // namespace corvane
