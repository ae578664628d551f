#pragma once

// Fixture ROM files, shared by every test that reads or writes one. The tests keep their own copy of the
// game's table, so that a slip in the program's copy cannot hide in both.

#include "CharacterSelectTable.h"

#include <QByteArray>
#include <QFile>
#include <QString>

using namespace corvane;

namespace support {

inline constexpr qsizetype RomSize = 262160; // 16-byte header, 256 KiB of PRG, no CHR

// The game's own table: per record the class, 5 untouched bytes, name field, class title, sprite, box,
// cursor.
inline const unsigned char GameTable[64] = {
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x0C, 0x05, 0x06, 0x40, 0x40, 0x04, 0x04, 0x30, 0x40,
    0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x15, 0x0C, 0x13, 0x06, 0xB0, 0x40, 0x12, 0x04, 0xA0, 0x40,
    0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x18, 0x05, 0x12, 0x40, 0xA0, 0x04, 0x10, 0x30, 0xA0,
    0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x15, 0x18, 0x13, 0x12, 0xB0, 0xA0, 0x12, 0x10, 0xA0, 0xA0,
};

// The iNES header of the game: "NES" 1A, 16 program banks of 16 KiB, no character ROM, mapper 1 with
// battery-backed RAM.
inline const unsigned char InesHeader[16] = {0x4E, 0x45, 0x53, 0x1A, 0x10, 0x00, 0x12, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

inline void putByte(QByteArray& rom, qint64 offset, int value)
{
    rom[qsizetype(offset)] = char(value);
}

inline QByteArray withGameTable(QByteArray rom)
{
    for (int i = 0; i < 64; ++i)
        putByte(rom, CharacterSelectTable::Offset + i, GameTable[i]);
    return rom;
}

inline QByteArray withInesHeader(QByteArray rom)
{
    for (int i = 0; i < 16; ++i)
        putByte(rom, i, InesHeader[i]);
    return rom;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace support
