#include "PictureDrawings.h"

#include <QString>
#include <QtDebug>

namespace corvane {

// Made by tools/make-banner.sh and compiled in as a resource.
QImage decodeTitleBanner()
{
    QImage image(QStringLiteral(":/corvane/pictures/TitleBanner.jpg"), "JPG");
    if (image.isNull())
        qWarning("The title banner could not be decoded; is Qt's JPEG image plugin installed?");
    return image;
}

} // namespace corvane
