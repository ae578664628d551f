#pragma once

#include <QGroupBox>

namespace corvane {

// A captioned frame as classic desktops draw it: the caption sits in the frame line, near the top edge,
// so that controls placed from the frame's top-left corner lie inside the line. Fusion draws the caption
// above the line and the line some 18 pixels down, through the first row of controls; Qt's built-in
// "Windows" style draws it the classic way, and the frames alone take it. Everything inside keeps the
// application's style.
class ClassicFrame : public QGroupBox
{
    Q_OBJECT

public:
    ClassicFrame(const QString& caption, QWidget* parent);

    // The style that draws the frames: one for the whole run, never deleted before the frames are.
    static QStyle* frameStyle();
};

} // namespace corvane
