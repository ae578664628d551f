#pragma once

#include <string>
#include <utility>

namespace corvane {

// The outcome of every operation of the core that can fail (a read, a write, a patch, taking the preview's
// graphics out of a ROM): success, or one finished sentence or more for the user, naming the file and the
// reason where there are such.
class [[nodiscard]] LayoutResult
{
public:
    static LayoutResult success() { return LayoutResult(std::string()); }
    static LayoutResult failure(std::string message) { return LayoutResult(std::move(message)); }

    bool ok() const { return m_error.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error; }

private:
    explicit LayoutResult(std::string error) : m_error(std::move(error)) {}
    std::string m_error;
};

} // namespace corvane
