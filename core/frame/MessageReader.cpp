/*
 * Cuts a byte stream back into messages. append adds bytes as they arrive and next takes out at
 * most one message a call, so a caller repeats next until it returns nothing; m_at marks where the
 * unread bytes start.
 */
#include "MessageReader.h"

namespace corvane {

void MessageReader::append(std::span<const std::uint8_t> bytes)
{
    // What was already taken out is dropped before the buffer grows, so that it stays one message long.
    if (m_at > 0) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_at));
        m_at = 0;
    }
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::optional<FrameMessage> MessageReader::next()
{
    if (broken() || m_bytes.size() - m_at < 4)
        return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(m_bytes[m_at + std::size_t(i)]) << (8 * i);
    // The length includes the kind byte, so 0 is impossible and the largest body gives MaxBody +
    // 1.
    if (length == 0 || length > FrameMessage::MaxBody + 1) {
        m_problem =
            "A message of " + std::to_string(length) + " bytes was announced, which no message can be.";
        return std::nullopt;
    }
    // Nothing is consumed before the whole message is here; the next call reads the length again.
    if (m_bytes.size() - m_at - 4 < length)
        return std::nullopt;
    FrameMessage message;
    message.kind = FrameMessage::Kind(m_bytes[m_at + 4]);
    const auto start = m_bytes.begin() + std::ptrdiff_t(m_at + 5);
    message.body.assign(start, start + std::ptrdiff_t(length - 1));
    m_at += 4 + length;
    return message;
}

} // namespace corvane
