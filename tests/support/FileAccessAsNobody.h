#pragma once

#include <sys/fsuid.h>
#include <sys/types.h>
#include <unistd.h>

namespace support {

// While it lives, the calling thread's file accesses are checked as the user "nobody"'s when the tests run
// as root, whom permissions do not stop. Only this thread's: Qt's own threads are left as they are.
class FileAccessAsNobody
{
public:
    static constexpr uid_t Nobody = 65534;
    FileAccessAsNobody() : m_root(::geteuid() == 0)
    {
        if (m_root) {
            ::setfsgid(Nobody);
            ::setfsuid(Nobody);
        }
    }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;
    ~FileAccessAsNobody()
    {
        if (m_root) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    // Whether permissions stop this thread now. An invalid id changes nothing and gives the current one.
    bool isValid() const { return !m_root || uid_t(::setfsuid(uid_t(-1))) == Nobody; }

private:
    bool m_root;
};

} // namespace support
