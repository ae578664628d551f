/*
 * Shows one line of text inside a sunken border. setText stores the text and schedules a repaint,
 * and paintEvent draws whatever m_text holds by then.
 */
#include "ReadoutBox.h"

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
    // Qt no longer clears the background first, so paintEvent must cover every pixel itself or old
    // text would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_text.setTextFormat(Qt::PlainText);
    m_text.setPerformanceHint(QStaticText::AggressiveCaching);
}

void ReadoutBox::setText(const QString& text)
{
    if (text == m_text.text())
        return;
    m_text.setText(text);
    // The border doesn't depend on the text, so only the area inside it is invalidated.
    update(rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth));
}

void ReadoutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    painter.fillRect(inside, palette().color(QPalette::Disabled, QPalette::Window));
    qDrawWinPanel(&painter, rect(), palette(), true);
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.setFont(font());
    const QSizeF size = m_text.size();
    painter.setClipRect(inside);
    // Centred vertically: 20 pixels inside and text 14 high leave 3 above it.
    painter.drawStaticText(
        QPointF(inside.left() + TextMargin, inside.top() + (inside.height() - size.height()) / 2), m_text);
}

} // namespace corvane
