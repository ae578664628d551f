#pragma once

#include <cstdint>

// Where the character select screen's table sits in the ROM image. Every offset is absolute, counted from
// the first byte of the file (the iNES header included).
struct CharacterSelectTable
{
    static constexpr std::int64_t Offset = 237758; // 0x3A0BE
    static constexpr int RecordCount = 4;
    static constexpr int RecordSize = 16;
    // One past the table's last byte (0x3A0FD): a file must be at least this long to hold it.
    static constexpr std::int64_t End = Offset + RecordCount * RecordSize;
    // Bytes the editor touches: 20 objects x (X, Y) plus 4 class codes.
    static constexpr int EditedByteCount = 44;

    static constexpr std::int64_t recordStart(int character) { return Offset + RecordSize * character; }
};

// Field offsets inside one 16-byte record. Bytes 1 to 5 belong to the game and are never touched.
struct CharacterRecord
{
    static constexpr int ClassCode = 0;
    static constexpr int NameFieldX = 6;
    static constexpr int ClassTitleX = 8;
    static constexpr int SpriteX = 10;
    static constexpr int BoxX = 12;
    static constexpr int CursorX = 14;
    // Every Y field is the byte after its X field.
};

static_assert(CharacterSelectTable::End == 237822);
