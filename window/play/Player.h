#pragma once

#include "RomEdits.h"
#include "ScreenLayout.h"

#include <QList>
#include <QObject>
#include <QString>

namespace corvane {

class PlaySession;

// The emulators that Play started and that still run, each on a copy of its own. They never hold up the
// editor: each session ends by itself when its emulator and all it started do, and the rest end with this
// object. Made, it removes the copies left by a Corvane that was killed (PlayFolder::sweep()).
class Player : public QObject
{
    Q_OBJECT

public:
    explicit Player(QObject* parent = nullptr);
    ~Player() override;

    // Starts the emulator on a copy of `rom` with `layout` in it, and every other place of `edits` (the
    // table alone without them). Empty on success, else why nothing started.
    QString play(const QString& rom, const ScreenLayout& layout, const EditsAgainst& edits = {});

    const QList<PlaySession*>& sessions() const { return m_sessions; }

private:
    QList<PlaySession*> m_sessions;
};

} // namespace corvane
