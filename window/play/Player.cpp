#include "Player.h"

#include "CoreText.h"
#include "EmulatorChoice.h"
#include "EncodedTable.h"
#include "FileReplacement.h"
#include "PlayFolder.h"
#include "PlaySession.h"

namespace corvane {

// Only a Corvane that was killed leaves copies behind, or a half-written settings file; the next one removes
// them. (A patch's or a picture's goes with the next write to its name: their folders are not known here.)
Player::Player(QObject* parent) : QObject(parent)
{
    PlayFolder::sweep();
    FileReplacement::removeLeftovers(nativePath(EmulatorChoice::settingsFile()));
}

// The sessions end their emulators and remove their copies; on SIGTERM, SIGINT and SIGHUP too, since those
// end the event loop and the window with this object is destroyed as after a close.
Player::~Player()
{
    for (PlaySession* session : std::as_const(m_sessions))
        session->askToEnd();
    const QDeadlineTimer deadline(PlaySession::EndingGrace);
    for (PlaySession* session : std::as_const(m_sessions))
        session->end(deadline);
    qDeleteAll(m_sessions);
}

QString Player::play(const QString& rom, const ScreenLayout& layout, const EditsAgainst& edits)
{
    // Before anything is copied or looked for: the same check and words as Save.
    if (const EncodedTable encoded = EncodedTable::encode(layout); !encoded.ok())
        return fromCore(encoded.refusal(nativePath(rom)));
    const auto emulator = EmulatorChoice::toStart();
    if (!emulator)
        return QStringLiteral("No emulator was found: Corvane looked for %1 on PATH.\n\n"
                              "Install one of them, or choose the program to start under "
                              "Game \u25B8 Choose Emulator\u2026")
            .arg(EmulatorChoice::Known.mid(0, EmulatorChoice::Known.size() - 1).join(QStringLiteral(", ")) +
                 QStringLiteral(" and ") + EmulatorChoice::Known.constLast());

    auto* session = new PlaySession(this);
    if (const QString failed = session->start(rom, layout, edits, *emulator); !failed.isEmpty()) {
        delete session;
        return failed;
    }
    m_sessions.append(session);
    connect(session, &PlaySession::ended, this, [this, session] {
        m_sessions.removeOne(session);
        session->deleteLater();
    });
    return QString();
}

} // namespace corvane
