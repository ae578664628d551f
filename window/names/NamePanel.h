#pragma once

#include "LoadedGame.h"
#include "NameBytes.h"

#include <QGroupBox>
#include <QPointer>

#include <array>
#include <memory>

class QLabel;
class QToolButton;

namespace corvane {

class AlphabetDialog;
class AlphabetPicker;
class LayoutDocument;
class NameField;

// The names the screen starts with, one field a character, in the ROM's own letters: typed, or picked
// from the ROM's name-input screen that a button beside each field opens. A line under them says what was
// left out of the last change, why a name cannot be edited here, or why no name can. It shows the
// document's names in the letters of the document's game, and follows their changes and each Load; the
// names the user gives it reports with nameEdited.
class NamePanel : public QGroupBox
{
    Q_OBJECT

public:
    NamePanel(const LayoutDocument& document, QWidget* parent);
    ~NamePanel() override;

    NameField* field(int character) const { return m_fields[std::size_t(character)]; }
    QToolButton* pickButton(int character) const { return m_pickButtons[std::size_t(character)]; }
    QLabel* mark(int character) const { return m_marks[std::size_t(character)]; }
    QLabel* statusLabel() const { return m_status; }
    // The letters to pick from, and the window they are in, while they are open.
    AlphabetPicker* picker() const;
    AlphabetDialog* pickerDialog() const;
    void openPicker(int character);

Q_SIGNALS:
    void nameEdited(int character, const NameBytes& name, bool continuing);

private:
    // The document's game (none before a Load): its name-input screen's letters, drawn with its graphics
    // when the preview can draw the ROM.
    void showGame();
    void showColours();
    // The game's, or one that edits nothing before a Load.
    const NameEncoding& encoding() const;
    void showName(int character);
    void showNames();
    void say(const QString& text);
    void showStart();
    void setStatus(const QString& text);

    const LayoutDocument& m_document;
    std::shared_ptr<const LoadedGame> m_game;
    // The game's with the colours as set, while it can be drawn.
    std::shared_ptr<const RomGraphics> m_graphics;
    QString m_noLetters; // why the letters cannot be drawn
    QString m_start;     // what the line says when nothing else is to be said
    std::array<NameField*, CharacterSelectTable::RecordCount> m_fields{};
    std::array<QToolButton*, CharacterSelectTable::RecordCount> m_pickButtons{};
    std::array<QLabel*, CharacterSelectTable::RecordCount> m_marks{};
    QLabel* m_status;

    QPointer<AlphabetDialog> m_dialog;
    int m_pickerCharacter = 0;
};

} // namespace corvane
