#pragma once

#include "CharacterClass.h"

#include <QComboBox>

#include <optional>

namespace corvane {

// The starting class of one character: an editable drop-down list of the six classes. Only an item
// chosen from the list (or with the arrow keys) is a class; text typed by hand never chooses one, not
// even when it spells a class's name, and leaves the selector without a chosen item. Neither the mouse
// wheel nor Page Up and Page Down choose one either: a class that changed by accident would reach the file
// on the next Save. It reports only what the user does; showing a class or a text reports nothing. In its
// text the editor's undo and redo keys undo and redo the typing, on every desktop.
class ClassSelector : public QComboBox
{
    Q_OBJECT

public:
    ClassSelector(int character, QWidget* parent);

    std::optional<CharacterClass> chosenClass() const;
    // Chooses the class's item; the text field shows its name.
    void showClass(CharacterClass characterClass);
    // No item chosen, and the text field shows `text`.
    void showText(const QString& text);

Q_SIGNALS:
    // The user chose an item from the list or with the arrow keys.
    void classChosen(int character, CharacterClass chosen);
    // The user edited the text by hand; the selector has no item chosen now.
    void textEdited(int character, const QString& text);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void editedByHand(const QString& text);

    int m_character;
};

} // namespace corvane
