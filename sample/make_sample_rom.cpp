// Writes the sample ROM image that lets a newcomer try the editor without a ROM of their own: an iNES
// header, zeros, and only the game's own character select table at its place. No game code or graphics.
// Usage: make_sample_rom OUTPUT
#include "CharacterSelectTable.h"

#include <array>
#include <cstdio>
#include <vector>

using namespace corvane;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    // 16 PRG banks of 16 KiB, no CHR, mapper 1 with battery-backed RAM.
    std::vector<unsigned char> rom(16 + 16 * 16384, 0);
    const std::array<unsigned char, 8> header = {0x4E, 0x45, 0x53, 0x1A, 0x10, 0x00, 0x12, 0x00};
    std::copy(header.begin(), header.end(), rom.begin());
    std::copy(CharacterSelectTable::GameTable.begin(), CharacterSelectTable::GameTable.end(),
              rom.begin() + CharacterSelectTable::Offset);

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(rom.data(), 1, rom.size(), out) != rom.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
