#pragma once

// The real program in a process of its own, with a home, a temporary folder and XDG folders of its own,
// so that a test can see everything it leaves behind.

#include "FolderContents.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace support {

class PrivateFolders
{
public:
    PrivateFolders()
    {
        const QDir root(m_root.path());
        for (const char* name : {"home", "home/.config", "home/.cache", "home/.local/share",
                                 "home/.local/state", "tmp", "runtime", "files"})
            root.mkpath(QString::fromLatin1(name));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool isValid() const { return m_root.isValid(); }
    QString path(const QString& relative) const { return m_root.filePath(relative); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name.startsWith(QStringLiteral("XDG_")) || name.startsWith(QStringLiteral("QT_")) ||
                name == QStringLiteral("DISPLAY") || name == QStringLiteral("WAYLAND_DISPLAY") ||
                name == QStringLiteral("DBUS_SESSION_BUS_ADDRESS") ||
                name == QStringLiteral("SESSION_MANAGER"))
                environment.remove(name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/.cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("home/.local/state")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        return environment;
    }

    QStringList contents() const { return folderContents(m_root.path()); }

private:
    QTemporaryDir m_root;
};

// True once the process's main thread sleeps waiting for events, which it does only in an event loop
// (at the earliest after everything queued for the start has run). Where the kernel does not say what a
// thread waits in, every sleep counts.
inline bool waitsForEvents(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    if (!stat.open(QIODevice::ReadOnly) || !wchan.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    if (afterName < 0 || line.mid(afterName + 2, 1) != "S")
        return false;
    const QByteArray where = wchan.readAll();
    return where.isEmpty() || where == "0" || where.contains("poll") || where.contains("select");
}

} // namespace support
