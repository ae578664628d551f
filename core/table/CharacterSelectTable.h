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

    // The table as the game itself has it, record by record: the places the editor starts from
    // (gameLayout()), and the table of the sample ROM image.
    static constexpr std::array<std::uint8_t, Size> GameTable = {
        0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x0C, 0x05, 0x06, 0x40, 0x40, 0x04, 0x04, 0x30, 0x40,
        0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x15, 0x0C, 0x13, 0x06, 0xB0, 0x40, 0x12, 0x04, 0xA0, 0x40,
        0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x18, 0x05, 0x12, 0x40, 0xA0, 0x04, 0x10, 0x30, 0xA0,
        0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x15, 0x18, 0x13, 0x12, 0xB0, 0xA0, 0x12, 0x10, 0xA0, 0xA0,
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
