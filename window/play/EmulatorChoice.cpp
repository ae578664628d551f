#include "EmulatorChoice.h"

#include "CoreText.h"
#include "ShellWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

const QString Group = QStringLiteral("Emulator");
const QString ProgramKey = QStringLiteral("Emulator/program");
const QString ArgumentsKey = QStringLiteral("Emulator/arguments");
const QString NesCoreKey = QStringLiteral("GameFrame/core");

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

using Settings = QMap<QString, QString>;

// Every key of the settings file as it is now, so that a choice keeps whatever else the file holds.
Settings currentSettings()
{
    Settings values;
    if (!QFileInfo::exists(EmulatorChoice::settingsFile()))
        return values;
    const QSettings settings(EmulatorChoice::settingsFile(), QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}

// A section or key name as QSettings writes it in an INI file, so that it reads it back the same.
QString iniName(const QString& name)
{
    QString text;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
            u == u'-' || u == u'.')
            text += c;
        else if (u == u'/')
            text += u'\\';
        else if (u <= 0xFF)
            text += QStringLiteral("%%%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            text += QStringLiteral("%U%1").arg(int(u), 4, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A value in double quotes with QSettings' escapes: inside quotes commas, semicolons and blanks at the ends
// are the value's own. A leading @ is doubled, as QSettings would read "@Variant(...)" as a type.
QString iniValue(const QString& value)
{
    QString text = QStringLiteral("\"");
    if (value.startsWith(u'@'))
        text += u'@';
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'"' || c == u'\\') {
            text += u'\\';
            text += c;
        } else if (c == u'\n') {
            text += QStringLiteral("\\n");
        } else if (c == u'\r') {
            text += QStringLiteral("\\r");
        } else if (c == u'\t') {
            text += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            text += QStringLiteral("\\x%1").arg(int(c.unicode()), 0, 16);
            // A hexadecimal escape goes on as long as digits follow; an empty pair of quotes ends it.
            if (i + 1 < value.size() && isHexDigit(value[i + 1]))
                text += QStringLiteral("\"\"");
        } else {
            text += c;
        }
    }
    return text + u'"';
}

QByteArray iniText(const Settings& values)
{
    QMap<QString, QStringList> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        sections[section] << iniName(key) + u'=' + iniValue(it.value());
    }
    QString text;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!text.isEmpty())
            text += u'\n';
        text += u'[' + iniName(it.key()) + QStringLiteral("]\n") + it.value().join(u'\n') + u'\n';
    }
    return text.toUtf8();
}

// The folder and those above it that are missing, as mkdir -p makes them. Empty on success, else why not.
QString makeFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0777) == 0)
        return QString();
    int error = errno;
    struct stat info
    {
    };
    if (error == EEXIST) {
        if (::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return QString();
        error = ENOTDIR;
    } else if (error == ENOENT) {
        const QString parent = QFileInfo(folder).path();
        if (parent != folder) {
            if (const QString failed = makeFolder(parent); !failed.isEmpty())
                return failed;
            if (::mkdir(name.constData(), 0777) == 0)
                return QString();
            error = errno;
        }
    }
    return QStringLiteral("Cannot make the folder \"%1\": %2.").arg(folder, systemText(error));
}

QString writeSettings(const Settings& values, SystemCalls& calls, const AskingReplacement::Ask& ask)
{
    const QString file = EmulatorChoice::settingsFile();
    if (const QString failed = makeFolder(QFileInfo(file).path()); !failed.isEmpty())
        return failed;
    const QByteArray text = iniText(values);
    const auto bytes =
        std::span(reinterpret_cast<const std::uint8_t*>(text.constData()), std::size_t(text.size()));
    const AskingReplacement::Result written =
        AskingReplacement::write(file, bytes, FileReplacement::NewFile::Shared, ask, calls);
    if (written.declined)
        return QStringLiteral("\"%1\" was left as it was.").arg(file);
    return written.failure;
}

// 0 when `path` is a file the user may execute, else the reason (EISDIR for a folder).
int executableError(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (::access(name.constData(), X_OK) != 0)
        return errno;
    return 0;
}

// `path` from the current folder, as the system would take it now.
QString absolute(QString path)
{
    if (path.startsWith(u'/'))
        return path;
    while (path.startsWith(QStringLiteral("./")))
        path = path.mid(2);
    return QDir::currentPath() + u'/' + path;
}

// The first executable file of that name in the folders of PATH, as a shell looks for a command: an empty
// entry (or "." or any relative one) is taken from the current folder; without PATH, the system's default.
QString findOnPath(const QString& name)
{
    const QByteArray path = qEnvironmentVariableIsSet("PATH") ? qgetenv("PATH") : QByteArray("/bin:/usr/bin");
    for (const QByteArray& entry : path.split(':')) {
        const QString folder = entry.isEmpty() ? QStringLiteral(".") : QFile::decodeName(entry);
        const QString candidate = folder + u'/' + name;
        if (executableError(candidate) == 0)
            return absolute(candidate);
    }
    return QString();
}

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
    if (program.isEmpty())
        return std::nullopt;
    return Emulator{program, settings.value(ArgumentsKey, RomPlaceholder).toString()};
}

