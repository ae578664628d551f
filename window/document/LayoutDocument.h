#pragma once

#include "CharacterClass.h"
#include "EncodedTable.h"
#include "LoadedGame.h"
#include "NameBytes.h"
#include "RomEdits.h"
#include "ScreenColours.h"
#include "ScreenLayout.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QUndoStack;

namespace corvane {

// The one owner of the layout the user edits, and the only way to change it. Every change but a Load is a
// step of the undo history, which the document keeps; every change is announced once, by what it touched:
// one object's position (with the reason it moved), one character's class, one character's name, or the
// whole layout (a Load). It also holds the selection, the object that placement moves. The views only
// read.
//
// Besides the layout it keeps what each class selector shows while its slot holds no class (the text
// typed by hand, or "Character k" at start), so that undoing a class brings that text back as well, and
// the file's table as loaded, whose bytes are shown where the layout has none (the names until the user
// gives one, the class byte of an empty slot). It holds the loaded game (LoadedGame: what the file says,
// read once per Load), which every view reads here; a Load replaces it together with the layout, the
// file's table and the colours, announced once by layoutReplaced. The colours (the classes' palettes, the
// sprite palettes, the boxes') are edited through it too, each pick one step.
//
// Every step of the history is a state of the editor, and a Save writes the state shown, whatever Saves
// came between: the bytes a command writes are the layout's, and every other byte that is shown otherwise
// than at the last Save (toWrite()). So a name given, saved and taken back goes back to the file's bytes
// as loaded in the file too, and an edit of any kind needs no Save of its own.
class LayoutDocument : public QObject
{
    Q_OBJECT

public:
    // A gesture groups the steps of one drag, or of one held arrow key, into a single undo step.
    static constexpr int NoGesture = 0;

    // Why an object moved, so that the readouts can follow the rule of each: a press leaves them as they
    // are, the others show where the object went. A Load moves everything and is told by layoutReplaced.
    enum class PositionChange
    {
        Press,
        Drag,
        Key,
        Undo,
        Redo,
    };
    Q_ENUM(PositionChange)

    explicit LayoutDocument(const ScreenLayout& start, QObject* parent = nullptr);
    ~LayoutDocument() override;

    const ScreenLayout& layout() const { return m_layout; }
    CanvasPosition position(int object) const { return m_layout.positions[object]; }
    std::optional<CharacterClass> characterClass(int character) const { return m_layout.classes[character]; }
    // What selector `character` shows: the class's name, or the text left there while the slot is empty.
    const QString& classText(int character) const { return m_classTexts[character]; }

    // The object that placement moves and the palette shows as chosen; 0 to 19.
    int selectedObject() const { return m_selectedObject; }
    void setSelectedObject(int object);

    QUndoStack* undoStack() const { return m_undoStack; }
    // A new gesture for setPosition; the moves given the same one merge into one step.
    int startGesture() { return ++m_lastGesture; }

    // Object `object` to `position`, exactly, for the reason `why`. One step, unless it continues the step
    // of the same gesture and object at the top of the history; nothing when the object is there already.
    void setPosition(int object, CanvasPosition position, int gesture = NoGesture,
                     PositionChange why = PositionChange::Drag);
    // A class chosen from a selector's list or with its arrow keys: one step, none when it is chosen already.
    void chooseClass(int character, CharacterClass chosen);
    // The selector's text edited by hand: a slot holding a class becomes empty, which is one step; while it
    // stays empty, further typing only updates the text the history brings back, and makes no step.
    void editClassText(int character, const QString& text);
    // Load: the whole layout at once, the file's table as read, and a fresh history. Slots that get a class
    // show its name; the others show what they show at start ("Character k"). The names are the file's,
    // none of them given.
    void replaceLayout(const ScreenLayout& layout, const TableBytes& fileTable = blankTable());
    // A Load of `game`: the game, `layout` and the game's table at once, with one layoutReplaced, so that
    // no view ever sees the new layout with the old game.
    void load(std::shared_ptr<const LoadedGame> game, const ScreenLayout& layout);
    // The game loaded; null before the first Load. It never changes until the next Load.
    const LoadedGame* game() const { return m_game.get(); }
    // The same, for work that may outlive the next Load.
    std::shared_ptr<const LoadedGame> sharedGame() const { return m_game; }

