#pragma once

#include <QStyledItemDelegate>

namespace corvane {

// A cell of the colour picker: its colour and its number, the cell under the cursor framed in the number's
// colour instead of being painted over in the style's highlight, which would hide the very colour chosen.
class ColourCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace corvane
