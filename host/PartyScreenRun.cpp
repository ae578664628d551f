/*
 * Boots a game in a libretro NES core up to one screen, keeps the core's state from just before
 * the A press that opens it, and renders edited tables from that state. start() comes first, then
 * load(), then frame() as often as wanted. step() runs one frame, during which the core calls back
 * through s_run: videoRefresh() stores the picture and inputState() hands out the buttons. A
 * screen counts as reached when two successive pictures match and the core's RAM holds the table;
 * toIndices() then turns the picture into palette indices.
 */
#include "PartyScreenRun.h"

#include "FramePalette.h"
#include "ReadPatches.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

// Set by the constructor and cleared by the destructor. The callbacks use it unchecked, so the
// core may run only while the object lives, and a second object would take the callbacks over.
PartyScreenRun* s_run = nullptr;

extern "C" bool environmentCallback(unsigned command, void* data)
{
    return s_run->environment(command, data);
}
extern "C" void videoCallback(const void* data, unsigned width, unsigned height, std::size_t pitch)
{
    s_run->videoRefresh(data, width, height, pitch);
}
extern "C" void audioSampleCallback(std::int16_t, std::int16_t) {}
extern "C" std::size_t audioBatchCallback(const std::int16_t*, std::size_t frames)
{
    // The sound is dropped, but the whole batch is reported as taken, so that the core has nothing
    // left to send again.
    return frames;
}
extern "C" void inputPollCallback() {}
extern "C" std::int16_t inputStateCallback(unsigned port, unsigned device, unsigned index, unsigned id)
{
    return s_run->inputState(port, device, index, id);
}
extern "C" void logCallback(int, const char*, ...) {}

// The options that change the frame, pinned; any other option the core asks about keeps its default.
struct PinnedOption
{
    const char* key;
    const char* value;
};
constexpr PinnedOption PinnedOptions[] = {
    {"nestopia_overscan_v", "disabled"},         {"nestopia_overscan_h", "disabled"},
    {"nestopia_ram_power_state", "0x00"},        {"nestopia_palette", "custom"},
    {"nestopia_nospritelimit", "disabled"},      {"nestopia_favored_system", "ntsc"},
    {"nestopia_blargg_ntsc_filter", "disabled"}, {"nestopia_overclock", "1x"},
};

// The presses before A take 16 frames; the game's screen settles 8 frames after it, and one that has not
// within 60 is pressed through again.
constexpr int FramesBeforeA = 16;
constexpr int ScreenOpensWithin = 60;

constexpr unsigned button(libretro::JoypadButton b)
{
    // One bit per libretro button id, the same numbering inputState() shifts by: id 3 gives 1u <<
    // 3 = 8.
    return 1u << b;
}

bool writeFile(const std::string& path, const void* data, std::size_t size)
{
    // With O_EXCL the call fails if the name exists already, so nothing that stands there is
    // overwritten or followed as a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as a failure.
    const bool written = size == 0 || ::write(fd, data, size) == ssize_t(size);
    // close() stands first in the condition so that it runs after a failed write too.
    return ::close(fd) == 0 && written;
}

} // namespace

PartyScreenRun::PartyScreenRun()
{
    s_run = this;
}

PartyScreenRun::~PartyScreenRun()
{
    // The order matters: the game is unloaded before the core is shut down, and s_run is cleared
    // last because the core may still call back during both.
    removeSystemFolder();
    if (m_loaded)
        m_core.unloadGame();
    if (m_core.isOpen())
        m_core.deinit();
    s_run = nullptr;
}

