#include "ClassSelector.h"

#include "EditKeys.h"
#include "WidgetFontAsDefault.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>

namespace corvane {

namespace {

QCompleter* noCompletion()
{
    static QPointer<QCompleter> none;
    if (!none)
        none = new QCompleter(QCoreApplication::instance());
    return none;
}

} // namespace

ClassSelector::ClassSelector(int character, QWidget* parent) : QComboBox(parent), m_character(character)
{
    setObjectName(QStringLiteral("Combo1_%1").arg(character));
    // Editable through its own line edit, as setEditable(true) would make it: setEditable also builds
    // the drop-down list's popup at once (about 0.4 MB of Qt's item views, at start-up), which the list
    // builds by itself the first time it opens.
    QLineEdit* edit;
    {
        const WidgetFontAsDefault made(*this);
        edit = new QLineEdit(this);
    }
    edit->setPalette(palette());
    // A line edit that comes with a completer keeps it, and QComboBox then makes none of its own (a
    // completion model over the list, most of what a selector costs to make). This one has no model, is
    // shared by every selector, and is let go below with the rest of completion.
    edit->setCompleter(noCompletion());
    setLineEdit(edit);
    // On Linux, Qt names an editable combo box after its text; the description says whose class it is.
    setAccessibleName(QStringLiteral("Class of character %1").arg(character + 1));
    setAccessibleDescription(accessibleName());
    // Tab and a click give the focus; the wheel, which chooses nothing here, does not.
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert); // Return adds nothing to the list
    setCompleter(nullptr);                // no inline completion: typing "Bl" stays "Bl"
    setMaxVisibleItems(CharacterClassCount);
    for (std::string_view name : CharacterClassNames)
        addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));

    // Left alone, QComboBox chooses the item whose text equals the typed text when editing finishes
    // (Return or focus out). A hand-typed name is not a choice here.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ClassSelector::editedByHand);

    setCurrentIndex(-1); // the owner shows the slot's class or text

    // Activation is the user's choice (the list or the arrow keys); a change of the current item made by
    // the program is not.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (const std::optional<CharacterClass> chosen = chosenClass())
            Q_EMIT classChosen(m_character, *chosen);
    });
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

void ClassSelector::showText(const QString& text)
{
    // What the user has just typed is shown already; setting it again would move the cursor.
    if (currentIndex() < 0 && currentText() == text)
        return;
    // Dropping the chosen item clears the text field; the text comes second.
    setCurrentIndex(-1);
    setEditText(text);
}

void ClassSelector::editedByHand(const QString& text)
{
    if (currentIndex() >= 0) {
        // Dropping the chosen item clears the text field; put back what the user is typing.
        const int cursor = lineEdit()->cursorPosition();
        setCurrentIndex(-1);
        lineEdit()->setText(text);
        lineEdit()->setCursorPosition(cursor);
    }
    Q_EMIT textEdited(m_character, text);
}

// Ignored, so that the wheel goes on to the frame beneath, which scrolls nothing.
void ClassSelector::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

// With the list closed, Page Up and Page Down would step through the classes as the arrow keys do. They
// do nothing here; in the opened list they still move the highlight, and only Return or a click chooses.
// Home and End stay the text field's: they move its cursor.
void ClassSelector::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->accept();
        return;
    }
    switch (editKey(*event)) {
    case EditKey::Undo:
        lineEdit()->undo();
        event->accept();
        return;
    case EditKey::Redo:
        lineEdit()->redo();
        event->accept();
        return;
    case EditKey::None:
        break;
    }
    QComboBox::keyPressEvent(event);
}

// A line edit takes only its platform's standard keys for its own undo and redo (under X11 not Ctrl+Y), and
// the window's shortcut would get the others: the text claims all of the editor's keys for its own. The
// combo box hands the shortcut check to its line edit directly, past any event filter, so it is made here.
bool ClassSelector::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        editKey(*static_cast<QKeyEvent*>(event)) != EditKey::None) {
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

} // namespace corvane
