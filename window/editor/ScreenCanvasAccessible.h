#pragma once

#include <QAccessibleWidget>

namespace corvane {

class ScreenCanvas;

// The canvas for assistive technology: a canvas named "Screen" whose description tells which object
// placement moves and where it is, in the numbers the readouts show ("Selected: Box of character 2 at
// X 104, Y 64").
class ScreenCanvasAccessible : public QAccessibleWidget
{
public:
    explicit ScreenCanvasAccessible(ScreenCanvas* canvas);

    QString text(QAccessible::Text t) const override;

    static QString description(const ScreenCanvas& canvas);
    // Tells a listening reader that the description changed; does nothing while none listens, which keeps
    // the drag step as cheap as before.
    static void descriptionChanged(ScreenCanvas* canvas);

private:
    ScreenCanvas* canvas() const;
};

} // namespace corvane
