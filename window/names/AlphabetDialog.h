#pragma once

#include "LoadedGame.h"
#include "NameBytes.h"

#include <QDialog>

#include <memory>

class QLabel;

namespace corvane {

class AlphabetPicker;

// The window the letters are picked in, opened from a name's "…" button: the name-input screen
// (AlphabetPicker), the name being given in words, and the last thing the names' line said. A dialog
// named after the character, so that a screen reader finds it and says what it is for; like a popup it
// closes when another window is activated, or with Escape.
class AlphabetDialog : public QDialog
{
    Q_OBJECT

public:
    // The letters of `game`, which must have an alphabet, drawn with `graphics` (the game's with the
    // colours as set).
    AlphabetDialog(int character, std::shared_ptr<const LoadedGame> game,
                   std::shared_ptr<const RomGraphics> graphics, QWidget* parent);

    AlphabetPicker* picker() const { return m_picker; }
    // The name as the picture draws it in its small box, and as the field shows it in letters.
    void setName(const NameBytes& name, const QString& text);
    void say(const QString& text);
    QLabel* nameLabel() const { return m_name; }
    QLabel* messageLabel() const { return m_message; }

protected:
    void changeEvent(QEvent* event) override;

private:
    int m_character;
    AlphabetPicker* m_picker;
    QLabel* m_name;
    QLabel* m_message;
    bool m_wasActive = false;
};

} // namespace corvane
