#pragma once

#include "NameBytes.h"
#include "NameEncoding.h"

#include <QLineEdit>

namespace corvane {

// One character's name, up to four letters of the ROM's name-input screen. Whatever reaches the field
// (a key, a paste, a drop, an input method, a letter picked) is read letter by letter against the ROM's
// alphabet: what is no letter of it is left out and said so, as is a fifth letter, and the field then
// shows exactly the letters the name's bytes hold. A name whose bytes are not all letters of the alphabet
// is shown as well as it can be and cannot be edited here. It reports the names the user gives and
// changes nothing itself; the editor's undo and redo keys reach the window, whose steps the renames are.
class NameField : public QLineEdit
{
    Q_OBJECT

public:
    NameField(int character, QWidget* parent);

    int character() const { return m_character; }
    void setEncoding(const NameEncoding& encoding);
    // The name the document holds. The letters typed stay as they are when they give these bytes (a blank
    // typed at the end stays until the next letter).
    void showName(const NameBytes& name);
    // Whether the name shown can be edited here; if not, why (the end of a sentence).
    bool nameEditable() const { return m_shown.editable && m_encoding.canEdit(); }
    const std::string& whyNotEditable() const { return m_shown.why; }
    const NameEncoding::Letters& letters() const { return m_letters; }

    // A letter picked from the alphabet, at the cursor over the selection.
    void pick(std::uint8_t code);
    // The letter before the cursor, or the selection, taken out.
    void eraseBack();
    // Text typed elsewhere for this name (into the picker), as if typed here.
    void typeText(const QString& text);
    // The next change starts a step of its own.
    void startEdit() { m_continuing = false; }

Q_SIGNALS:
    // The user gave the name these bytes; `continuing` when the change goes on from the last one.
    void edited(int character, const NameBytes& name, bool continuing);
    // What the last change left out, or empty when it took everything.
    void said(int character, const QString& message);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void textEditedByUser();
    void replace(std::size_t from, std::size_t to, const QString& text);
    void apply(const NameEncoding::Edit& edit, bool several);
    void display();
    std::pair<std::size_t, std::size_t> selectionOrCursor() const;

    int m_character;
    NameEncoding m_encoding;
    NameEncoding::Shown m_shown;
    NameEncoding::Letters m_letters;
    QString m_shownText;
    NameBytes m_bytes = BlankName;
    bool m_showing = false;
    bool m_continuing = false;
};

} // namespace corvane