    // The 64 bytes as the editor shows them: the layout's over the file's as loaded.
    TableBytes shownTable() const;
    // What Save, Play and Export put into the table: the layout's bytes, and the others that are shown
    // otherwise than at the last Save or Load.
    EncodedTable toWrite() const;
    // A Save wrote what edits() gave: the history is clean there, and what is shown now is what the next
    // Save compares with.
    void markSaved();

    // What Save, Play and Export Patch write, as places of the file: the table, with toWrite() put into
    // `tableNow` (what the file holds there now: the bytes the editing leaves alone stay as they are), and
    // every other place the editing writes; none before a Load. For a layout whose positions all have a
    // byte (EncodedTable::ok()); otherwise the table's bytes are `tableNow`.
    virtual RomEdits edits(const TableBytes& tableNow) const;

    // A character's name: the four bytes the file has, until the user gives one.
    NameBytes name(int character) const { return m_layout.names[character].value_or(fileName(character)); }
    // Whether the user gave it; otherwise the name is the file's as loaded.
    bool nameGiven(int character) const { return m_layout.names[character].has_value(); }
    NameBytes fileName(int character) const { return nameInTable(m_fileTable, character); }
    // A name given: one step ("Rename character 2"), none when the name is already those bytes. With
    // `continuing`, the step goes on the one at the top of the history when that renamed the same
    // character, so that one edit of a name is one step.
    void rename(int character, const NameBytes& name, bool continuing = false);
    // A table of zeros but for four blank names: what a test's document holds without a file.
    static TableBytes blankTable();

    // The colours as set: the file's, and the bytes the user gave. Not editable when no ROM is loaded or
    // the ROM's colours could not be found.
    const ScreenColours& colours() const { return m_colours; }
    // The graphics the screen is drawn from with the colours as set, taken out of the loaded bytes with
    // the given ones put in: the game's own while none is given. Null without a game the preview can draw.
    std::shared_ptr<const RomGraphics> graphics() const { return m_graphics; }
    // One of the console's colours picked for a colour slot: one step, none when it holds it already.
    void setColour(ColourSlot slot, std::uint8_t colour);
    // Which of a class's tables a palette is chosen for.
    enum class PaletteTable
    {
        Here,   // this screen and the menus; in battle too while the two are together
        Battle, // battles only, once the two are apart
    };
    // Sprite palette `palette` (0-3) chosen for class `cls`: one step, writing both tables while they go
    // together.
    void choosePalette(int cls, int palette, PaletteTable table = PaletteTable::Here);
    // Whether one choice sets a class's palette everywhere: at Load, where the file has the same palette
    // in both tables. Set apart, they are chosen one by one; set together again, the battle's becomes the
    // one here, which is a step when they differ.
    bool palettesTogether(int cls) const { return !m_palettesApart[std::size_t(cls)]; }
    void setPalettesTogether(int cls, bool together);

Q_SIGNALS:
    void positionChanged(int object, LayoutDocument::PositionChange why);
    void selectedObjectChanged(int object);
    void classChanged(int character);
    void layoutReplaced();
    void nameChanged(int character);
    // Any colour, or whether a class's palettes go together.
    void coloursChanged();

private:
    friend class MoveObjectCommand;
    friend class ChangeClassCommand;
    friend class RenameCharacterCommand;
    friend class ChangeColourCommand;

    void replaceAll(std::shared_ptr<const LoadedGame> game, const ScreenLayout& layout,
                    const TableBytes& fileTable);
    // The changes themselves, made by the undo commands.
    void applyPosition(int object, CanvasPosition position, PositionChange why);
    void applyClass(int character, std::optional<CharacterClass> chosen, const QString& text);
    void showClassesOrStartTexts();
    void applyName(int character, const std::optional<NameBytes>& name);
    void applyColours(const ScreenColours::Given& given,
                      const std::array<bool, ColourSlot::ClassCount>& apart);
    void pushColours(const ScreenColours::Given& given, const QString& text);
    void takeGraphics();

    std::shared_ptr<const LoadedGame> m_game;
    ScreenLayout m_layout;
    std::array<QString, CharacterSelectTable::RecordCount> m_classTexts;
    QUndoStack* m_undoStack;
    int m_lastGesture = NoGesture;
    int m_selectedObject = 0;
    TableBytes m_fileTable = blankTable();
    TableBytes m_lastSaved = blankTable();
    int m_renameGesture = NoGesture;
    ScreenColours m_colours;
    std::shared_ptr<const RomGraphics> m_graphics;
    std::array<bool, ColourSlot::ClassCount> m_palettesApart{};
};

} // namespace corvane
