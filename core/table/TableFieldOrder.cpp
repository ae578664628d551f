/*
 * Builds the reader's and the writer's field lists, each once on first use, and hands out
 * references that stay valid until the program ends. Both come from makeOrder, so they differ only
 * in the sequence of groups passed to it.
 */
#include "TableFieldOrder.h"

#include <initializer_list>

namespace corvane {

namespace {

TableFieldList makeOrder(std::initializer_list<ObjectGroup> groups)
{
    // Five groups of four objects give 40 entries and the class codes four more, which fills the
    // 44 places exactly. One more group would write past the end.
    TableFieldList fields{};
    std::size_t n = 0;
    for (ObjectGroup group : groups) {
        for (int k = 0; k < CharacterSelectTable::RecordCount; ++k) {
            const ScreenObject object = ScreenObject::of(group, k);
            fields[n++] = {TableField::Kind::X, object.index(), object.xOffset()};
            fields[n++] = {TableField::Kind::Y, object.index(), object.yOffset()};
        }
    }
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        fields[n++] = {TableField::Kind::ClassCode, k,
                       CharacterSelectTable::recordStart(k) + CharacterRecord::ClassCode};
    return fields;
}

} // namespace

const TableFieldList& readFieldOrder()
{
    static const TableFieldList order = makeOrder({ObjectGroup::Sprite, ObjectGroup::Box, ObjectGroup::Cursor,
                                                   ObjectGroup::NameField, ObjectGroup::ClassTitle});
    return order;
}

const TableFieldList& writeFieldOrder()
{
    static const TableFieldList order = makeOrder({ObjectGroup::Sprite, ObjectGroup::Box, ObjectGroup::Cursor,
                                                   ObjectGroup::ClassTitle, ObjectGroup::NameField});
    return order;
}

} // namespace corvane
