#pragma once

// The few parts of the libretro API the host uses, declared from its public documentation (the API is a
// plain C ABI, stable at version 1), so that building the host needs no emulator's package at all.

#include <cstddef>
#include <cstdint>

namespace corvane::libretro {

constexpr unsigned ApiVersion = 1;

constexpr unsigned EnvironmentGetCanDupe = 3;
constexpr unsigned EnvironmentGetSystemDirectory = 9;
constexpr unsigned EnvironmentSetPixelFormat = 10;
constexpr unsigned EnvironmentGetVariable = 15;
constexpr unsigned EnvironmentGetVariableUpdate = 17;
constexpr unsigned EnvironmentGetLogInterface = 27;
constexpr unsigned EnvironmentGetSaveDirectory = 31;

enum PixelFormat : int
{
    Format0RGB1555 = 0,
    FormatXRGB8888 = 1,
    FormatRGB565 = 2
};

constexpr unsigned DeviceJoypad = 1;
enum JoypadButton : unsigned
{
    B = 0,
    Y = 1,
    Select = 2,
    Start = 3,
    Up = 4,
    Down = 5,
    Left = 6,
    Right = 7,
    A = 8
};

constexpr unsigned MemorySystemRam = 2;

struct GameInfo
{
    const char* path;
    const void* data;
    std::size_t size;
    const char* meta;
};

struct SystemInfo
{
    const char* libraryName;
    const char* libraryVersion;
    const char* validExtensions;
    bool needFullpath;
    bool blockExtract;
};

struct Variable
{
    const char* key;
    const char* value;
};

using LogPrintf = void (*)(int level, const char* format, ...);
struct LogCallback
{
    LogPrintf log;
};

extern "C" {
using EnvironmentCallback = bool (*)(unsigned command, void* data);
using VideoRefreshCallback = void (*)(const void* data, unsigned width, unsigned height, std::size_t pitch);
using AudioSampleCallback = void (*)(std::int16_t left, std::int16_t right);
using AudioSampleBatchCallback = std::size_t (*)(const std::int16_t* data, std::size_t frames);
using InputPollCallback = void (*)();
using InputStateCallback = std::int16_t (*)(unsigned port, unsigned device, unsigned index, unsigned id);
}

} // namespace corvane::libretro
