#pragma once

#include <QColor>
#include <QStaticText>
#include <QWidget>

namespace corvane {

// A disabled one-line text box that shows a position readout. It paints itself plainly (sunken border,
// text), because a drag rewrites it on every pointer move and a full line edit costs more to repaint
// than the whole canvas. Assistive technology reads it as a read-only text (ReadoutBoxAccessible).
class ReadoutBox : public QWidget
{
    Q_OBJECT

public:
    explicit ReadoutBox(QWidget* parent);

    QString text() const { return m_text.text(); }
    void setText(const QString& text);

    // The grey ground of a disabled box, and a grey text on it that is still legible (4.5:1 at least).
    QColor groundColor() const { return m_ground; }
    QColor textColor() const { return m_textColor; }
    // Where the text's top-left corner is painted, in the box's own coordinates.
    QPointF textOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pickColors();

    QStaticText m_text;
    QColor m_ground;
    QColor m_textColor;
};

} // namespace corvane
