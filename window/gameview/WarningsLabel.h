#pragma once

#include <QLabel>

#include <array>
#include <memory>
#include <vector>

class QTextLayout;

namespace corvane {

// The preview's warnings: plain text, a paragraph a line, wrapped to the width it is given. It lays the
// text out once for a width and paints from that layout, where a label lays its text out again for every
// question the layouts ask of its size; so the warnings of a hostile ROM cost a Load about as little as a
// line of them. The text is the label's own (text(), and what a screen reader reads).
class WarningsLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WarningsLabel(QWidget* parent = nullptr);
    ~WarningsLabel() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text laid out in one width.
    struct Layout
    {
        int width = -1;
        int height = 0;
        std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    };

    // The text laid out in `width` pixels of text, kept for the two widths asked last: a scroll area
    // asks for the widths with and without its scroll bar in turn.
    const Layout& layout(int width) const;
    QMargins textMargins() const;

    mutable std::array<Layout, 2> m_layouts;
    mutable std::size_t m_older = 0; // the one to replace next
    mutable QString m_laidOut;       // the text they hold
};

} // namespace corvane
