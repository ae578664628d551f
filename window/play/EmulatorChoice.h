#pragma once

#include "AskingReplacement.h"
#include "SystemCalls.h"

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
        QString program;   // a path; a name is looked up on PATH when it is chosen
        QString arguments; // split as a shell would (ShellWords); RomPlaceholder marks the ROM's place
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
    // Keeps `emulator` in the settings file, which is replaced whole or not at all (FileReplacement), after
    // asking `ask` what only the user can allow. Empty on success, else why nothing changed: the choice
    // before stays.
    static QString choose(const Emulator& emulator, SystemCalls& calls = SystemCalls::real(),
                          const AskingReplacement::Ask& ask = {});
    // Back to the first known one on PATH; the settings file goes when it holds nothing else. Empty on
    // success, else why the choice stays.
    static QString forget(SystemCalls& calls = SystemCalls::real(), const AskingReplacement::Ask& ask = {});
    // OK in Choose Emulator: an empty program forgets the choice, another is resolved (see resolve()) and
    // kept. Empty on success, else the message for the user, and nothing changed.
    static QString chooseAsTyped(const QString& program, const QString& arguments,
                                 SystemCalls& calls = SystemCalls::real(),
                                 const AskingReplacement::Ask& ask = {});

    // What the user typed, as Play will start it, or none with `refusal` set. A name without a slash is
    // looked up on PATH now, as a shell looks up a command (an empty entry is the current folder); a
    // relative path is taken from the current folder. Either way the program is kept as an absolute path,
    // so that it is never looked for in the copy's private folder, where the emulator starts. It must be an
    // executable file, and the arguments must split.
    static std::optional<Emulator> resolve(const Emulator& typed, QString* refusal);

    // The libretro NES core the game's own frame runs, as the user chose it in the Game menu; empty when
    // none was chosen (Debian's is run then).
    static QString chosenNesCore();
    // Keeps `core`, an absolute path, in the same file, whatever else it holds. Empty on success, else why
    // the choice before stays.
    static QString chooseNesCore(const QString& core, SystemCalls& calls = SystemCalls::real(),
                                 const AskingReplacement::Ask& ask = {});

    // The first known emulator on PATH, its absolute path; empty when there is none.
    static QString firstKnownOnPath();
    // The emulator Play starts now; none when nothing is chosen and none of Known is on PATH.
    static std::optional<Emulator> toStart();
    // `emulator`'s arguments for the ROM at `rom`: the placeholder replaced by it, or it last when the
    // arguments do not mark its place. None, with `refusal` set, when they do not split.
    static std::optional<QStringList> argumentsFor(const Emulator& emulator, const QString& rom,
                                                   QString* refusal = nullptr);
};

} // namespace corvane
