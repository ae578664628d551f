#include "LoadedGame.h"

namespace corvane {

LoadedGame::LoadedGame(LoadedRom rom) : m_rom(std::move(rom)), m_preview(PreviewSource::fromRom(m_rom))
{
    if (const LayoutResult read = NameAlphabet::read(m_rom.program(), m_alphabet); !read)
        m_alphabetProblem = read.error();
    if (m_alphabet.ok())
        m_encoding = NameEncoding(m_alphabet);
    // A ROM whose colours cannot be found keeps the rest of its editing; the sentence says why.
    (void)RomColours::read(m_rom.program(), m_colours);
    // A fresh set always takes the table.
    (void)m_places.put(RomEdits::tablePlace(m_rom.table(), m_rom.table()));
}

} // namespace corvane
