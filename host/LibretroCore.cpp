/*
 * Maps a libretro core's shared library and fills the function pointers through which the host
 * calls it. open() succeeds only when each symbol was found and the API version matches; on a
 * failure the handle is set back to null, so isOpen() stays false. Until open() has returned an
 * empty string the pointers must not be called, since they may still be null.
 */
#include "LibretroCore.h"

#include <dlfcn.h>

namespace corvane {

LibretroCore::~LibretroCore()
{
    // The library stays mapped: a core may have left threads or handlers behind, and the process ends
    // soon after anyway.
}

std::string LibretroCore::open(const std::string& path)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a message, and not in the middle of a
    // frame.
    m_library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        const char* why = ::dlerror();
        return "The NES core \"" + path + "\" cannot be opened: " + (why ? why : "unknown error") + ".";
    }
    std::string missing;
    const auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(m_library, name));
        if (!function)
            missing += missing.empty() ? name : std::string(", ") + name;
    };
    find(apiVersion, "retro_api_version");
    find(getSystemInfo, "retro_get_system_info");
    find(setEnvironment, "retro_set_environment");
    find(setVideoRefresh, "retro_set_video_refresh");
    find(setAudioSample, "retro_set_audio_sample");
    find(setAudioSampleBatch, "retro_set_audio_sample_batch");
    find(setInputPoll, "retro_set_input_poll");
    find(setInputState, "retro_set_input_state");
    find(init, "retro_init");
    find(deinit, "retro_deinit");
    find(loadGame, "retro_load_game");
    find(unloadGame, "retro_unload_game");
    find(setControllerPortDevice, "retro_set_controller_port_device");
    find(run, "retro_run");
    find(reset, "retro_reset");
    find(serializeSize, "retro_serialize_size");
    find(serialize, "retro_serialize");
    find(unserialize, "retro_unserialize");
    find(cheatReset, "retro_cheat_reset");
    find(cheatSet, "retro_cheat_set");
    find(memoryData, "retro_get_memory_data");
    find(memorySize, "retro_get_memory_size");
    if (!missing.empty()) {
        m_library = nullptr;
        return "\"" + path + "\" is not a libretro core: it lacks " + missing + ".";
    }
    // This call has to wait until the missing list is known to be empty, since apiVersion itself
    // may be null.
    if (apiVersion() != libretro::ApiVersion) {
        m_library = nullptr;
        return "The NES core \"" + path + "\" speaks another version of the libretro API.";
    }
    return {};
}

} // namespace corvane
