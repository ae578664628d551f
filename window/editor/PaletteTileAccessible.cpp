/*
 * Answers a reader's questions about a palette tile from the live widget and sends the press
 * action through the tile's own click(), so that a press and a mouse click end in the same code.
 */
#include "PaletteTileAccessible.h"

#include "PaletteTile.h"

namespace corvane {

PaletteTileAccessible::PaletteTileAccessible(PaletteTile* tile) : QAccessibleWidget(tile, QAccessible::Button)
{
}

PaletteTile* PaletteTileAccessible::tile() const
{
    return static_cast<PaletteTile*>(widget());
}

QAccessible::State PaletteTileAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = tile()->isSelected();
    return state;
}

QStringList PaletteTileAccessible::actionNames() const
{
    // The press is listed ahead of the base class's actions; doAction must know the same name.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void PaletteTileAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction())
        tile()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

} // namespace corvane
