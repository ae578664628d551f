#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// Where the character select screen's table sits in the ROM image. Every offset is absolute, counted from
// the first byte of the file (the iNES header included).
struct CharacterSelectTable
{
    static constexpr std::int64_t Offset = 237758; // 0x3A0BE: the 16-byte iNES header, then 0x3A0AE
    static constexpr int RecordCount = 4;
    static constexpr int RecordSize = 16;
    // The span of the four records, bytes 1 to 5 of each included.
    static constexpr int Size = RecordCount * RecordSize;
    // One past the table's last byte (0x3A0FD): a file must be at least this long to hold it.
    static constexpr std::int64_t End = Offset + Size;
    // Bytes the editor touches: 20 objects x (X, Y) plus 4 class codes.
    static constexpr int EditedByteCount = 44;

    static constexpr std::int64_t recordStart(int character) { return Offset + RecordSize * character; }

    // A table of the project's own, record by record: boxes at tiles (3,3), (17,3), (3,15), (17,15), each
    // with its things at the same places in it. The places the editor starts from (sampleLayout()), and the
    // table of the sample ROM image.
    static constexpr std::array<std::uint8_t, Size> SampleTable = {
        0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x0B, 0x04, 0x05, 0x38, 0x38, 0x03, 0x03, 0x28, 0x38,
        0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0x0B, 0x12, 0x05, 0xA8, 0x38, 0x11, 0x03, 0x98, 0x38,
        0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x17, 0x04, 0x11, 0x38, 0x98, 0x03, 0x0F, 0x28, 0x98,
        0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0x17, 0x12, 0x11, 0xA8, 0x98, 0x11, 0x0F, 0x98, 0x98,
    };
};

// The table's 64 bytes, as a file holds them: the one type wherever the whole table is meant.
using TableBytes = std::array<std::uint8_t, CharacterSelectTable::Size>;

// Field offsets inside one 16-byte record. Byte 1 belongs to the game: the writer puts back exactly what
// it read there, as it does for a name the user did not give.
struct CharacterRecord
{
    static constexpr int ClassCode = 0;
    // The name the screen starts with: four text codes.
    static constexpr int Name = 2;
    static constexpr int NameLength = 4;
    static constexpr int NameFieldX = 6;
    static constexpr int ClassTitleX = 8;
    static constexpr int SpriteX = 10;
    static constexpr int BoxX = 12;
    static constexpr int CursorX = 14;
    // Every Y field is the byte after its X field.
};

static_assert(CharacterSelectTable::End == 237822);
// The writer puts the whole span back with one write. Lying inside one 4 KiB page, that write reaches the
// page cache whole or not at all even when the process is killed; inside one 512-byte sector (237568 to
// 238079), a disk that writes sectors whole keeps it whole across a power cut too.
static_assert(CharacterSelectTable::Offset / 4096 == (CharacterSelectTable::End - 1) / 4096);
static_assert(CharacterSelectTable::Offset / 512 == (CharacterSelectTable::End - 1) / 512);

} // namespace corvane
