#pragma once

#include <QFrame>

class QPushButton;

namespace corvane {

// The About panel: the banner, a rule, the headline and two columns of facts about the program. It lies
// over the whole editor until a ROM has been loaded, and again whenever About is chosen.
class AboutPanel : public QFrame
{
    Q_OBJECT

public:
    explicit AboutPanel(QWidget* parent);

    QPushButton* backButton() const { return m_backButton; }
    // The panel's focusable controls, in their keyboard order.
    QList<QWidget*> focusChain() const;

private:
    QList<QWidget*> m_focusChain;
    QPushButton* m_backButton;
};

} // namespace corvane
