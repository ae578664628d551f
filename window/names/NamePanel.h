#pragma once

#include "NameAlphabet.h"
#include "NameBytes.h"
#include "NameEncoding.h"
#include "RomGraphics.h"

#include <QGroupBox>
#include <QPointer>

#include <array>
#include <optional>

class QLabel;
class QToolButton;

namespace corvane {

class AlphabetPicker;
class LayoutDocument;
class LoadedRom;
class NameField;

// The names the screen starts with, one field a character, in the ROM's own letters: typed, or picked
// from the ROM's name-input screen that a button beside each field opens. A line under them says what was
// left out of the last change, why a name cannot be edited here, or why no name can. It shows the
// document's names and follows their changes; the names the user gives it reports with nameEdited.
class NamePanel : public QGroupBox
{
    Q_OBJECT

public:
    NamePanel(const LayoutDocument& document, QWidget* parent);
    ~NamePanel() override;

    // The ROM just loaded (none: nothing is): its name-input screen is read from the bytes Load read, and
    // its letters drawn with `graphics` when the preview can draw the ROM.
    void showRom(const LoadedRom* rom, const RomGraphics* graphics);

    NameField* field(int character) const { return m_fields[std::size_t(character)]; }
    QToolButton* pickButton(int character) const { return m_pickButtons[std::size_t(character)]; }
    QLabel* mark(int character) const { return m_marks[std::size_t(character)]; }
    QLabel* statusLabel() const { return m_status; }
    // The letters to pick from, while they are open.
    AlphabetPicker* picker() const;
    void openPicker(int character);

Q_SIGNALS:
    void nameEdited(int character, const NameBytes& name, bool continuing);

private:
    void showName(int character);
    void showNames();
    void say(const QString& text);
    void showStart();

    const LayoutDocument& m_document;
    NameAlphabet m_alphabet;
    NameEncoding m_encoding;
    std::optional<RomGraphics> m_graphics;
    QString m_noLetters; // why the letters cannot be drawn
    QString m_start;     // what the line says when nothing else is to be said
    std::array<NameField*, CharacterSelectTable::RecordCount> m_fields{};
    std::array<QToolButton*, CharacterSelectTable::RecordCount> m_pickButtons{};
    std::array<QLabel*, CharacterSelectTable::RecordCount> m_marks{};
    QLabel* m_status;
    QPointer<AlphabetPicker> m_picker;
    int m_pickerCharacter = 0;
};

} // namespace corvane
