#pragma once

#include "Libretro.h"

#include <cstdint>
#include <string>

namespace corvane {

// A libretro core's shared library opened with dlopen, and the functions the host calls in it. The API's
// callbacks carry no context, so there is one core a process.
class LibretroCore
{
public:
    LibretroCore() = default;
    LibretroCore(const LibretroCore&) = delete;
    LibretroCore& operator=(const LibretroCore&) = delete;
    ~LibretroCore();

    // Empty on success, else the sentence saying why the core cannot be used.
    std::string open(const std::string& path);
    bool isOpen() const { return m_library != nullptr; }

    unsigned (*apiVersion)() = nullptr;
    void (*getSystemInfo)(libretro::SystemInfo*) = nullptr;
    void (*setEnvironment)(libretro::EnvironmentCallback) = nullptr;
    void (*setVideoRefresh)(libretro::VideoRefreshCallback) = nullptr;
    void (*setAudioSample)(libretro::AudioSampleCallback) = nullptr;
    void (*setAudioSampleBatch)(libretro::AudioSampleBatchCallback) = nullptr;
    void (*setInputPoll)(libretro::InputPollCallback) = nullptr;
    void (*setInputState)(libretro::InputStateCallback) = nullptr;
    void (*init)() = nullptr;
    void (*deinit)() = nullptr;
    bool (*loadGame)(const libretro::GameInfo*) = nullptr;
    void (*unloadGame)() = nullptr;
    void (*setControllerPortDevice)(unsigned port, unsigned device) = nullptr;
    void (*run)() = nullptr;
    void (*reset)() = nullptr;
    std::size_t (*serializeSize)() = nullptr;
    bool (*serialize)(void*, std::size_t) = nullptr;
    bool (*unserialize)(const void*, std::size_t) = nullptr;
    void (*cheatReset)() = nullptr;
    void (*cheatSet)(unsigned, bool, const char*) = nullptr;
    void* (*memoryData)(unsigned) = nullptr;
    std::size_t (*memorySize)(unsigned) = nullptr;

private:
    void* m_library = nullptr;
};

} // namespace corvane