std::string PartyScreenRun::start(const std::string& corePath)
{
    if (std::string failed = m_core.open(corePath); !failed.empty())
        return failed;
    libretro::SystemInfo info{};
    m_core.getSystemInfo(&info);
    m_coreName = std::string(info.libraryName ? info.libraryName : "libretro core") + " " +
                 (info.libraryVersion ? info.libraryVersion : "");
    if (info.needFullpath)
        return "The NES core \"" + corePath +
               "\" loads games only from files, and the frame is made from "
               "the bytes in memory: choose another core.";
    // The callbacks are handed over before init(), since a core may already ask for its
    // environment there.
    m_core.setEnvironment(environmentCallback);
    m_core.setVideoRefresh(videoCallback);
    m_core.setAudioSample(audioSampleCallback);
    m_core.setAudioSampleBatch(audioBatchCallback);
    m_core.setInputPoll(inputPollCallback);
    m_core.setInputState(inputStateCallback);
    m_core.init();
    return {};
}

bool PartyScreenRun::environment(unsigned command, void* data)
{
    switch (command) {
    case libretro::EnvironmentGetCanDupe:
        *static_cast<bool*>(data) = true;
        return true;
    case libretro::EnvironmentGetSystemDirectory:
    case libretro::EnvironmentGetSaveDirectory:
        // The folder exists only around the loading of a game; at other times the core is told
        // there is none.
        if (!m_systemFolderMade)
            return false;
        *static_cast<const char**>(data) = m_systemFolder.c_str();
        return true;
    case libretro::EnvironmentSetPixelFormat: {
        const int format = *static_cast<const int*>(data);
        if (format != libretro::Format0RGB1555 && format != libretro::FormatXRGB8888 &&
            format != libretro::FormatRGB565)
            return false;
        m_pixelFormat = format;
        return true;
    }
    case libretro::EnvironmentGetVariable: {
        auto* variable = static_cast<libretro::Variable*>(data);
        for (const PinnedOption& option : PinnedOptions)
            if (variable->key && std::strcmp(variable->key, option.key) == 0) {
                variable->value = option.value;
                return true;
            }
        variable->value = nullptr;
        return false;
    }
    // The pinned values are constants, so there is never a change for the core to read again.
    case libretro::EnvironmentGetVariableUpdate:
        *static_cast<bool*>(data) = false;
        return true;
    case libretro::EnvironmentGetLogInterface:
        static_cast<libretro::LogCallback*>(data)->log = logCallback;
        return true;
    default:
        return false;
    }
}

// Converts the core's picture to tightly packed 0xRRGGBB pixels, so that settled() can compare
// whole pictures and toIndices() sees one format whatever the core chose.
void PartyScreenRun::videoRefresh(const void* data, unsigned width, unsigned height, std::size_t pitch)
{
    // No data is the same picture again.
    if (!data)
        return;
    m_width = width;
    m_height = height;
    m_picture.resize(std::size_t(width) * height);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (unsigned y = 0; y < height; ++y) {
        // The pitch counts bytes and may exceed the visible line: 256 pixels of 16 bits fill 512
        // bytes, yet the next line may start 1024 bytes on.
        const std::uint8_t* line = bytes + y * pitch;
        std::uint32_t* out = m_picture.data() + std::size_t(y) * width;
        if (m_pixelFormat == libretro::FormatXRGB8888) {
            // The top byte is copied as it comes; toIndices() masks it off.
            std::memcpy(out, line, std::size_t(width) * 4);
            continue;
        }
        for (unsigned x = 0; x < width; ++x) {
            const unsigned p = unsigned(line[2 * x]) | unsigned(line[2 * x + 1]) << 8;
            unsigned r = 0, g = 0, b = 0;
            if (m_pixelFormat == libretro::FormatRGB565) {
                r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
                // The top bits are repeated in the low ones so that the full range is reached:
                // 5-bit 31 becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132, and 6-bit 63 becomes
                // 252 | 3 = 255.
                r = r << 3 | r >> 2, g = g << 2 | g >> 4, b = b << 3 | b >> 2;
            } else {
                r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
                r = r << 3 | r >> 2, g = g << 3 | g >> 2, b = b << 3 | b >> 2;
            }
            out[x] = r << 16 | g << 8 | b;
        }
    }
    m_havePicture = true;
    m_anyPicture = true;
}

