/*
 * Lays out a name field, a picking button and a "not editable" mark for each character, and keeps
 * them in step with the document, which it only reads. An edit leaves through nameEdited; the
 * document's nameChanged brings the result back to showName, which refreshes the field, its mark
 * and button, and the letters' window if it is open for that character. showGame takes over the
 * game and graphics that the other methods work from, and must run before names can be shown.
 * Messages from the fields share one status line, which falls back to m_start when there is
 * nothing to report.
 */
#include "NamePanel.h"

#include "AlphabetDialog.h"
#include "AlphabetPicker.h"
#include "CoreText.h"
#include "LayoutDocument.h"
#include "NameField.h"
#include "PopupPlace.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace corvane {

namespace {
constexpr int Columns = 2;
// Rows of characters, each taking two grid rows (fields, then marks). RecordCount must be a
// multiple of Columns: a remainder would be rounded away and the status line would share a row
// with the last names.
constexpr int Rows = CharacterSelectTable::RecordCount / Columns;
} // namespace

NamePanel::NamePanel(const LayoutDocument& document, QWidget* parent)
    : QGroupBox(QStringLiteral("Default names"), parent), m_document(document)
{
    setObjectName(QStringLiteral("namePanel"));
    auto* layout = new QGridLayout(this);
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k) {
        // The ampersand makes the digit a keyboard shortcut, which the buddy set below turns into
        // focus for the field.
        auto* number = new QLabel(QStringLiteral("&%1").arg(k + 1), this);
        auto* field = new NameField(k, this);
        number->setBuddy(field);
        m_fields[std::size_t(k)] = field;
        connect(field, &NameField::edited, this, &NamePanel::nameEdited);
        connect(field, &NameField::said, this, [this](int, const QString& text) { say(text); });

        auto* pick = new QToolButton(this);
        pick->setObjectName(QStringLiteral("pickLetters_%1").arg(k));
        pick->setText(QStringLiteral("\u2026"));
        pick->setAccessibleName(QStringLiteral("Pick letters for character %1").arg(k + 1));
        pick->setToolTip(QStringLiteral("Pick letters from the ROM's name-input screen"));
        connect(pick, &QToolButton::clicked, this, [this, k] { openPicker(k); });
        m_pickButtons[std::size_t(k)] = pick;

        auto* mark = new QLabel(QStringLiteral("not editable here"), this);
        mark->setObjectName(QStringLiteral("nameMark_%1").arg(k));
        QFont small = mark->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        mark->setFont(small);
        QSizePolicy keep = mark->sizePolicy();
        // A hidden mark keeps its room, so the rows do not shift when one appears or goes.
        keep.setRetainSizeWhenHidden(true);
        mark->setSizePolicy(keep);
        mark->hide();
        m_marks[std::size_t(k)] = mark;

        // Two characters a row, as the boxes stand on the screen.
        const int row = 2 * (k / Columns), column = 3 * (k % Columns);
        // Character index 3 gets row 2 and column 3: its number stands in column 3, its field in
        // 4, its button in 5, and its mark in row 3 under the last two.
        layout->addWidget(number, row, column);
        layout->addWidget(field, row, column + 1);
        layout->addWidget(pick, row, column + 2);
        layout->addWidget(mark, row + 1, column + 1, 1, 2);
    }
    // The fields keep their width; what room is left stays on the right.
    layout->setColumnStretch(3 * Columns, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("nameStatus"));
    m_status->setAccessibleName(QStringLiteral("About the names"));
    m_status->setWordWrap(true);
    // Two lines whatever it says, so that the window does not jump as the messages come and go.
    m_status->setMinimumHeight(2 * m_status->fontMetrics().lineSpacing());
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_status, 2 * Rows, 0, 1, 3 * Columns + 1);
    // Whatever height the window gives the panel, the names stay together at its top.
    layout->setRowStretch(2 * Rows + 1, 1);

    connect(&m_document, &LayoutDocument::nameChanged, this, &NamePanel::showName);
    connect(&m_document, &LayoutDocument::coloursChanged, this, &NamePanel::showColours);
    // A Load brings new names and perhaps another game's letters: both are taken at once.
    connect(&m_document, &LayoutDocument::layoutReplaced, this, [this] {
        // Only another game needs the encodings and start text renewed; showGame shows the names
        // as well.
        if (m_document.sharedGame() != m_game)
            showGame();
        else
            showNames();
    });
    // The signals above tell only of later changes, so the first filling is done by hand.
    showGame();
}

NamePanel::~NamePanel() = default;

AlphabetDialog* NamePanel::pickerDialog() const
{
    return m_dialog;
}

AlphabetPicker* NamePanel::picker() const
{
    return m_dialog ? m_dialog->picker() : nullptr;
}

const NameEncoding& NamePanel::encoding() const
{
    // Static because a reference is returned: it must outlive the call. Callers thus need no check
    // for a missing game.
    static const NameEncoding none;
    return m_game ? m_game->encoding() : none;
}

