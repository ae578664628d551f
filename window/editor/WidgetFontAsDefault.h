#pragma once

#include <QFont>

class QWidget;

namespace corvane {

// While it lives, the application's default font is `owner`'s. A line edit or a text box lays its text
// out once while it is made, in the default font, before it takes its parent's; where the default is a
// generic name ("Sans Serif"), resolving it is a search through every font fontconfig knows, which costs
// more than the rest of the window's start-up above an empty window, and loads a second font. Made in
// this scope, such a widget needs only the window's font; menus and dialogs, which show the default, find
// it when they first open. The fonts a desktop gives to kinds of widget stay; but Qt counts a default set
// this way as the program's own, so a desktop font changed while Corvane runs no longer reaches them.
class WidgetFontAsDefault
{
public:
    explicit WidgetFontAsDefault(const QWidget& owner);
    ~WidgetFontAsDefault();
    WidgetFontAsDefault(const WidgetFontAsDefault&) = delete;
    WidgetFontAsDefault& operator=(const WidgetFontAsDefault&) = delete;

private:
    QFont m_usual;
};

} // namespace corvane
