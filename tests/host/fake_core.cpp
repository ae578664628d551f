// A libretro core of the tests' own, for what a real core does wrong: the first program byte of the ROM it
// is given picks what it does. Otherwise it keeps a table in its RAM at $0300 (the ROM's bytes at 0x3A0BE,
// with the read patches it was given) and shows the whole screen in the colour its first byte names.
#include "Libretro.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace corvane;

namespace {

// Without the 16 header bytes this is 0x3A0AE, or 0x20AE into 16 KB bank 14. With that bank at
// $8000 the table is read at $A0AE, the address below.
constexpr std::size_t TableOffset = 0x3A0BE;
constexpr unsigned TableCpuAddress = 0xA0AE;

libretro::EnvironmentCallback s_environment;
libretro::VideoRefreshCallback s_video;
libretro::InputPollCallback s_poll;
std::vector<std::uint8_t> s_rom;
std::array<std::uint8_t, 0x800> s_ram{};
// The table with the read patches applied; it reaches s_ram only through retro_run.
std::array<std::uint8_t, 64> s_patched{};
char s_mode = 'P';
int s_frames = 0;

void hang()
{
    // pause returns after a handled signal, so the loop keeps the hang endless without using the
    // processor.
    for (;;)
        ::pause();
}

} // namespace

extern "C" {

unsigned retro_api_version()
{
    return libretro::ApiVersion;
}
void retro_get_system_info(libretro::SystemInfo* info)
{
    *info = {"Test core", "1", "nes", false, false};
}
void retro_set_environment(libretro::EnvironmentCallback callback)
{
    s_environment = callback;
}
void retro_set_video_refresh(libretro::VideoRefreshCallback callback)
{
    s_video = callback;
}
void retro_set_audio_sample(libretro::AudioSampleCallback) {}
void retro_set_audio_sample_batch(libretro::AudioSampleBatchCallback) {}
void retro_set_input_poll(libretro::InputPollCallback callback)
{
    s_poll = callback;
}
void retro_set_input_state(libretro::InputStateCallback) {}
void retro_set_controller_port_device(unsigned, unsigned) {}
void retro_init() {}
void retro_deinit() {}

bool retro_load_game(const libretro::GameInfo* game)
{
    const auto* bytes = static_cast<const std::uint8_t*>(game->data);
    // Copied because the caller's buffer need not outlive this call, and retro_cheat_reset reads
    // the ROM again later.
    s_rom.assign(bytes, bytes + game->size);
    s_mode = s_rom.size() > 16 ? char(s_rom[16]) : 'P';
    if (s_mode == 'L')
        return false;
    if (s_rom.size() >= TableOffset + s_patched.size())
        std::memcpy(s_patched.data(), s_rom.data() + TableOffset, s_patched.size());
    int format = libretro::FormatXRGB8888;
    s_environment(libretro::EnvironmentSetPixelFormat, &format);
    return true;
}
void retro_unload_game() {}

void retro_run()
{
    s_poll();
    if (s_mode == 'C')
        std::abort();
    if (s_mode == 'H')
        hang();
    // The table first appears on the 21st frame; until then $0300 holds 0. It is copied again on
    // each later frame, so a new patch shows at the next run.
    if (++s_frames > 20)
        std::memcpy(s_ram.data() + 0x300, s_patched.data(), s_patched.size());
    if (s_mode == 'N')
        return;
    const unsigned height = s_mode == 'S' ? 224 : 240;
    // Red is the colour index times 4 plus 2, green is 255 less red, and blue stays 0x5A, so each
    // of the 64 indices has its own pixel value. Index 0x11 gives red 0x46 and green 0xB9:
    // 0x46B95A.
    std::vector<std::uint32_t> picture(256 * height, 0x5A + ((s_ram[0x300] & 0x3F) * 4u + 2) * 0x10000u +
                                                         (0xFFu - ((s_ram[0x300] & 0x3F) * 4u + 2)) * 0x100u);
    s_video(picture.data(), 256, height, 256 * 4);
}

void retro_reset() {}
std::size_t retro_serialize_size()
{
    // s_patched is not part of the state, so patches outlast a restore.
    return sizeof s_frames + s_ram.size();
}
bool retro_serialize(void* data, std::size_t)
{
    std::memcpy(data, &s_frames, sizeof s_frames);
    std::memcpy(static_cast<char*>(data) + sizeof s_frames, s_ram.data(), s_ram.size());
    return true;
}
bool retro_unserialize(const void* data, std::size_t size)
{
    // The lower-case modes boot normally and fail only when a state is restored.
    if (s_mode == 'c')
        std::abort();
    if (s_mode == 'h')
        hang();
    // Checked before anything is copied, so a refused state leaves the counter and RAM as they
    // were.
    if (size != retro_serialize_size())
        return false;
    std::memcpy(&s_frames, data, sizeof s_frames);
    std::memcpy(s_ram.data(), static_cast<const char*>(data) + sizeof s_frames, s_ram.size());
    return true;
}
void retro_cheat_reset()
{
    std::memcpy(s_patched.data(), s_rom.data() + TableOffset, s_patched.size());
}
void retro_cheat_set(unsigned, bool, const char* code)
{
    // A core that takes no read patches.
    if (s_mode == 'X')
        return;
    // "AAAA?CC:VV"
    const std::string text(code);
    // "A0AE?00:11" puts 0x11 into s_patched[0]. The compare byte after the question mark is not
    // looked at, and addresses outside the table's 64 bytes are ignored.
    const unsigned address = unsigned(std::stoul(text.substr(0, 4), nullptr, 16));
    if (address >= TableCpuAddress && address < TableCpuAddress + s_patched.size())
        s_patched[address - TableCpuAddress] = std::uint8_t(std::stoul(text.substr(8, 2), nullptr, 16));
}
void* retro_get_memory_data(unsigned id)
{
    return id == libretro::MemorySystemRam ? s_ram.data() : nullptr;
}
std::size_t retro_get_memory_size(unsigned id)
{
    return id == libretro::MemorySystemRam ? s_ram.size() : 0;
}

} // extern "C"
