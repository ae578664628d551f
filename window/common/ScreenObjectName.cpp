/*
 * Builds an object's display name by capitalising its user name.
 */
#include "ScreenObjectName.h"

#include "ScreenObject.h"

namespace corvane {

QString screenObjectName(int index)
{
    QString name = QString::fromStdString(ScreenObject(index).userName());
    // An empty name has no first character.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

} // namespace corvane