void NamePanel::showGame()
{
    // An open window still holds the old game's letters, so it goes before the game is replaced.
    if (m_dialog)
        m_dialog->close();
    m_game = m_document.sharedGame();
    if (!m_game) {
        m_start = QStringLiteral("Load a ROM to give its characters their names.");
    } else if (!m_game->alphabet().ok()) {
        m_start = fromCore(m_game->alphabetProblem());
    } else {
        m_start = QStringLiteral("Up to four letters of the ROM's name-input screen; an empty name is four "
                                 "blanks.");
    }
    m_graphics = m_document.graphics();
    m_noLetters = m_graphics
                      ? QString()
                      : QStringLiteral("The preview cannot draw this ROM, so its letters cannot be shown "
                                       "to pick from; they can still be typed.");
    // The encodings come before showNames, so that the names are read with the new alphabet, and
    // after m_game is set, since encoding() looks there.
    for (NameField* field : m_fields)
        field->setEncoding(encoding());
    showNames();
    showStart();
}

// The letters follow the colours as set, in the picker too.
void NamePanel::showColours()
{
    // Graphics that were null when the game was taken stay so until the next showGame.
    if (!m_graphics || m_document.graphics() == m_graphics)
        return;
    m_graphics = m_document.graphics();
    if (AlphabetPicker* letters = picker())
        letters->setGraphics(m_graphics);
}

void NamePanel::showNames()
{
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        showName(k);
}

void NamePanel::showName(int character)
{
    NameField* field = m_fields[std::size_t(character)];
    // The field comes first, since whether the name is editable, and why not, is read from it
    // below. After the user's own edit the bytes already match and the field returns early,
    // leaving its cursor and a trailing blank as typed.
    field->showName(m_document.name(character));
    const bool editable = field->nameEditable();
    QLabel* mark = m_marks[std::size_t(character)];
    // The mark is for one name among editable ones; when none can be edited the line says why.
    mark->setVisible(!editable && encoding().canEdit());
    const QString why =
        QStringLiteral("Not editable here: %1.").arg(QString::fromStdString(field->whyNotEditable()));
    mark->setToolTip(why);
    mark->setAccessibleDescription(why);
    QToolButton* pick = m_pickButtons[std::size_t(character)];
    pick->setEnabled(editable && m_graphics);
    pick->setToolTip(m_graphics ? QStringLiteral("Pick letters from the ROM's name-input screen")
                                : m_noLetters);
    // The window follows its own character only, and closes when that name stops being editable,
    // for instance after a Load.
    if (m_dialog && m_pickerCharacter == character) {
        if (editable)
            m_dialog->setName(m_document.name(character), field->text());
        else
            m_dialog->close();
    }
}

void NamePanel::say(const QString& text)
{
    // A field sends an empty text when its last change left nothing out, which clears an earlier
    // complaint.
    if (text.isEmpty()) {
        showStart();
        return;
    }
    setStatus(text);
}

void NamePanel::showStart()
{
    QString text = m_start;
    // Added only where typing works; otherwise m_start stands alone.
    if (encoding().canEdit() && !m_graphics)
        text += QLatin1Char(' ') + m_noLetters;
    setStatus(text);
}

// Said in the letters' window too, where the user picking is.
void NamePanel::setStatus(const QString& text)
{
    m_status->setText(text);
    m_status->setAccessibleDescription(text);
    if (m_dialog)
        m_dialog->say(text);
}

void NamePanel::openPicker(int character)
{
    NameField* field = m_fields[std::size_t(character)];
    if (!m_graphics || !field->nameEditable())
        return;
    // One window at a time: m_dialog and m_pickerCharacter have room for a single one.
    if (m_dialog)
        m_dialog->close();
    m_pickerCharacter = character;
    auto* dialog = new AlphabetDialog(character, m_game, m_graphics, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setName(m_document.name(character), field->text());
    dialog->say(m_status->text());
    m_dialog = dialog;
    AlphabetPicker* picker = dialog->picker();
    // The focus goes to the picker, not the field, so the field's own focus handling does not
    // begin a new step; without this call the first pick could be joined to earlier typing.
    field->startEdit();
    // The field applies all three at its own cursor or selection, by the same rules as its own
    // keys. The picker's small box changes only once the document has the new name and showName
    // passes it on.
    connect(picker, &AlphabetPicker::picked, field, &NameField::pick);
    connect(picker, &AlphabetPicker::erased, field, &NameField::eraseBack);
    connect(picker, &AlphabetPicker::typed, field, &NameField::typeText);
    // Under the button, kept on the screen.
    const QWidget* button = m_pickButtons[std::size_t(character)];
    // The size must be settled first, because the placement below depends on it.
    dialog->adjustSize();
    dialog->move(PopupPlace::under(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()),
                                   dialog->frameGeometry().size(), button->screen()));
    dialog->show();
    picker->setFocus(Qt::PopupFocusReason);
}

} // namespace corvane
