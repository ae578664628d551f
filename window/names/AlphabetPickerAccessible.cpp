/*
 * Presents the picker's grid to assistive technology as a table whose cells are made when first
 * asked for. Questions by index, screen point, focus or selection all end in cellAt, which looks
 * the cell up in m_cells. The cursor is read from the picker each time, so there is no second copy
 * of it to keep in step.
 */
#include "AlphabetPickerAccessible.h"

#include "AlphabetCellAccessible.h"
#include "AlphabetPicker.h"

namespace corvane {

AlphabetPickerAccessible::AlphabetPickerAccessible(AlphabetPicker* picker)
    : QAccessibleWidget(picker, QAccessible::Table)
{
}

AlphabetPickerAccessible::~AlphabetPickerAccessible()
{
    // A zero marks a cell that was never asked for and so has nothing registered to remove.
    for (const QAccessible::Id id : m_cells)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

AlphabetPicker* AlphabetPickerAccessible::picker() const
{
    return static_cast<AlphabetPicker*>(widget());
}

void* AlphabetPickerAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters because the result is a void pointer: the table interface is a second base
    // class, and its part of the object need not start at the object's own address.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int AlphabetPickerAccessible::rowCount() const
{
    return AlphabetPicker::Rows;
}

int AlphabetPickerAccessible::columnCount() const
{
    return AlphabetPicker::Columns;
}

int AlphabetPickerAccessible::childCount() const
{
    return rowCount() * columnCount();
}

QAccessibleInterface* AlphabetPickerAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    if (m_cells.empty())
        m_cells.assign(std::size_t(childCount()), 0);
    // A reference to the slot, so that the new id is stored in place and the next question finds
    // the same cell.
    QAccessible::Id& id = m_cells[std::size_t(row * columnCount() + column)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new AlphabetCellAccessible(picker(), row, column));
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface* AlphabetPickerAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return cellAt(index / columnCount(), index % columnCount());
}

int AlphabetPickerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->role() != QAccessible::Cell || child->parent() != this)
        return -1;
    // The inverse of child: row index 2 and column index 1 give 21. The const_cast is there
    // because tableCellInterface is not a const method.
    const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    return cell ? cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
}

QAccessibleInterface* AlphabetPickerAccessible::childAt(int x, int y) const
{
    const QPoint at = picker()->mapFromGlobal(QPoint(x, y));
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (picker()->cellRect(row, column).contains(at))
                return cellAt(row, column);
    return nullptr;
}

QAccessibleInterface* AlphabetPickerAccessible::focusChild() const
{
    // Null without keyboard focus, whereas selectedCells reports the cursor's cell regardless.
    return picker()->hasFocus() ? cellAt(picker()->row(), picker()->column()) : nullptr;
}

QList<QAccessibleInterface*> AlphabetPickerAccessible::selectedCells() const
{
    return {cellAt(picker()->row(), picker()->column())};
}

QString AlphabetPickerAccessible::columnDescription(int column) const
{
    return QStringLiteral("Column %1").arg(column + 1);
}

QString AlphabetPickerAccessible::rowDescription(int row) const
{
    return QStringLiteral("Row %1").arg(row + 1);
}

} // namespace corvane
