#pragma once

#include <QStaticText>
#include <QWidget>

namespace corvane {

// A disabled one-line text box that shows a position readout. It paints itself plainly (sunken border,
// text), because a drag rewrites it on every pointer move and a full line edit costs more to repaint
// than the whole canvas.
class ReadoutBox : public QWidget
{
    Q_OBJECT

public:
    explicit ReadoutBox(QWidget* parent);

    QString text() const { return m_text.text(); }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStaticText m_text;
};

} // namespace corvane
