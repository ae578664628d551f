/*
 * Answers a request for the description by asking the picture itself at that moment.
 */
#include "PreviewPictureAccessible.h"

#include "PreviewPicture.h"

namespace corvane {

PreviewPictureAccessible::PreviewPictureAccessible(PreviewPicture* picture)
    : QAccessibleWidget(picture, QAccessible::Graphic)
{
}

QString PreviewPictureAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description)
        return static_cast<const PreviewPicture*>(widget())->description();
    // The name and the other texts stay with Qt.
    return QAccessibleWidget::text(t);
}

} // namespace corvane
