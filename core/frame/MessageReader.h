#pragma once

#include "FrameMessage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// Messages taken out of a stream of bytes as they arrive, in pieces of any size. A length that no message
// of ours can have breaks the stream for good: nothing after it can be trusted to start a message.
class MessageReader
{
public:
    void append(std::span<const std::uint8_t> bytes);
    // The next whole message, if one has arrived.
    std::optional<FrameMessage> next();
    bool broken() const { return !m_problem.empty(); }
    // Why the stream broke, as a sentence; empty while it holds.
    const std::string& problem() const { return m_problem; }
    // Bytes of a message begun but not finished (at the end of a stream: one cut short).
    bool partial() const { return m_at < m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    std::string m_problem;
};

} // namespace corvane
