#include "ClassicFrame.h"

#include <QApplication>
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
    // A widget must not outlive its style; the application outlives every window.
    static QStyle* const style = [] {
        QStyle* made = QStyleFactory::create(QStringLiteral("Windows"));
        if (made)
            made->setParent(qApp);
        return made;
    }();
    return style;
}

} // namespace corvane
