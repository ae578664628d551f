#include "WidgetFontAsDefault.h"

#include <QApplication>
#include <QWidget>

namespace corvane {

WidgetFontAsDefault::WidgetFontAsDefault(const QWidget& owner) : m_usual(QApplication::font())
{
    QApplication::setFont(owner.font());
}

WidgetFontAsDefault::~WidgetFontAsDefault()
{
    QApplication::setFont(m_usual);
}

} // namespace corvane
