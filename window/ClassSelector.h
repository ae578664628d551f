#pragma once

#include "CharacterClass.h"

#include <QComboBox>

#include <optional>

namespace corvane {

// The starting class of one character: an editable drop-down list of the six classes. Only an item
// chosen from the list (or with the arrow keys) is a class; text typed by hand never chooses one, not
// even when it spells a class's name, and leaves the selector without a chosen item. Neither the mouse
// wheel nor Page Up and Page Down choose one either: a class that changed by accident would reach the file
// on the next Save.
class ClassSelector : public QComboBox
{
    Q_OBJECT

public:
    ClassSelector(int character, QWidget* parent);

    std::optional<CharacterClass> chosenClass() const;
    // Chooses the class's item; the text field shows its name.
    void showClass(CharacterClass characterClass);

Q_SIGNALS:
    void classChanged(int character, std::optional<CharacterClass> chosen);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void editedByHand(const QString& text);

    int m_character;
};

} // namespace corvane
