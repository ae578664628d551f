/*
 * Decodes little-endian fields from a message body, moving m_at past each one. A field that does
 * not fit sets m_at to one past the body's size, so later reads yield nothing and atEnd stays
 * false.
 */
#include "FieldReader.h"

namespace corvane {

std::optional<std::uint32_t> FieldReader::number()
{
    // Testing m_at first keeps the unsigned subtraction from wrapping once the reader is invalid.
    if (m_at > m_body.size() || m_body.size() - m_at < 4) {
        m_at = m_body.size() + 1;
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(m_body[m_at + std::size_t(i)]) << (8 * i);
    m_at += 4;
    return value;
}

std::optional<std::uint16_t> FieldReader::shortNumber()
{
    if (m_at > m_body.size() || m_body.size() - m_at < 2) {
        m_at = m_body.size() + 1;
        return std::nullopt;
    }
    const auto value = std::uint16_t(m_body[m_at] | (m_body[m_at + 1] << 8));
    m_at += 2;
    return value;
}

std::optional<std::string> FieldReader::text()
{
    if (m_at > m_body.size())
        return std::nullopt;
    const std::optional<std::uint32_t> length = number();
    // The length is held against the bytes left before copying: a length of 10 with 6 bytes left
    // fails.
    if (!length || m_at > m_body.size() || *length > m_body.size() - m_at) {
        m_at = m_body.size() + 1;
        return std::nullopt;
    }
    std::string value(reinterpret_cast<const char*>(m_body.data() + m_at), *length);
    m_at += *length;
    return value;
}

std::span<const std::uint8_t> FieldReader::rest()
{
    if (m_at > m_body.size())
        return {};
    const auto bytes = m_body.subspan(m_at);
    m_at = m_body.size();
    return bytes;
}

} // namespace corvane
