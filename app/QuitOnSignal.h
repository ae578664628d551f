#pragma once

#include <QObject>

class QSocketNotifier;

namespace corvane {

// Ends the program on SIGTERM, SIGINT and SIGHUP the way closing the window does: the event loop (and any
// dialog's loop inside it) ends at once, nothing is saved, and the exit status is 0. The handler itself
// only writes a byte into a pipe; the event loop reads it and quits, outside the signal's context.
// One object at a time; the usual handling returns when it is destroyed.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // False when the pipe could not be made; the signals then end the program as they would anyway.
    bool isActive() const { return m_notifier != nullptr; }

private:
    void signalArrived();

    int m_readEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace corvane
