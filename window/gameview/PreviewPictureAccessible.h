#pragma once

#include <QAccessibleWidget>

namespace corvane {

class PreviewPicture;

// The game's screen for assistive technology: a picture named "Game screen" whose description tells, as
// the canvas's does, which object placement moves and where it is.
class PreviewPictureAccessible : public QAccessibleWidget
{
public:
    explicit PreviewPictureAccessible(PreviewPicture* picture);

    QString text(QAccessible::Text t) const override;
};

} // namespace corvane
