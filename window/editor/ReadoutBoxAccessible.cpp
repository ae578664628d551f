/*
 * Lets a screen reader read a readout box character by character, fetching the text, colours and
 * text origin from the box at each call and keeping no copy. A reader gets to the text methods
 * through interface_cast. Offsets count QString units from 0, and offsetAtPoint rests on
 * characterRect, which measures with the box's own font and origin.
 */
#include "ReadoutBoxAccessible.h"

#include "ReadoutBox.h"

#include <QFontMetricsF>

namespace corvane {

ReadoutBoxAccessible::ReadoutBoxAccessible(ReadoutBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

ReadoutBox* ReadoutBoxAccessible::box() const
{
    return static_cast<ReadoutBox*>(widget());
}

QString ReadoutBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->text();
    return QAccessibleWidget::text(t);
}

// Disabled, as it is drawn; read-only, because nobody can ever type into it.
QAccessible::State ReadoutBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    return state;
}

QColor ReadoutBoxAccessible::foregroundColor() const
{
    return box()->textColor();
}

QColor ReadoutBoxAccessible::backgroundColor() const
{
    return box()->groundColor();
}

void* ReadoutBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The class has two bases, so the text interface lies at another address than the object's
    // start; the cast must come before the type is lost in the void pointer.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void ReadoutBoxAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

// An end offset of -1 means the end of the text, as the AT-SPI bridge passes it.
QString ReadoutBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = box()->text();
    // The end is settled first, because it is the upper bound for the start. With "-12", offsets 1
    // and -1 become 1 and 3 and give "12"; a start past the end gives an empty string.
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = int(shown.size());
    startOffset = qBound(0, startOffset, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

int ReadoutBoxAccessible::characterCount() const
{
    return int(box()->text().size());
}

QRect ReadoutBoxAccessible::characterRect(int offset) const
{
    const QString shown = box()->text();
    if (offset < 0 || offset >= shown.size())
        return QRect();
    const QFontMetricsF metrics(box()->font());
    const QPointF origin = box()->textOrigin();
    // The left edge is the origin plus the width of the text before the character, which is
    // nothing at offset 0.
    const QRectF character(origin.x() + metrics.horizontalAdvance(shown.left(offset)), origin.y(),
                           metrics.horizontalAdvance(shown.at(offset)), metrics.height());
    return QRect(box()->mapToGlobal(character.topLeft().toPoint()), character.size().toSize());
}

int ReadoutBoxAccessible::offsetAtPoint(const QPoint& point) const
{
    // Rounded to whole pixels, neighbouring rectangles can share a column; the lower offset then
    // wins.
    for (int offset = 0; offset < characterCount(); ++offset)
        if (characterRect(offset).contains(point))
            return offset;
    return -1;
}

QString ReadoutBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One run of plain text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

} // namespace corvane
