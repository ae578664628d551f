/*
 * Keeps the user's emulator choice in an INI file and works out what to start. The stored choice
 * wins over a search of PATH, and nothing is cached, so a change counts from the next call. The
 * argument text is stored as typed, and the ROM's path goes in only when a command line is built.
 */
#include "EmulatorChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace corvane {

namespace {

const QString ProgramKey = QStringLiteral("Emulator/program");
const QString ArgumentsKey = QStringLiteral("Emulator/arguments");

} // namespace

// A file named outright: the file dialog points Qt's own settings paths at nowhere (it must keep nothing),
// and the choice must not follow them there.
QString EmulatorChoice::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/corvane/corvane.conf");
}

std::optional<EmulatorChoice::Emulator> EmulatorChoice::chosen()
{
    if (!QFileInfo::exists(settingsFile()))
        return std::nullopt;
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    const QString program = settings.value(ProgramKey).toString();
    // A missing or empty program means no choice, even if arguments are stored.
    if (program.isEmpty())
        return std::nullopt;
    // Only a missing arguments key falls back to the placeholder; a stored empty text stays empty.
    return Emulator{program, settings.value(ArgumentsKey, RomPlaceholder).toString()};
}

void EmulatorChoice::choose(const Emulator& emulator)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(ProgramKey, emulator.program);
    settings.setValue(ArgumentsKey, emulator.arguments);
}

void EmulatorChoice::forget()
{
    if (!QFileInfo::exists(settingsFile()))
        return;
    bool empty = false;
    {
        // The block ends before the file is removed: QSettings writes pending changes when
        // destroyed, which could bring the file back.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.remove(QStringLiteral("Emulator"));
        empty = settings.allKeys().isEmpty();
    }
    if (empty) {
        QFile::remove(settingsFile());
        QDir().rmdir(QFileInfo(settingsFile()).absolutePath()); // only when nothing else is in it
    }
}

QString EmulatorChoice::firstKnownOnPath()
{
    // The order of Known decides, not the order of folders on PATH.
    for (const QString& name : Known)
        if (const QString found = QStandardPaths::findExecutable(name); !found.isEmpty())
            return found;
    return QString();
}

std::optional<EmulatorChoice::Emulator> EmulatorChoice::toStart()
{
    if (const auto emulator = chosen())
        return emulator;
    if (const QString found = firstKnownOnPath(); !found.isEmpty())
        return Emulator{found, RomPlaceholder};
    return std::nullopt;
}

QStringList EmulatorChoice::argumentsFor(const Emulator& emulator, const QString& rom)
{
    // Split before the path goes in, so that its spaces cannot break it up: "-x %f" with "/r/my
    // game.nes" gives "-x" and "/r/my game.nes".
    QStringList arguments = QProcess::splitCommand(emulator.arguments);
    bool placed = false;
    for (QString& argument : arguments) {
        if (argument.contains(RomPlaceholder)) {
            argument.replace(RomPlaceholder, rom);
            placed = true;
        }
    }
    if (!placed)
        arguments.append(rom);
    return arguments;
}

} // namespace corvane
