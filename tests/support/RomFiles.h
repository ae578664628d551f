#pragma once

// Fixture ROM files, shared by every test that reads or writes one. The tests keep their own copy of the
// sample table, so that a slip in the program's copy cannot hide in both.

#include "CharacterSelectTable.h"

#include <QByteArray>
#include <QFile>
#include <QString>

using namespace corvane;

namespace support {

inline constexpr qsizetype RomSize = 262160; // 16-byte header, 256 KiB of PRG, no CHR

// The sample table: per record the class, 5 untouched bytes, name field, class title, sprite, box,
// cursor.
inline const unsigned char SampleTable[64] = {
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x0B, 0x04, 0x05, 0x38, 0x38, 0x03, 0x03, 0x28, 0x38,
    0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0x0B, 0x12, 0x05, 0xA8, 0x38, 0x11, 0x03, 0x98, 0x38,
    0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x17, 0x04, 0x11, 0x38, 0x98, 0x03, 0x0F, 0x28, 0x98,
    0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0x17, 0x12, 0x11, 0xA8, 0x98, 0x11, 0x0F, 0x98, 0x98,
};

// The iNES header of the game: "NES" 1A, 16 program banks of 16 KiB, no character ROM, mapper 1 with
// battery-backed RAM.
inline const unsigned char InesHeader[16] = {0x4E, 0x45, 0x53, 0x1A, 0x10, 0x00, 0x12, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

inline void putByte(QByteArray& rom, qint64 offset, int value)
{
    rom[qsizetype(offset)] = char(value);
}

inline QByteArray withSampleTable(QByteArray rom)
{
    for (int i = 0; i < 64; ++i)
        putByte(rom, CharacterSelectTable::Offset + i, SampleTable[i]);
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
