#pragma once

#include <string>
#include <utility>

namespace corvane {

// The outcome of a read or a write: success, or a message for the user that names the file and the reason.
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
