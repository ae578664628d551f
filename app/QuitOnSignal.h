#pragma once

#include <QObject>

class QSocketNotifier;

namespace corvane {

// Ends the program on SIGTERM, SIGINT and SIGHUP the way closing the window does: the event loop (and any
// dialog's loop inside it) ends at once, nothing is saved, and the exit status is 0. The handler itself
// only writes a byte into a pipe; the event loop reads it and quits, outside the signal's context.
//
// catchSignals() sets the handlers, first thing in main, before anything that takes time: a signal that
// comes before the event loop runs waits in the pipe, and ends the program as soon as it does. The
// handlers stay until the process ends, so that no moment is left where a signal kills it instead.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    // Once, before anything else. False when the pipe could not be made; the signals then end the program
    // as they would anyway. A signal ignored from the start (nohup ignores SIGHUP) stays ignored. The
    // three are let through afterwards: `corvane` (start.cpp) holds them back until the editor is here.
    static bool catchSignals();
    // Whether a signal has come since catchSignals().
    static bool signalArrived();

    // Reads the pipe from the event loop of the application, which must exist.
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    bool isActive() const { return m_notifier != nullptr; }

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace corvane