// Written here, not through QSettings: that writes with QSaveFile, which renames over the old file after a
// failed sync or close, and does not say that the write failed.
QString EmulatorChoice::choose(const Emulator& emulator, SystemCalls& calls,
                               const AskingReplacement::Ask& ask)
{
    Settings values = currentSettings();
    values.insert(ProgramKey, emulator.program);
    values.insert(ArgumentsKey, emulator.arguments);
    return writeSettings(values, calls, ask);
}

QString EmulatorChoice::chosenNesCore()
{
    if (!QFileInfo::exists(settingsFile()))
        return QString();
    return QSettings(settingsFile(), QSettings::IniFormat).value(NesCoreKey).toString();
}

QString EmulatorChoice::chooseNesCore(const QString& core, SystemCalls& calls,
                                      const AskingReplacement::Ask& ask)
{
    Settings values = currentSettings();
    values.insert(NesCoreKey, core);
    return writeSettings(values, calls, ask);
}

QString EmulatorChoice::forget(SystemCalls& calls, const AskingReplacement::Ask& ask)
{
    if (!QFileInfo::exists(settingsFile()))
        return QString();
    Settings values = currentSettings();
    values.removeIf([](const auto& entry) { return entry.key().startsWith(Group + u'/'); });
    if (!values.isEmpty())
        return writeSettings(values, calls, ask);
    if (calls.unlink(QFile::encodeName(settingsFile()).constData()) != 0 && errno != ENOENT)
        return QStringLiteral("Cannot remove \"%1\": %2.").arg(settingsFile(), systemText(errno));
    ::rmdir(
        QFile::encodeName(QFileInfo(settingsFile()).path()).constData()); // only when nothing else is in it
    return QString();
}

QString EmulatorChoice::chooseAsTyped(const QString& program, const QString& arguments, SystemCalls& calls,
                                      const AskingReplacement::Ask& ask)
{
    if (program.isEmpty()) {
        if (const QString failed = forget(calls, ask); !failed.isEmpty())
            return QStringLiteral("The emulator chosen before could not be forgotten, and it stays.\n\n") +
                   failed;
        return QString();
    }
    QString refusal;
    const auto emulator = resolve({program, arguments}, &refusal);
    if (!emulator)
        return refusal;
    if (const QString failed = choose(*emulator, calls, ask); !failed.isEmpty())
        return QStringLiteral(
                   "The choice could not be kept: Play in Emulator goes on with the one before.\n\n") +
               failed;
    return QString();
}

std::optional<EmulatorChoice::Emulator> EmulatorChoice::resolve(const Emulator& typed, QString* refusal)
{
    const auto refuse = [refusal](const QString& why) -> std::optional<Emulator> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    QString program;
    if (!typed.program.contains(u'/')) {
        program = findOnPath(typed.program);
        if (program.isEmpty())
            return refuse(
                QStringLiteral("No program \"%1\" was found on PATH. Type its path, or the name of a "
                               "program in one of the folders of PATH.")
                    .arg(typed.program));
    } else {
        program = absolute(typed.program);
        if (const int error = executableError(program); error == EISDIR)
            return refuse(QStringLiteral("\"%1\" is a folder, not a program.").arg(program));
        else if (error != 0)
            return refuse(QStringLiteral("\"%1\" cannot be started: %2.").arg(program, systemText(error)));
    }
    const Emulator emulator{program, typed.arguments};
    QString splitRefusal;
    if (!argumentsFor(emulator, QString(), &splitRefusal))
        return refuse(splitRefusal);
    return emulator;
}

QString EmulatorChoice::firstKnownOnPath()
{
    for (const QString& name : Known)
        if (const QString found = findOnPath(name); !found.isEmpty())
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

std::optional<QStringList> EmulatorChoice::argumentsFor(const Emulator& emulator, const QString& rom,
                                                        QString* refusal)
{
    std::string why;
    const auto words = ShellWords::split(emulator.arguments.toStdString(), &why);
    if (!words) {
        if (refusal)
            *refusal = QStringLiteral("The arguments \"%1\" cannot be split as a shell would split them: %2.")
                           .arg(emulator.arguments, QString::fromStdString(why));
        return std::nullopt;
    }
    QStringList arguments;
    bool placed = false;
    for (const std::string& word : *words) {
        QString argument = QString::fromStdString(word);
        if (argument.contains(RomPlaceholder)) {
            argument.replace(RomPlaceholder, rom);
            placed = true;
        }
        arguments << argument;
    }
    if (!placed)
        arguments << rom;
    return arguments;
}

} // namespace corvane