std::int16_t PartyScreenRun::inputState(unsigned port, unsigned device, unsigned index, unsigned id) const
{
    // Only the joypad in the first port is answered. The bound on id also keeps the shift below
    // within the width of m_buttons.
    if (port != 0 || device != libretro::DeviceJoypad || index != 0 || id > libretro::A)
        return 0;
    return (m_buttons >> id) & 1;
}

void PartyScreenRun::step(unsigned buttons)
{
    m_buttons = buttons;
    // The swap keeps the last picture without copying it. m_picture then holds stale pixels until
    // the core draws, which is why m_havePicture is cleared before the run.
    std::swap(m_previous, m_picture);
    m_havePrevious = m_havePicture;
    m_havePicture = false;
    m_core.run();
    // A frame the core duped is the one before.
    if (!m_havePicture && m_havePrevious) {
        // Copying it makes the two pictures equal, so a core that dupes a still screen can settle
        // like one that draws every frame.
        m_picture = m_previous;
        m_havePicture = true;
    }
}

bool PartyScreenRun::settled(std::span<const std::uint8_t> table) const
{
    // Equal pictures alone would also accept a still title or a blank transition; the table in RAM
    // tells the wanted screen from those.
    return m_havePicture && m_havePrevious && m_picture == m_previous && ramHolds(table);
}

bool PartyScreenRun::pressAAndSettle(std::span<const std::uint8_t> table, int bound)
{
    // A is held for two frames and then released. These two frames are not tested for settling,
    // but they count towards the bound.
    step(button(libretro::A));
    step(button(libretro::A));
    for (int n = 2; n < bound; ++n) {
        step(0);
        if (settled(table)) {
            // n counts from zero, so n + 1 frames have run: settling at n = 8 means 9 frames after
            // A.
            m_framesAfterA = n + 1;
            return true;
        }
    }
    m_framesAfterA = bound;
    return false;
}

std::string PartyScreenRun::makeSystemFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-frame-XXXXXX";
    // mkdtemp() replaces the X's inside the string itself, so afterwards pattern is the real path.
    if (!::mkdtemp(pattern.data()))
        return "The frame host cannot make its folder for the core in \"" + pattern +
               "\": " + std::strerror(errno) + ".";
    m_systemFolder = pattern;
    m_systemFolderMade = true;
    // The core's colours are ours, and its game database is empty: parsing the built-in one costs more
    // than running the whole intro, and none of it changes the frame of an NTSC cartridge.
    const auto palette = FramePalette::file();
    if (!writeFile(m_systemFolder + "/custom.pal", palette.data(), palette.size()) ||
        !writeFile(m_systemFolder + "/NstDatabase.xml", "", 0))
        return "The frame host cannot write the core's palette in \"" + m_systemFolder + "\".";
    return {};
}

void PartyScreenRun::removeSystemFolder()
{
    // Makes a repeated call do nothing: loadIntoCore(), the failure paths and the destructor each
    // call this without knowing whether the folder still stands.
    if (!m_systemFolderMade)
        return;
    for (const char* name : {"/custom.pal", "/NstDatabase.xml"})
        ::unlink((m_systemFolder + name).c_str());
    ::rmdir(m_systemFolder.c_str());
    // The path itself stays: a core may keep the pointer it was given.
    m_systemFolderMade = false;
}

