#include "WidgetFontAsDefault.h"

#include <QGuiApplication>
#include <QWidget>

namespace corvane {

// QGuiApplication's setter, not QApplication's: that one also drops the fonts a desktop gives to kinds of
// widget (menus, buttons, ...) and sends a font change to every window, twice for each widget made here.
WidgetFontAsDefault::WidgetFontAsDefault(const QWidget& owner) : m_usual(QGuiApplication::font())
{
    QGuiApplication::setFont(owner.font());
}

WidgetFontAsDefault::~WidgetFontAsDefault()
{
    QGuiApplication::setFont(m_usual);
}

} // namespace corvane
