/*
 * Puts the canvas's description together from the current selection and position whenever it is
 * asked for, so nothing here can go stale; descriptionChanged only announces that it is worth
 * reading again.
 */
#include "ScreenCanvasAccessible.h"

#include "ReadoutBox.h"
#include "ScreenCanvas.h"
#include "ScreenObjectName.h"

namespace corvane {

ScreenCanvasAccessible::ScreenCanvasAccessible(ScreenCanvas* canvas)
    : QAccessibleWidget(canvas, QAccessible::Canvas)
{
}

ScreenCanvas* ScreenCanvasAccessible::canvas() const
{
    return static_cast<ScreenCanvas*>(widget());
}

QString ScreenCanvasAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description)
        return description(*canvas());
    return QAccessibleWidget::text(t);
}

QString ScreenCanvasAccessible::description(const ScreenCanvas& canvas)
{
    const int selected = canvas.selectedObject();
    return selectionDescription(selected, canvas.objectPosition(selected));
}

QString ScreenCanvasAccessible::selectionDescription(int object, CanvasPosition at)
{
    // The arg call with several strings fills all the markers in one pass, so a percent sign
    // inside an object's name is not taken for a marker.
    return QStringLiteral("Selected: %1 at X %2, Y %3")
        .arg(screenObjectName(object), ReadoutBox::positionText(at.x), ReadoutBox::positionText(at.y));
}

void ScreenCanvasAccessible::descriptionChanged(ScreenCanvas* canvas)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(canvas, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace corvane