std::string PartyScreenRun::load(std::vector<std::uint8_t> rom, std::vector<Place> places)
{
    // The same game outside the edited places: the kept state is still its own.
    const auto outside = [&](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size())
            return false;
        // Marks the bytes the places cover, so that the comparison below skips them. The places
        // must lie inside the ROM, which answer() checks before it calls load().
        std::vector<bool> edited(a.size());
        for (const Place& p : places)
            std::fill_n(edited.begin() + std::ptrdiff_t(p.offset), p.length, true);
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!edited[i] && a[i] != b[i])
                return false;
        return true;
    };
    // The boot is skipped, and m_rom keeps its old bytes inside the places. That does no harm,
    // because frame() supplies the bytes of every place anew.
    if (m_loaded && places == m_places && outside(rom, m_rom))
        return {};

    if (m_loaded)
        m_core.unloadGame();
    m_loaded = false;
    m_state.clear();
    m_rom = std::move(rom);
    m_places = std::move(places);
    m_editedLength = 0;
    for (const Place& p : m_places)
        m_editedLength += p.length;

    // The folder must stand before loadIntoCore(), because the core asks for its path while
    // loading, and loadIntoCore() removes it as soon as loadGame() returns.
    if (std::string failed = makeSystemFolder(); !failed.empty()) {
        removeSystemFolder();
        return failed;
    }
    if (!loadIntoCore(m_rom))
        return "The NES core refused the ROM.";
    // Each newly booted ROM gives the read patches another try, even if the last one had to do
    // without them.
    m_patchesTaken = true;

    // This is the ROM's own table, since nothing is edited during the boot. front() needs at least
    // one place.
    const std::span<const std::uint8_t> table(m_rom.data() + m_places.front().offset,
                                              m_places.front().length);
    const std::size_t stateSize = m_core.serializeSize();
    if (stateSize == 0)
        return "The NES core cannot save its state, which the frame is made from.";
    m_havePicture = m_havePrevious = m_anyPicture = false;
    // As a player does: wait for the title, Start, Down to New Game, then A; repeated while the intro
    // takes longer than the game's own.
    int frames = 0;
    // A failed try costs 16 + 60 = 76 frames. After seven of them 532 is still below 600, so an
    // eighth begins and the loop ends at 608.
    while (frames < FrameBound) {
        for (const auto& [buttons, count] :
             {std::pair{0u, 8}, {button(libretro::Start), 2}, {button(libretro::Down), 2}, {0u, 4}})
            for (int i = 0; i < count; ++i)
                step(buttons);
        // Saved anew on each try, right before A, so the state that remains is the one from which
        // the screen did open.
        m_state.resize(stateSize);
        if (!m_core.serialize(m_state.data(), m_state.size()))
            return "The NES core could not save its state, which the frame is made from.";
        const bool reached = pressAAndSettle(table, ScreenOpensWithin);
        frames += FramesBeforeA + m_framesAfterA;
        if (reached) {
            m_bootFrames = frames;
            return toIndices();
        }
    }
    m_state.clear();
    m_loaded = false;
    m_core.unloadGame();
    if (!m_anyPicture)
        return "The NES core gave no picture.";
    return "In ten seconds of game time the game did not reach the party screen.";
}

bool PartyScreenRun::loadIntoCore(const std::vector<std::uint8_t>& bytes)
{
    if (m_loaded)
        m_core.unloadGame();
    m_loaded = false;
    // The game info below points into this copy. It is a member so that the bytes outlive the
    // call, and it is replaced only after the old game was unloaded.
    m_inCore = bytes;
    const libretro::GameInfo game{"party-screen.nes", m_inCore.data(), m_inCore.size(), nullptr};
    const bool accepted = m_core.loadGame(&game);
    removeSystemFolder();
    if (!accepted)
        return false;
    m_loaded = true;
    // The boot reads the ROM as it is: the last edit's patches would put another table into RAM.
    m_core.cheatReset();
    // A joypad in the first port, as a front end plugs one in; without it a core may read no buttons.
    m_core.setControllerPortDevice(0, libretro::DeviceJoypad);
    return true;
}

bool PartyScreenRun::ramHolds(std::span<const std::uint8_t> table) const
{
    const auto* ram = static_cast<const std::uint8_t*>(m_core.memoryData(libretro::MemorySystemRam));
    // The size is tested before the bytes are read: a table of 64 bytes at 0x0300 needs at least
    // 0x340 bytes of RAM.
    return ram && m_core.memorySize(libretro::MemorySystemRam) >= TableInRam + table.size() &&
           std::equal(table.begin(), table.end(), ram + TableInRam);
}

