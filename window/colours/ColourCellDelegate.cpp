/*
 * Paints a cell straight from the model's colours, font and text, bypassing the style, so
 * selection or focus adds a frame and leaves the ground colour as it is.
 */
#include "ColourCellDelegate.h"

#include <QPainter>

namespace corvane {

void ColourCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    // A role the model leaves unset yields a default brush, whose colour is black.
    const QColor ground = index.data(Qt::BackgroundRole).value<QBrush>().color();
    const QColor ink = index.data(Qt::ForegroundRole).value<QBrush>().color();
    painter->save();
    painter->fillRect(option.rect, ground);
    if (const QVariant font = index.data(Qt::FontRole); font.isValid())
        painter->setFont(font.value<QFont>());
    painter->setPen(ink);
    painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        QPen frame(ink, 2);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        // Inset by half the pen's width to stay inside the cell: 20 pixels wide puts the edges at
        // 1 and 19, inking 0 to 2 and 18 to 20.
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

} // namespace corvane
