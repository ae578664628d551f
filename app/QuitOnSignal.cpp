#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// Read by the handler, which may run on any thread.
std::atomic<int> writeEnd{-1};
int readEnd = -1;

extern "C" void wakeEventLoop(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing else can be done here.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

bool QuitOnSignal::catchSignals()
{
    if (readEnd >= 0)
        return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd = ends[0];
    writeEnd.store(ends[1]);

    struct sigaction action = {};
    action.sa_handler = wakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : Signals) {
        struct sigaction previous = {};
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
    // `corvane` holds them back until now; one that came meanwhile is handled here.
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : Signals)
        sigaddset(&ending, signal);
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    return true;
}

bool QuitOnSignal::signalArrived()
{
    pollfd waiting{readEnd, POLLIN, 0};
    return readEnd >= 0 && ::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN);
}

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    if (readEnd < 0)
        return;
    // A byte already in the pipe makes the notifier fire as soon as the event loop runs.
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::readPipe);
}

QuitOnSignal::~QuitOnSignal() = default;

void QuitOnSignal::readPipe()
{
    char bytes[16];
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
    }
    // exit() rather than quit(): it ends every running event loop, a modal dialog's as well, and no
    // window can refuse it.
    QCoreApplication::exit(0);
}

} // namespace corvane