std::string PartyScreenRun::frame(std::span<const std::uint8_t> edited)
{
    const std::string unsettled = "With this layout the game did not reach the party screen.";
    // The table's bytes come first: those the screen copies into RAM.
    const std::span<const std::uint8_t> table = edited.first(m_places.front().length);
    // The quick way: the loaded ROM stays in the core and the edit is laid over it. If the core
    // turns out to ignore that, control falls through to the reload below.
    if (m_patchesTaken) {
        if (!m_core.unserialize(m_state.data(), m_state.size()))
            return "The NES core did not take back its own state.";
        // Codes of the previous edit would otherwise stay active wherever the new edit sets none.
        m_core.cheatReset();
        std::vector<std::string> codes;
        std::size_t at = 0;
        for (const Place& place : m_places) {
            bool outside = false;
            const std::vector<std::string> more =
                ReadPatches::codes(m_inCore, place.offset, edited.subspan(at, place.length), &outside);
            if (outside)
                return "The edited bytes lie outside the ROM's program, where the core cannot be given them.";
            codes.insert(codes.end(), more.begin(), more.end());
            // The edited bytes lie one place after another: with lengths 64 and 10, the second
            // place starts at 64.
            at += place.length;
        }
        for (std::size_t i = 0; i < codes.size(); ++i)
            m_core.cheatSet(unsigned(i), true, codes[i].c_str());
        // Without this the first frame after the restore could be compared with the last picture
        // of the previous edit.
        m_havePicture = m_havePrevious = false;
        // The screen takes as long as it took after the boot; a layout that changes that gets the bound.
        if (pressAAndSettle(table, FrameBound))
            return toIndices();
        // The table in RAM is the one loaded, not the edited one: the core takes no read patches.
        const std::span<const std::uint8_t> loaded(m_inCore.data() + m_places.front().offset, table.size());
        // Only codes that were given while RAM still shows the loaded table prove that the patches
        // had no effect. In other cases the layout itself is at fault, and a reload is not tried.
        if (codes.empty() || !ramHolds(loaded))
            return unsettled;
        // Later frames go straight to the reload, without first waiting out the whole bound again.
        m_patchesTaken = false;
    }
    // Without read patches: the edited ROM loaded in place of the last, and the state kept restored on it,
    // which it still belongs to, since only the edited bytes differ.
    std::vector<std::uint8_t> editedRom = m_rom;
    std::size_t at = 0;
    for (const Place& place : m_places) {
        std::copy_n(edited.begin() + std::ptrdiff_t(at), place.length,
                    editedRom.begin() + std::ptrdiff_t(place.offset));
        at += place.length;
    }
    // The same edit twice in a row needs no reload, only the restored state.
    if (editedRom != m_inCore) {
        if (std::string failed = makeSystemFolder(); !failed.empty()) {
            removeSystemFolder();
            return failed;
        }
        if (!loadIntoCore(editedRom))
            return "The NES core refused the edited ROM.";
    }
    // The restore has to follow the load, which starts the game from power-on.
    if (!m_core.unserialize(m_state.data(), m_state.size()))
        return "The NES core did not take back its own state.";
    m_havePicture = m_havePrevious = false;
    if (!pressAAndSettle(table, FrameBound))
        return unsettled;
    return toIndices();
}

std::string PartyScreenRun::toIndices()
{
    if (!m_havePicture)
        return "The NES core gave no picture.";
    if (m_width != Width || m_height != Height)
        return "The NES core gave a picture of " + std::to_string(m_width) + " x " +
               std::to_string(m_height) + " pixels, not all of the console's 256 x 240.";
    m_indices.resize(m_picture.size());
    // No masked colour can equal this value, so the first pixel is always looked up.
    std::uint32_t lastColour = ~0u;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < m_picture.size(); ++i) {
        const std::uint32_t colour = m_picture[i] & 0xFFFFFFu;
        // Neighbouring pixels often share a colour, so a run of them costs a single lookup.
        if (colour != lastColour) {
            lastColour = colour;
            lastIndex = FramePalette::indexOf(colour);
        }
        m_indices[i] = lastIndex;
    }
    return {};
}

} // namespace corvane
