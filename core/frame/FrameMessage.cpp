/*
 * Builds messages in the byte form that MessageReader and FieldReader take apart. The add methods
 * append fields to body in call order, numbers lowest byte first, and return the message so that
 * calls can be chained; encoded puts the length and kind in front.
 */
#include "FrameMessage.h"

namespace corvane {

namespace {

void putNumber(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> FrameMessage::encoded() const
{
    std::vector<std::uint8_t> out;
    out.reserve(5 + body.size());
    // The length counts the kind byte but not itself: a 3-byte body announces 4 and is sent as 8
    // bytes.
    putNumber(out, std::uint32_t(body.size() + 1));
    out.push_back(std::uint8_t(kind));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

FrameMessage& FrameMessage::addNumber(std::uint32_t value)
{
    putNumber(body, value);
    return *this;
}

FrameMessage& FrameMessage::addShort(std::uint16_t value)
{
    body.push_back(std::uint8_t(value));
    body.push_back(std::uint8_t(value >> 8));
    return *this;
}

FrameMessage& FrameMessage::addText(const std::string& text)
{
    addNumber(std::uint32_t(text.size()));
    body.insert(body.end(), text.begin(), text.end());
    return *this;
}

FrameMessage& FrameMessage::addRest(std::span<const std::uint8_t> bytes)
{
    body.insert(body.end(), bytes.begin(), bytes.end());
    return *this;
}

} // namespace corvane
