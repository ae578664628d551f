#include "ClassSelector.h"

#include <QLineEdit>

ClassSelector::ClassSelector(int character, QWidget* parent) : QComboBox(parent), m_character(character)
{
    setObjectName(QStringLiteral("Combo1_%1").arg(character));
    // Editable through its own line edit, as setEditable(true) would make it: setEditable also builds
    // the drop-down list's popup at once (about 0.4 MB of Qt's item views, at start-up), which the list
    // builds by itself the first time it opens.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert); // Return adds nothing to the list
    setCompleter(nullptr);                // no inline completion: typing "Bl" stays "Bl"
    setMaxVisibleItems(CharacterClassCount);
    for (std::string_view name : CharacterClassNames)
        addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));

    // Left alone, QComboBox chooses the item whose text equals the typed text when editing finishes
    // (Return or focus out). A hand-typed name is not a choice here.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ClassSelector::editedByHand);

    setCurrentIndex(-1);
    setEditText(QStringLiteral("Character %1").arg(character + 1));

    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int) { Q_EMIT classChanged(m_character, chosenClass()); });
}

std::optional<CharacterClass> ClassSelector::chosenClass() const
{
    const int index = currentIndex();
    if (index < 0 || index >= CharacterClassCount)
        return std::nullopt;
    return static_cast<CharacterClass>(index);
}

void ClassSelector::showClass(CharacterClass characterClass)
{
    setCurrentIndex(static_cast<int>(characterClass));
}

void ClassSelector::editedByHand(const QString& text)
{
    if (currentIndex() < 0)
        return;
    // Dropping the chosen item clears the text field; put back what the user is typing.
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}
