#pragma once

#include "LibretroCore.h"
#include "NesScreen.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// A libretro NES core driven into the character select screen: the core's options pinned so that the frame
// is the same on every run (power-on RAM, all 240 lines, colours the index is read from), the joypad
// pressed as a player does from power-on, and the core's state kept from just before the A that opens
// the screen. Each edit then restores that state, hands the edited bytes to the core as read patches,
// presses A and runs until the screen settles. The state belongs to the ROM's bytes outside the edited
// span, which a new ROM is compared on.
class PartyScreenRun
{
public:
    static constexpr int Width = NesScreen::Width;
    static constexpr int Height = NesScreen::Height;
    // Ten seconds of game time, for the intro and for the screen after A.
    static constexpr int FrameBound = 600;
    // The screen copies the table here once it is open.
    static constexpr std::uint16_t TableInRam = 0x0300;

    PartyScreenRun();
    ~PartyScreenRun();
    PartyScreenRun(const PartyScreenRun&) = delete;
    PartyScreenRun& operator=(const PartyScreenRun&) = delete;

    // Each gives an empty string on success, else the sentence for the user.
    std::string start(const std::string& corePath);
    // A place of the file the editing writes; the first is the table, which the screen copies into RAM.
    struct Place
    {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        friend bool operator==(const Place&, const Place&) = default;
    };
    std::string load(std::vector<std::uint8_t> rom, std::vector<Place> places);
    // `edited`: the bytes of every place, in the order of the Load's places.
    std::string frame(std::span<const std::uint8_t> edited);

    bool started() const { return m_core.isOpen(); }
    bool loaded() const { return m_loaded; }
    // The bytes of all places together.
    std::uint32_t editedLength() const { return m_editedLength; }
    std::string coreName() const { return m_coreName; }
    // Frames from power-on until the screen first settled, and from A on.
    int bootFrames() const { return m_bootFrames; }
    int framesAfterA() const { return m_framesAfterA; }
    // The last settled frame, one colour index a pixel.
    const std::vector<std::uint8_t>& indices() const { return m_indices; }

    // What the core's callbacks reach; one core a process.
    bool environment(unsigned command, void* data);
    void videoRefresh(const void* data, unsigned width, unsigned height, std::size_t pitch);
    std::int16_t inputState(unsigned port, unsigned device, unsigned index, unsigned id) const;

private:
    void step(unsigned buttons);
    bool settled(std::span<const std::uint8_t> table) const;
    // Runs from just before A until the screen settles; false when it does not within the bound. Either
    // way m_framesAfterA is the frames it ran.
    bool pressAAndSettle(std::span<const std::uint8_t> table, int bound);
    bool ramHolds(std::span<const std::uint8_t> table) const;
    // Gives the core `bytes` as its game, in place of the one it has.
    bool loadIntoCore(const std::vector<std::uint8_t>& bytes);
    std::string makeSystemFolder();
    void removeSystemFolder();
    std::string toIndices();

    LibretroCore m_core;
    std::string m_coreName;
    std::string m_systemFolder;
    bool m_systemFolderMade = false;
    int m_pixelFormat = 0;
    std::vector<std::uint8_t> m_rom;
    // What the core has loaded: the ROM, or the last edited one for a core that takes no read patches.
    std::vector<std::uint8_t> m_inCore;
    bool m_patchesTaken = true;
    std::vector<Place> m_places;
    std::uint32_t m_editedLength = 0;
    bool m_loaded = false;
    std::vector<std::uint8_t> m_state;
    int m_bootFrames = 0;
    int m_framesAfterA = 0;

    unsigned m_buttons = 0;
    // The picture as the core gave it, 32 bits a pixel, and the one before it.
    std::vector<std::uint32_t> m_picture;
    std::vector<std::uint32_t> m_previous;
    unsigned m_width = 0;
    unsigned m_height = 0;
    bool m_havePicture = false;
    bool m_havePrevious = false;
    bool m_anyPicture = false;
    std::vector<std::uint8_t> m_indices;
};

} // namespace corvane
