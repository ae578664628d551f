#include "ReadoutBox.h"

#include "ColorContrast.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace corvane {

namespace {
constexpr int BorderWidth = 2;
constexpr int TextMargin = 1;
} // namespace

ReadoutBox::ReadoutBox(QWidget* parent) : QWidget(parent)
{
    setEnabled(false); // for display only: no typing, no focus
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_text.setTextFormat(Qt::PlainText);
    m_text.setPerformanceHint(QStaticText::AggressiveCaching);
    pickColors();
}

void ReadoutBox::setText(const QString& text)
{
    if (text == m_text.text())
        return;
    const QString before = m_text.text();
    m_text.setText(text);
    update(rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth));
    // Only while a reader listens: the drag step writes the readouts on every pointer move.
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, before, text);
        QAccessible::updateAccessibility(&event);
    }
}

// The disabled box's look (grey ground, sunken border, grey text), with the text only as pale as
// legibility allows: the style's disabled text colour is far too faint to read on its ground. The colour
// aims a little above 4.5:1, so that the antialiased edges of the thin digits still reach it.
void ReadoutBox::pickColors()
{
    constexpr double Contrast = 5.0;
    const QPalette& colours = palette();
    m_ground = colours.color(QPalette::Disabled, QPalette::Window);
    m_textColor = ColorContrast::legibleOn(m_ground, colours.color(QPalette::Disabled, QPalette::Text),
                                           colours.color(QPalette::Active, QPalette::WindowText), Contrast);
}

void ReadoutBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        pickColors();
    QWidget::changeEvent(event);
}

QPointF ReadoutBox::textOrigin() const
{
    const QRect inside = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    return QPointF(inside.left() + TextMargin, inside.top() + (inside.height() - m_text.size().height()) / 2);
}

void ReadoutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    painter.fillRect(inside, m_ground);
    qDrawWinPanel(&painter, rect(), palette(), true);
    painter.setPen(m_textColor);
    painter.setFont(font());
    painter.setClipRect(inside);
    painter.drawStaticText(textOrigin(), m_text);
}

} // namespace corvane
