#pragma once

#include "CharacterSelectTable.h"
#include "LayoutResult.h"
#include "RomEdits.h"
#include "SystemCalls.h"
#include "TableFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// A whole ROM file in memory, read through the same checks as a load (a regular file that holds the whole
// table). A patch needs the file around the table: its length and checksum, and every byte for BPS.
class RomImage
{
public:
    // What the editor remembers of the file at Load, so that it can tell later whether a file is still the
    // one that was loaded without keeping all of it.
    struct Fingerprint
    {
        std::int64_t size = 0;
        std::uint32_t crc = 0;
        TableBytes table{};

        friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
    };

    // The largest file taken whole: what an IPS patch can reach, and many times any NES ROM image. A larger
    // (perhaps sparse) file is refused rather than read into memory.
    static constexpr std::int64_t MaxSize = std::int64_t(1) << 24;

    // On failure `image` is untouched.
    static LayoutResult read(const std::filesystem::path& path, RomImage& image,
                             SystemCalls& calls = SystemCalls::real());
    // The one read of a file's bytes from its first on, on a `file` that open() checked: all of them for a
    // file of at most MaxSize bytes (`whole`), else only its first `ofLargerFile` bytes. Closed after it.
    static LayoutResult readFromStart(TableFile& file, std::int64_t ofLargerFile,
                                      std::vector<std::uint8_t>& bytes, bool& whole);
    // The fingerprint of a whole file's bytes.
    static Fingerprint fingerprintOf(std::span<const std::uint8_t> bytes);
    // Why a file of `length` bytes (more than MaxSize) is not taken whole; `quotedPath` as the messages
    // name it.
    static std::string tooLargeToTakeWhole(const std::string& quotedPath, std::int64_t length);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    TableBytes table() const;
    void setTable(const TableBytes& table);
    // Every place's bytes to write put in, or its bytes as loaded; refused, with the image unchanged,
    // when the file is too short to hold them all (`quotedPath` as the messages name it).
    LayoutResult write(const RomEdits& edits, const std::string& quotedPath);
    LayoutResult putLoaded(const RomEdits& edits, const std::string& quotedPath);
    Fingerprint fingerprint() const;

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace corvane
