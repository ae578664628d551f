#include "ClassicFrame.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace corvane {

ClassicFrame::ClassicFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    // Where Qt was built without the style, the frames look as the rest of the window does.
    if (QStyle* style = frameStyle())
        setStyle(style);
}

QStyle* ClassicFrame::frameStyle()
{
    // A widget must not outlive its style: the application owns it, and outlives every window.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

} // namespace corvane
