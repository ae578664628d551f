#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

namespace support {

// Every file and folder under `root`, hidden ones included, each file with its size and a hash of its
// bytes: two listings are equal when nothing was added, removed or changed.
inline QStringList folderContents(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = QDir(root).relativeFilePath(info.filePath());
        if (info.isFile()) {
            QFile file(info.filePath());
            const QByteArray bytes =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
            entry += QStringLiteral(" %1 bytes %2")
                         .arg(info.size())
                         .arg(QString::fromLatin1(
                             QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
        } else if (info.isDir()) {
            entry += QLatin1Char('/');
        }
        entries << entry;
    }
    entries.sort();
    return entries;
}

} // namespace support
