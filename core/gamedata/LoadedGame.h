#pragma once

#include "CharacterSelectTable.h"
#include "LoadedRom.h"
#include "NameAlphabet.h"
#include "NameEncoding.h"
#include "PreviewSource.h"
#include "RomColours.h"
#include "RomEdits.h"
#include "RomGraphics.h"
#include "RomRecognition.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace corvane {

// What the loaded game says, worked out once per Load from what Load read (LoadedRom) and never changed
// after: whether the preview can draw the ROM and the sentence saying so, its graphics, the file's
// table, the letters of its name-input screen and how names are typed in them, the file's bytes as
// loaded, the places the screen's editing may write with their bytes as loaded, and where its colours are.
// The document holds the one of the file loaded, and every view reads it there; a Load replaces it whole.
class LoadedGame
{
public:
    explicit LoadedGame(LoadedRom rom);
    LoadedGame(const LoadedGame&) = delete;
    LoadedGame& operator=(const LoadedGame&) = delete;

    static std::shared_ptr<const LoadedGame> make(LoadedRom rom)
    {
        return std::make_shared<const LoadedGame>(std::move(rom));
    }

    // What Load read: which file, the table and signature as read, the header and program banks, the
    // fingerprint for Export.
    const LoadedRom& rom() const { return m_rom; }
    const TableSnapshot& seen() const { return m_rom.seen(); }
    const TableBytes& table() const { return m_rom.table(); }
    // The file's bytes as loaded: all of them for a file of at most RomImage::MaxSize bytes
    // (holdsWholeFile()), else the header and the program banks.
    std::span<const std::uint8_t> bytes() const { return m_rom.bytes(); }
    bool holdsWholeFile() const { return m_rom.holdsWholeFile(); }

    // Whether the preview draws the ROM, and as what: the unmodified game, a modified one, or refused.
    RomRecognition::Verdict verdict() const { return m_preview.verdict(); }
    // The refusal for a ROM the preview cannot draw, the note for a modified one; empty for the game
    // itself.
    const std::string& recognitionSentence() const { return m_preview.message(); }
    // The graphics the screen is drawn from; null for a ROM the preview cannot draw.
    const RomGraphics* graphics() const { return m_preview.drawable() ? &m_preview.graphics() : nullptr; }

    // The letters of the name-input screen; none (alphabet().ok() false) with the reason in
    // alphabetProblem() when the ROM's are not laid out as the game's.
    const NameAlphabet& alphabet() const { return m_alphabet; }
    const std::string& alphabetProblem() const { return m_alphabetProblem; }
    const NameEncoding& encoding() const { return m_encoding; }

    // Every place the screen's editing may write, each with its bytes as loaded, to be written as they
    // are (nothing changed yet); the table is one of them.
    const RomEdits& places() const { return m_places; }
    // Where the ROM keeps its colours and what it holds there; none (colours().ok() false, with the
    // sentence in colours().refusal()) when the code that reads them is not the game's.
    const RomColours& colours() const { return m_colours; }
    const RomPlace& tablePlace() const { return *m_places.table(); }

private:
    LoadedRom m_rom;
    PreviewSource m_preview;
    NameAlphabet m_alphabet;
    std::string m_alphabetProblem;
    NameEncoding m_encoding;
    RomEdits m_places;
    RomColours m_colours;
};

} // namespace corvane
