#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// One message between the editor and the frame host: a 4-byte little-endian length of what follows, a kind
// byte, and the kind's fields. Every request gets exactly one answer, in order.
struct FrameMessage
{
    enum class Kind : std::uint8_t
    {
        // Editor to host.
        Start = 0x01, // the core's path: dlopen it and start it
        Load = 0x02,  // the edited span's offset and length, then the ROM's bytes: boot into the screen
        Frame = 0x03, // a sequence number and the edited span's bytes: the settled frame for them
                      // Host to editor.
        Ready = 0x81,   // a request done; a line about it
        Picture = 0x82, // the sequence number, width, height, one colour index a pixel
        Failed = 0x83,  // the sequence number (0 outside a Frame) and the sentence for the user
        Refused = 0x84, // a request that breaks the protocol, and why
    };

    // A body larger than this is not a message of ours: a ROM image is 256 KiB, a picture 60 KiB.
    static constexpr std::uint32_t MaxBody = 1u << 20;

    Kind kind{};
    std::vector<std::uint8_t> body; // the fields, after the kind byte

    // The message as sent: length, kind, fields.
    std::vector<std::uint8_t> encoded() const;

    // The fields, written in order.
    FrameMessage& addNumber(std::uint32_t value);
    FrameMessage& addShort(std::uint16_t value);
    FrameMessage& addText(const std::string& text);
    // The bytes to the end of the message.
    FrameMessage& addRest(std::span<const std::uint8_t> bytes);
};

} // namespace corvane
