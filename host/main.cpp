// The frame host: runs a libretro NES core in a process of its own for the editor, which talks with it over
// its standard input and output (FrameMessage). A core that crashes or loops ends only this process, and
// the core, whatever its licence, is never linked into the editor.
#include "FieldReader.h"
#include "FrameMessage.h"
#include "HexDigits.h"
#include "MessageReader.h"
#include "PartyScreenRun.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace corvane;

namespace {

// The editor's pipes, moved off 0 and 1 so that whatever a core prints goes to the standard error.
int s_in = -1;
int s_out = -1;

bool send(const FrameMessage& message)
{
    const std::vector<std::uint8_t> bytes = message.encoded();
    std::size_t done = 0;
    // A pipe may take fewer bytes than offered, so the rest is sent in further rounds; a write
    // interrupted by a signal is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(s_out, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

FrameMessage reply(FrameMessage::Kind kind)
{
    FrameMessage message;
    message.kind = kind;
    return message;
}

FrameMessage refused(const std::string& why)
{
    return reply(FrameMessage::Kind::Refused).addText(why);
}

// Turns one request into exactly one reply. Refused means that the message was malformed or came
// out of order; Failed means that the request was valid but the run could not carry it out. A
// Failed carries the number of its Frame, or 0 for a Start or Load.
FrameMessage answer(PartyScreenRun& run, const FrameMessage& request)
{
    FieldReader fields(request.body);
    switch (request.kind) {
    case FrameMessage::Kind::Start: {
        const std::optional<std::string> path = fields.text();
        if (!path || !fields.atEnd())
            return refused("A Start holds the core's path and nothing else.");
        if (run.started())
            return refused("The core is started already.");
        if (std::string failed = run.start(*path); !failed.empty())
            return reply(FrameMessage::Kind::Failed).addNumber(0).addText(failed);
        return reply(FrameMessage::Kind::Ready).addText(run.coreName());
    }
    case FrameMessage::Kind::Load: {
        // The places the editing writes (the table first), then the ROM.
        constexpr std::uint32_t MostPlaces = 256;
        constexpr std::uint32_t MostBytes = 0x4000; // the places' bytes together
        const std::optional<std::uint32_t> count = fields.number();
        std::vector<PartyScreenRun::Place> places;
        // The limit keeps an absurd count from growing the vector. A count of 300 stops at 256
        // places, and the size comparison below then refuses the message.
        for (std::uint32_t i = 0; count && i < *count && i < MostPlaces; ++i) {
            const std::optional<std::uint32_t> offset = fields.number();
            const std::optional<std::uint32_t> length = fields.number();
            if (!offset || !length)
                break;
            places.push_back({*offset, *length});
        }
        const std::span<const std::uint8_t> rom = fields.rest();
        if (!count || places.size() != *count || *count == 0 || rom.empty())
            return refused("A Load holds its number of places (one to " + std::to_string(MostPlaces) +
                           "), each place's offset and length, then the ROM.");
        if (!run.started())
            return refused("A Load came before the core was started.");
        // The lengths are 32 bits wide, so a 64-bit sum of at most 256 of them cannot wrap.
        std::uint64_t total = 0;
        for (const PartyScreenRun::Place& p : places) {
            total += p.length;
            // The offset is tested first so that the subtraction cannot wrap, as offset + length
            // could. In a ROM of 100 bytes, offset 90 leaves 10, so a length of 20 is refused.
            if (p.length == 0 || p.offset > rom.size() || p.length > rom.size() - p.offset ||
                total > MostBytes)
                return refused("The edited bytes do not lie inside the ROM.");
        }
        if (std::string failed =
                run.load(std::vector<std::uint8_t>(rom.begin(), rom.end()), std::move(places));
            !failed.empty())
            return reply(FrameMessage::Kind::Failed).addNumber(0).addText(failed);
        return reply(FrameMessage::Kind::Ready)
            .addText("At the party screen after " + std::to_string(run.bootFrames()) + " frames.");
    }
    case FrameMessage::Kind::Frame: {
        const std::optional<std::uint32_t> sequence = fields.number();
        const std::span<const std::uint8_t> edited = fields.rest();
        if (!sequence)
            return refused("A Frame holds its number, then the edited bytes.");
        if (!run.loaded())
            return refused("A Frame came before a ROM reached the party screen.");
        // frame() cuts these bytes up by the lengths of the places without checking, so the total
        // has to match exactly.
        if (edited.size() != run.editedLength())
            return refused("A Frame holds " + std::to_string(edited.size()) + " edited bytes, not the " +
                           std::to_string(run.editedLength()) + " its Load announced.");
        if (std::string failed = run.frame(edited); !failed.empty())
            return reply(FrameMessage::Kind::Failed).addNumber(*sequence).addText(failed);
        // The request's number goes back with the picture, so that the editor can tell which edit
        // it shows.
        return reply(FrameMessage::Kind::Picture)
            .addNumber(*sequence)
            .addShort(PartyScreenRun::Width)
            .addShort(PartyScreenRun::Height)
            .addRest(run.indices());
    }
    default:
        return refused("A message of kind " + hexByte(int(request.kind)) + " is none the frame host knows.");
    }
}

} // namespace

int main()
{
    // With the signal ignored, writing to a pipe the editor has closed returns an error; send()
    // then gives false and main() ends with 1 instead of being killed.
    std::signal(SIGPIPE, SIG_IGN);
    // The copies get descriptors of 3 or higher, clear of the standard three, and are closed on
    // exec so that a child process does not inherit the pipes.
    s_in = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    s_out = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (s_in < 0 || s_out < 0)
        return 1;
    // A core that reads its standard input now finds the end of the file instead of taking bytes
    // out of the editor's messages.
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0)
        ::dup2(nothing, 0);
    ::dup2(2, 1);

    PartyScreenRun run;
    MessageReader reader;
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(s_in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            // The editor closed the pipe: at a message's end a goodbye, else a message cut short.
            return reader.partial() ? 2 : 0;
        // A read may bring part of a message or several at once. The reader collects the bytes,
        // and each complete message is answered, in order, before the next read.
        reader.append(std::span(buffer.data(), std::size_t(n)));
        while (std::optional<FrameMessage> request = reader.next())
            if (!send(answer(run, *request)))
                return 1;
        // Checked after the complete messages were answered. The host reports the problem and ends
        // with 2 instead of reading further from a broken stream.
        if (reader.broken()) {
            send(refused(reader.problem()));
            return 2;
        }
    }
}
