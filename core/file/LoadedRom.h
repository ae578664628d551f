#pragma once

#include "CharacterSelectTable.h"
#include "InesHeader.h"
#include "LayoutResult.h"
#include "RomImage.h"
#include "SystemCalls.h"
#include "TableSnapshot.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// What a Load read of a ROM file, with one open and one read: which file it was, the table's 64 bytes
// and the signature as read (what a Save compares the file with), the iNES header and the 16 program
// banks as far as the file holds them (all the preview draws from), and, for a file of at most
// RomImage::MaxSize bytes, all of its bytes and the fingerprint Export recognises the file by. It is kept as
// read: the file may change or go away afterwards.
class LoadedRom
{
public:
    static constexpr int BankCount = 16;
    static constexpr std::int64_t BankSize = 0x4000;
    // The header and the 16 banks: all of a larger file that is read when it is too large to take whole.
    static constexpr std::int64_t ProgramImageSize = InesHeader::Size + BankCount * BankSize;

    // The same checks as every read (a regular file that holds the whole table); the file is opened for
    // reading only. A file of at most RomImage::MaxSize bytes is read whole, for its fingerprint; of a
    // larger one (a sparse file of a terabyte, say) only the first ProgramImageSize bytes, so that it
    // loads at once. On failure `rom` is untouched.
    static LayoutResult read(const std::filesystem::path& path, LoadedRom& rom,
                             SystemCalls& calls = SystemCalls::real());

    // Which file it was, its table as read, and whether it began with the iNES signature.
    const TableSnapshot& seen() const { return m_seen; }
    const TableBytes& table() const { return m_seen.table; }
    bool hasInesSignature() const { return m_seen.hasInesSignature; }
    // Of a ROM that read() filled, which holds at least the whole table.
    std::span<const std::uint8_t, InesHeader::Size> header() const
    {
        return std::span<const std::uint8_t, InesHeader::Size>(m_bytes.data(), InesHeader::Size);
    }
    // The header and the program banks, as many of their bytes as the file holds.
    std::span<const std::uint8_t> program() const
    {
        return std::span(m_bytes).first(std::min(m_bytes.size(), std::size_t(ProgramImageSize)));
    }
    // The file's bytes as read: all of them when holdsWholeFile(), else the header and program banks.
    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    bool holdsWholeFile() const { return m_fingerprint.has_value(); }
    // What Export recognises the file by later; empty, with the reason in fingerprintProblem(), for a file
    // too large to take whole.
    const std::optional<RomImage::Fingerprint>& fingerprint() const { return m_fingerprint; }
    const std::string& fingerprintProblem() const { return m_fingerprintProblem; }

private:
    TableSnapshot m_seen;
    std::vector<std::uint8_t> m_bytes;
    std::optional<RomImage::Fingerprint> m_fingerprint;
    std::string m_fingerprintProblem;
};

} // namespace corvane
