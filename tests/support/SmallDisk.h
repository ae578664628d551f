#pragma once

// A file system of a few KiB mounted on a folder of the test's own (tmpfs), so that a write runs into a full
// disk as a user's would. Only root may mount; elsewhere isMounted() is false and the test skips.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace support {

class SmallDisk
{
public:
    SmallDisk(const QString& folder, int kib) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
        m_mounted =
            ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace support
