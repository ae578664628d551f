#include "AlphabetDialog.h"

#include "AlphabetPicker.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

AlphabetDialog::AlphabetDialog(int character, std::shared_ptr<const LoadedGame> game,
                               std::shared_ptr<const RomGraphics> graphics, QWidget* parent)
    : QDialog(parent), m_character(character),
      m_picker(new AlphabetPicker(std::move(game), std::move(graphics), this)), m_name(new QLabel(this)),
      m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("alphabetDialog"));
    // Of a fixed size: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pick letters for character %1").arg(character + 1));
    m_name->setObjectName(QStringLiteral("pickedName"));
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setObjectName(QStringLiteral("pickerMessage"));
    m_message->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picker);
    layout->addWidget(m_name);
    layout->addWidget(m_message);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFocusProxy(m_picker);
    setName(BlankName, QString());
}

void AlphabetDialog::setName(const NameBytes& name, const QString& text)
{
    m_picker->setName(name);
    // Read by a screen reader as it is: the label's text is its accessible name.
    m_name->setText(QStringLiteral("Name of character %1: %2")
                        .arg(m_character + 1)
                        .arg(text.isEmpty() ? QStringLiteral("none") : text));
}

void AlphabetDialog::say(const QString& text)
{
    m_message->setText(text);
}

void AlphabetDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Only once it was active: it may be shown before the window manager activates it.
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive)
        close();
}

} // namespace corvane
