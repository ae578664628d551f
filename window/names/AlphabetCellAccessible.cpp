/*
 * Answers assistive technology's questions about one cell by asking the picker afresh each time,
 * keeping just a row and a column of its own. The picker is held through a QPointer, which turns
 * null once the widget is destroyed, so a cell that outlives it reports itself invalid and gives
 * empty answers.
 */
#include "AlphabetCellAccessible.h"

#include "AlphabetPicker.h"

namespace corvane {

AlphabetCellAccessible::AlphabetCellAccessible(AlphabetPicker* picker, int row, int column)
    : m_picker(picker), m_row(row), m_column(column)
{
}

void* AlphabetCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each base class sits at its own address within the object, so the cast must come before the
    // pointer becomes void*.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool AlphabetCellAccessible::isValid() const
{
    return !m_picker.isNull();
}

QWindow* AlphabetCellAccessible::window() const
{
    // The handle is null too while the top-level widget has no native window yet.
    return m_picker ? m_picker->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AlphabetCellAccessible::parent() const
{
    return m_picker ? QAccessible::queryAccessibleInterface(m_picker.data()) : nullptr;
}

QString AlphabetCellAccessible::text(QAccessible::Text t) const
{
    if (!m_picker)
        return QString();
    switch (t) {
    case QAccessible::Name:
        return m_picker->letterName(m_row, m_column);
    case QAccessible::Description:
        // Counted from one for the listener: row 2, column 0 reads "Row 3, column 1".
        return QStringLiteral("Row %1, column %2").arg(m_row + 1).arg(m_column + 1);
    default:
        return QString();
    }
}

QRect AlphabetCellAccessible::rect() const
{
    if (!m_picker)
        return QRect();
    const QRect cell = m_picker->cellRect(m_row, m_column);
    // Accessibility clients expect screen coordinates, while the cell's rectangle is in the
    // picker's own.
    return QRect(m_picker->mapToGlobal(cell.topLeft()), cell.size());
}

bool AlphabetCellAccessible::isSelected() const
{
    return m_picker && m_picker->row() == m_row && m_picker->column() == m_column;
}

QAccessible::State AlphabetCellAccessible::state() const
{
    QAccessible::State state;
    if (!m_picker) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.selected = isSelected();
    state.focused = state.selected && m_picker->hasFocus();
    state.invisible = !m_picker->isVisible();
    return state;
}

QStringList AlphabetCellAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void AlphabetCellAccessible::doAction(const QString& actionName)
{
    if (!m_picker)
        return;
    if (actionName == pressAction()) {
        m_picker->pickAt(m_row, m_column);
    } else if (actionName == setFocusAction()) {
        // A cell is no widget, so the picker takes the keyboard focus and its cursor marks the
        // cell; state() needs both to report it focused.
        m_picker->setFocus(Qt::OtherFocusReason);
        m_picker->setCursor(m_row, m_column);
    }
}

} // namespace corvane
