#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// Which emulator Play starts: the one the user chose (the program's only setting), else the first known
// one on PATH.
class EmulatorChoice
{
public:
    struct Emulator
    {
        QString program;   // a name looked up on PATH, or a path
        QString arguments; // split as a shell would; RomPlaceholder marks the ROM's place
        friend bool operator==(const Emulator&, const Emulator&) = default;
    };

    static inline const QString RomPlaceholder = QStringLiteral("%f");
    // In this order, each started as `program ROM`.
    static inline const QStringList Known = {QStringLiteral("fceux"), QStringLiteral("nestopia"),
                                             QStringLiteral("mednafen")};

    // The settings file in the user's configuration folder (XDG_CONFIG_HOME, ~/.config):
    // corvane/corvane.conf. It exists only once the user has chosen an emulator.
    static QString settingsFile();
    static std::optional<Emulator> chosen();
    static void choose(const Emulator& emulator);
    // Back to the first known one on PATH; the settings file goes when it holds nothing else.
    static void forget();

    // The first known emulator on PATH, its full path; empty when there is none.
    static QString firstKnownOnPath();
    // The emulator Play starts now; none when nothing is chosen and none of Known is on PATH.
    static std::optional<Emulator> toStart();
    // `emulator`'s arguments for the ROM at `rom`: the placeholder replaced by it, or it last when the
    // arguments do not mark its place.
    static QStringList argumentsFor(const Emulator& emulator, const QString& rom);
};

} // namespace corvane
