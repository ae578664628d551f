/*
 * Wraps the label's text into one QTextLayout per line of text, and answers both size questions
 * and painting from that. The height for a width and the painting take the margins off and go
 * through layout(), which returns a kept result or builds one. The kept results are mutable state
 * shared by these const methods, and are dropped when the text or the font changes.
 */
#include "WarningsLabel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace corvane {

namespace {

// The width a label not placed yet is asked for: about a sentence.
constexpr int UnplacedWidthInCharacters = 60;

} // namespace

WarningsLabel::WarningsLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

WarningsLabel::~WarningsLabel() = default;

QMargins WarningsLabel::textMargins() const
{
    return contentsMargins() + QMargins(margin(), margin(), margin(), margin());
}

const WarningsLabel::Layout& WarningsLabel::layout(int width) const
{
    // At least 1, a width never matches the -1 of an emptied slot, even where the margins exceed
    // the label.
    width = std::max(width, 1);
    if (m_laidOut != text()) {
        m_laidOut = text();
        for (Layout& kept : m_layouts)
            kept.width = -1;
    }
    for (std::size_t i = 0; i < m_layouts.size(); ++i)
        if (m_layouts[i].width == width) {
            // The slot not just used is replaced next: after 300 and 285 fill slots 0 and 1,
            // asking 300 again makes 270 replace 285.
            m_older = 1 - i;
            return m_layouts[i];
        }
    Layout& made = m_layouts[m_older];
    m_older = 1 - m_older;
    made.width = width;
    made.paragraphs.clear();
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString& paragraph : m_laidOut.split(QLatin1Char('\n'))) {
        auto laid = std::make_unique<QTextLayout>(paragraph, font());
        laid->setTextOption(option);
        laid->setCacheEnabled(true);
        laid->beginLayout();
        for (QTextLine line = laid->createLine(); line.isValid(); line = laid->createLine()) {
            line.setLineWidth(width);
            // y runs on through all paragraphs, so each is drawn from the same origin and the last
            // y is the total height.
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        laid->endLayout();
        made.paragraphs.push_back(std::move(laid));
    }
    made.height = int(std::ceil(y));
    return made;
}

int WarningsLabel::heightForWidth(int width) const
{
    const QMargins margins = textMargins();
    return layout(width - margins.left() - margins.right()).height + margins.top() + margins.bottom();
}

QSize WarningsLabel::sizeHint() const
{
    const int width = testAttribute(Qt::WA_Resized)
                          ? this->width()
                          : fontMetrics().averageCharWidth() * UnplacedWidthInCharacters;
    return QSize(width, heightForWidth(width));
}

QSize WarningsLabel::minimumSizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 10, fontMetrics().lineSpacing());
}

void WarningsLabel::paintEvent(QPaintEvent* event)
{
    // The same margins come off as in heightForWidth, so painting finds the layout already made
    // for that width.
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    for (const auto& paragraph : layout(area.width()).paragraphs)
        if (paragraph->boundingRect().translated(area.topLeft()).intersects(event->rect()))
            paragraph->draw(&painter, area.topLeft());
}

void WarningsLabel::changeEvent(QEvent* event)
{
    // layout() compares only text and width, so a new font has to empty the slots here.
    if (event->type() == QEvent::FontChange)
        for (Layout& kept : m_layouts)
            kept.width = -1; // laid out again in the new font
    QLabel::changeEvent(event);
}

} // namespace corvane
