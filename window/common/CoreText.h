#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

namespace corvane {

// A path as the core's file calls take it: the bytes the system uses for the name.
inline std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The core's messages carry the system's texts (strerror) and file names in the locale's encoding.
inline QString fromCore(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

} // namespace corvane
