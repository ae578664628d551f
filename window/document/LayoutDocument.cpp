#include "LayoutDocument.h"

#include "ChangeClassCommand.h"
#include "ChangeColourCommand.h"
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
    m_colours = m_game ? ScreenColours(m_game->colours()) : ScreenColours();
    takeGraphics();
    for (int c = 0; c < ColourSlot::ClassCount; ++c)
        m_palettesApart[std::size_t(c)] =
            m_colours.palette(ColourSlot::classPalette(c)) != m_colours.palette(ColourSlot::battlePalette(c));
    showClassesOrStartTexts();
    Q_EMIT layoutReplaced();
}

void LayoutDocument::setColour(ColourSlot slot, std::uint8_t colour)
{
    if (!m_colours.editable() || !slot.isColour() || m_colours.value(slot) == colour)
        return;
    pushColours(m_colours.with(m_colours.given(), slot, colour), QString::fromStdString(slot.title()));
}

void LayoutDocument::choosePalette(int cls, int palette, PaletteTable table)
{
    if (!m_colours.editable())
        return;
    const ColourSlot here = ColourSlot::classPalette(cls), battle = ColourSlot::battlePalette(cls);
    const bool both = palettesTogether(cls);
    ScreenColours::Given given = m_colours.given();
    if (table == PaletteTable::Here || both)
        given = m_colours.with(given, here, m_colours.withPalette(here, palette));
    if (table == PaletteTable::Battle || both)
        given = m_colours.with(given, battle, m_colours.withPalette(battle, palette));
    if (given == m_colours.given())
        return;
    const ColourSlot named = table == PaletteTable::Battle && !both ? battle : here;
    pushColours(given, QString::fromStdString(named.title()));
}

void LayoutDocument::setPalettesTogether(int cls, bool together)
{
    if (!m_colours.editable() || together == palettesTogether(cls))
        return;
    const ColourSlot here = ColourSlot::classPalette(cls), battle = ColourSlot::battlePalette(cls);
    if (together && m_colours.palette(battle) != m_colours.palette(here)) {
        // The battle's palette becomes the one here: a step, whose undo sets them apart again.
        std::array<bool, ColourSlot::ClassCount> apart = m_palettesApart;
        apart[std::size_t(cls)] = false;
        m_undoStack->push(new ChangeColourCommand(
            *this,
            m_colours.with(m_colours.given(), battle, m_colours.withPalette(battle, m_colours.palette(here))),
            apart, QString::fromStdString(battle.title())));
        return;
    }
    m_palettesApart[std::size_t(cls)] = !together;
    Q_EMIT coloursChanged();
}

void LayoutDocument::pushColours(const ScreenColours::Given& given, const QString& text)
{
    m_undoStack->push(new ChangeColourCommand(*this, given, m_palettesApart, text));
}

void LayoutDocument::applyColours(const ScreenColours::Given& given,
                                  const std::array<bool, ColourSlot::ClassCount>& apart)
{
    m_colours.setGiven(given);
    m_palettesApart = apart;
    // Palettes that differ are shown apart, whatever step made them differ.
    for (int c = 0; c < ColourSlot::ClassCount; ++c)
        if (m_colours.palette(ColourSlot::classPalette(c)) != m_colours.palette(ColourSlot::battlePalette(c)))
            m_palettesApart[std::size_t(c)] = true;
    takeGraphics();
    Q_EMIT coloursChanged();
}

// What the game would draw from the file as Save would write it: the graphics taken out as Load's were,
// from the loaded bytes with the given colours put in, so that a colour wherever the game reads it (a
// byte two tables share too) shows as the game would show it.
void LayoutDocument::takeGraphics()
{
    if (!m_game || !m_game->graphics()) {
        m_graphics.reset();
        return;
    }
    if (m_colours.given().empty()) {
        m_graphics = std::shared_ptr<const RomGraphics>(m_game, m_game->graphics());
        return;
    }
    std::vector<std::uint8_t> program(m_game->rom().program().begin(), m_game->rom().program().end());
    m_colours.applyTo(program);
    auto graphics = std::make_shared<RomGraphics>();
    if (RomGraphics::extract(program, *graphics))
        m_graphics = std::move(graphics);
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
    // A colour byte is a place of its own once the user gave it: the others are never written.
    for (const RomPlace& place : m_colours.places())
        (void)edits.put(place);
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
