#include "LayoutDocument.h"

#include "ChangeClassCommand.h"
#include "EncodedTable.h"
#include "MoveObjectCommand.h"
#include "RenameCharacterCommand.h"

#include <QUndoStack>

namespace corvane {

namespace {

// The name a selector shows for a class.
QString className(CharacterClass c)
{
    const std::string_view name = characterClassName(c);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace

LayoutDocument::LayoutDocument(const ScreenLayout& start, QObject* parent)
    : QObject(parent), m_layout(start), m_undoStack(new QUndoStack(this))
{
    showClassesOrStartTexts();
    m_lastSaved = shownTable();
}

LayoutDocument::~LayoutDocument() = default;

void LayoutDocument::setSelectedObject(int object)
{
    if (object == m_selectedObject)
        return;
    m_selectedObject = object;
    Q_EMIT selectedObjectChanged(object);
}

void LayoutDocument::setPosition(int object, CanvasPosition position, int gesture, PositionChange why)
{
    if (position == m_layout.positions[object])
        return;
    m_undoStack->push(new MoveObjectCommand(*this, object, position, gesture, why));
}

void LayoutDocument::chooseClass(int character, CharacterClass chosen)
{
    if (m_layout.classes[character] == chosen)
        return;
    m_undoStack->push(new ChangeClassCommand(*this, character, chosen, className(chosen)));
}

void LayoutDocument::editClassText(int character, const QString& text)
{
    if (m_layout.classes[character]) {
        m_undoStack->push(new ChangeClassCommand(*this, character, std::nullopt, text));
        return;
    }
    if (text == m_classTexts[character])
        return;
    // The slot stays empty, so this is no step of its own: it amends the step that emptied the slot when
    // that is the last one (the push merges into it), and otherwise only the text is kept.
    const int top = m_undoStack->index() - 1;
    const QUndoCommand* last = top >= 0 ? m_undoStack->command(top) : nullptr;
    if (last && last->id() == ChangeClassCommand::Id &&
        static_cast<const ChangeClassCommand*>(last)->takesTextOf(character))
        m_undoStack->push(new ChangeClassCommand(*this, character, std::nullopt, text));
    else
        m_classTexts[character] = text;
}

void LayoutDocument::replaceLayout(const ScreenLayout& layout, const TableBytes& fileTable)
{
    replaceAll(nullptr, layout, fileTable);
}

void LayoutDocument::load(std::shared_ptr<const LoadedGame> game, const ScreenLayout& layout)
{
    const TableBytes table = game->table();
    replaceAll(std::move(game), layout, table);
}

void LayoutDocument::replaceAll(std::shared_ptr<const LoadedGame> game, const ScreenLayout& layout,
                                const TableBytes& fileTable)
{
    m_undoStack->clear();
    m_game = std::move(game);
    m_layout = layout;
    m_fileTable = fileTable;
    m_lastSaved = shownTable();
    showClassesOrStartTexts();
    Q_EMIT layoutReplaced();
}

RomEdits LayoutDocument::edits(const TableBytes& tableNow) const
{
    if (!m_game)
        return {};
    RomEdits edits = m_game->places();
    (void)edits.put(m_game->tablePlace().writing([&] {
        const TableBytes table = toWrite().appliedTo(tableNow);
        return std::vector<std::uint8_t>(table.begin(), table.end());
    }()));
    return edits;
}

TableBytes LayoutDocument::blankTable()
{
    TableBytes table{};
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        putNameInTable(table, k, BlankName);
    return table;
}

TableBytes LayoutDocument::shownTable() const
{
    return EncodedTable::encode(m_layout).placedInto(m_fileTable);
}

EncodedTable LayoutDocument::toWrite() const
{
    return EncodedTable::encode(m_layout, m_fileTable, m_lastSaved);
}

void LayoutDocument::markSaved()
{
    m_lastSaved = shownTable();
    m_undoStack->setClean();
}

void LayoutDocument::rename(int character, const NameBytes& name, bool continuing)
{
    if (name == this->name(character))
        return;
    if (!continuing || m_renameGesture == NoGesture)
        m_renameGesture = startGesture();
    m_undoStack->push(new RenameCharacterCommand(*this, character, name, m_renameGesture));
}

void LayoutDocument::applyName(int character, const std::optional<NameBytes>& name)
{
    if (name == m_layout.names[character])
        return;
    m_layout.names[character] = name;
    Q_EMIT nameChanged(character);
}

// A slot with a class shows its name; an empty one what it shows at start, so that nothing of an earlier
// file shows after a Load.
void LayoutDocument::showClassesOrStartTexts()
{
    for (int k = 0; k < CharacterSelectTable::RecordCount; ++k)
        m_classTexts[k] =
            m_layout.classes[k] ? className(*m_layout.classes[k]) : QStringLiteral("Character %1").arg(k + 1);
}

void LayoutDocument::applyPosition(int object, CanvasPosition position, PositionChange why)
{
    if (position == m_layout.positions[object])
        return;
    m_layout.positions[object] = position;
    Q_EMIT positionChanged(object, why);
}

void LayoutDocument::applyClass(int character, std::optional<CharacterClass> chosen, const QString& text)
{
    m_classTexts[character] = text;
    if (chosen == m_layout.classes[character])
        return; // the text alone: the selector shows it already, since the user typed it
    m_layout.classes[character] = chosen;
    Q_EMIT classChanged(character);
}

} // namespace corvane
