#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvane {

// The fields of one message read in order; a field past the end makes it invalid for good.
class FieldReader
{
public:
    explicit FieldReader(std::span<const std::uint8_t> body) : m_body(body) {}

    std::optional<std::uint32_t> number();
    std::optional<std::uint16_t> shortNumber();
    std::optional<std::string> text();
    std::span<const std::uint8_t> rest();
    // All fields read, none past the end.
    bool atEnd() const { return m_at == m_body.size(); }

private:
    std::span<const std::uint8_t> m_body;
    std::size_t m_at = 0;
};

} // namespace corvane
