/*
 * Builds the canvas's accessible description from the selected object and its position. The text
 * is made anew whenever it is asked for; descriptionChanged only announces that it may differ.
 */
#include "ScreenCanvasAccessible.h"

#include "ScreenCanvas.h"
#include "SelectionDescription.h"

namespace corvane {

ScreenCanvasAccessible::ScreenCanvasAccessible(ScreenCanvas* canvas)
    : QAccessibleWidget(canvas, QAccessible::Canvas)
{
}

ScreenCanvas* ScreenCanvasAccessible::canvas() const
{
    // The cast holds because the constructor takes nothing but a ScreenCanvas.
    return static_cast<ScreenCanvas*>(widget());
}

QString ScreenCanvasAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description)
        return description(*canvas());
    // Name, value and the rest stay with Qt.
    return QAccessibleWidget::text(t);
}

QString ScreenCanvasAccessible::description(const ScreenCanvas& canvas)
{
    const int selected = canvas.selectedObject();
    return selectionDescription(selected, canvas.objectPosition(selected));
}

void ScreenCanvasAccessible::descriptionChanged(ScreenCanvas* canvas)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(canvas, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace corvane
