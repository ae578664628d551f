#include "NameField.h"

#include "EditKeys.h"

#include <QKeyEvent>

namespace corvane {

namespace {

QString fromU32(const std::u32string& text)
{
    return QString::fromStdU32String(text);
}

// Characters as a message quotes them: control characters by their pictures (a line break as U+240A).
QString quoted(const std::u32string& text)
{
    std::u32string shown;
    for (char32_t c : text)
        if (shown.find(c) == std::u32string::npos)
            shown += c < 0x20 ? char32_t(0x2400 + c) : c == 0x7F ? char32_t(0x2421) : c;
    return QStringLiteral("\u201C%1\u201D").arg(fromU32(shown));
}

} // namespace

NameField::NameField(int character, QWidget* parent) : QLineEdit(parent), m_character(character)
{
    setObjectName(QStringLiteral("nameField_%1").arg(character));
    setAccessibleName(QStringLiteral("Name of character %1").arg(character + 1));
    // Four of the widest letters, and the frame.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 16);
    setReadOnly(true);
    connect(this, &QLineEdit::textEdited, this, &NameField::textEditedByUser);
    // A change that does not come from the keyboard or the mouse (assistive technology setting the text)
    // is read the same way.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_showing && text() != m_shownText)
            textEditedByUser();
    });
}

void NameField::setEncoding(const NameEncoding& encoding)
{
    m_encoding = encoding;
    m_shown = m_encoding.show(m_bytes);
    m_letters = m_shown.letters;
    display();
}

void NameField::showName(const NameBytes& name)
{
    if (name == m_bytes)
        return;
    m_bytes = name;
    m_shown = m_encoding.show(name);
    m_letters = m_shown.letters;
    display();
}

void NameField::display()
{
    m_shownText = fromU32(NameEncoding::textOf(m_letters));
    setReadOnly(!nameEditable());
    setToolTip(nameEditable()
                   ? QString()
                   : QStringLiteral("Not editable here: %1.").arg(QString::fromStdString(m_shown.why)));
    if (text() == m_shownText)
        return;
    m_showing = true;
    setText(m_shownText);
    m_showing = false;
}

std::pair<std::size_t, std::size_t> NameField::selectionOrCursor() const
{
    if (hasSelectedText()) {
        const auto from = std::size_t(selectionStart());
        return {from, from + std::size_t(selectedText().size())};
    }
    return {std::size_t(cursorPosition()), std::size_t(cursorPosition())};
}

// Whatever the line edit did to its text, as one replacement of the letters between what stayed the same
// at the start and at the end; every letter is one character of the text shown.
void NameField::textEditedByUser()
{
    if (m_showing)
        return;
    const QString now = text();
    if (!nameEditable()) {
        display();
        return;
    }
    const qsizetype most = std::min(now.size(), m_shownText.size());
    qsizetype start = 0;
    while (start < most && now[start] == m_shownText[start])
        ++start;
    qsizetype end = 0;
    while (end < most - start && now[now.size() - 1 - end] == m_shownText[m_shownText.size() - 1 - end])
        ++end;
    const QString inserted = now.mid(start, now.size() - end - start);
    const auto from = std::size_t(start), to = std::size_t(m_shownText.size() - end);
    apply(m_encoding.type(m_letters, from, to, inserted.toStdU32String()), inserted.size() > 1);
}

void NameField::replace(std::size_t from, std::size_t to, const QString& text)
{
    if (!nameEditable())
        return;
    apply(m_encoding.type(m_letters, from, to, text.toStdU32String()), text.size() > 1);
}

void NameField::typeText(const QString& text)
{
    const auto [from, to] = selectionOrCursor();
    replace(from, to, text);
}

void NameField::pick(std::uint8_t code)
{
    if (!nameEditable())
        return;
    const auto [from, to] = selectionOrCursor();
    apply(m_encoding.pick(m_letters, from, to, {code}), false);
}

void NameField::eraseBack()
{
    if (!nameEditable())
        return;
    auto [from, to] = selectionOrCursor();
    if (from == to) {
        if (from == 0)
            return;
        --from;
    }
    NameEncoding::Edit edit;
    edit.letters = m_letters;
    edit.letters.erase(edit.letters.begin() + std::ptrdiff_t(from),
                       edit.letters.begin() + std::ptrdiff_t(to));
    edit.cursor = from;
    apply(edit, false);
}

void NameField::apply(const NameEncoding::Edit& edit, bool several)
{
    m_letters = edit.letters;
    m_showing = true;
    m_shownText = fromU32(NameEncoding::textOf(m_letters));
    // Set again also when it did not change: a refused key must not stay, and the line edit's own history
    // of the text has no business here.
    setText(m_shownText);
    setCursorPosition(int(edit.cursor));
    m_showing = false;

    QString message;
    if (!edit.notLetters.empty() || !edit.beyondFour.empty()) {
        const QString notLetters = quoted(edit.notLetters);
        const QString beyond = quoted(edit.beyondFour);
        if (several) {
            QStringList leftOut;
            if (!edit.notLetters.empty())
                leftOut << QStringLiteral("%1, no letters of this ROM's name-input screen").arg(notLetters);
            if (!edit.beyondFour.empty())
                leftOut << QStringLiteral("%1, past the name's four letters").arg(beyond);
            message = QStringLiteral("Took only what fits the name; left out %1.")
                          .arg(leftOut.join(QStringLiteral(", and ")));
        } else if (!edit.notLetters.empty()) {
            message = QStringLiteral("%1 is no letter of this ROM's name-input screen: nothing was typed.")
                          .arg(notLetters);
        } else {
            message = QStringLiteral("A name has four letters at most: %1 was not added.").arg(beyond);
        }
    }
    const NameBytes bytes = NameEncoding::bytesOf(m_letters);
    if (bytes != m_bytes) {
        m_bytes = bytes;
        const bool continuing = m_continuing;
        m_continuing = true;
        Q_EMIT edited(m_character, bytes, continuing);
    }
    Q_EMIT said(m_character, message);
}

void NameField::focusInEvent(QFocusEvent* event)
{
    startEdit();
    QLineEdit::focusInEvent(event);
}

// The editor's undo and redo keys are the window's: the renames are steps of its history.
bool NameField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        editKey(*static_cast<QKeyEvent*>(event)) != EditKey::None) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

} // namespace corvane
