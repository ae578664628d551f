/*
 * Words the selection with the shared name and number helpers.
 */
#include "SelectionDescription.h"

#include "PositionText.h"
#include "ScreenObjectName.h"

namespace corvane {

QString selectionDescription(int object, CanvasPosition at)
{
    // A single arg() call, so a % marker inside the name is not substituted.
    return QStringLiteral("Selected: %1 at X %2, Y %3")
        .arg(screenObjectName(object), positionText(at.x), positionText(at.y));
}

} // namespace corvane
