#pragma once

// Fixture files for the reader and writer tests: ROM-sized files of arbitrary bytes made on the spot.

#include "RomFiles.h"
#include "SystemText.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <unistd.h>

using namespace corvane;

namespace support {

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

inline std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Runs the probe as the user "nobody" when the tests run as root, where file permissions stop nothing.
struct ProbeRun
{
    int exitCode = -1;
    QString output;
};

inline ProbeRun runProbe(const QStringList& arguments, bool unprivileged)
{
    QProcess process;
    QString program = QStringLiteral(LAYOUT_PROBE);
    QStringList args = arguments;
    if (unprivileged && ::geteuid() == 0) {
        args.prepend(program);
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), QStringLiteral("--")} +
               args;
        program = QStringLiteral("setpriv");
    }
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

// Whether the probe prints `line` before it ends (waiting a minute at most).
inline bool printed(QProcess& probe, const char* line)
{
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        output += probe.readAllStandardOutput();
        if (output.contains(line))
            return true;
        if (probe.state() != QProcess::Running)
            return false;
        probe.waitForReadyRead(100);
    }
    return false;
}

} // namespace support
