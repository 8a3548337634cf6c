/*
 * Turns termination signals into endRequested emissions from the event loop, where ordinary code
 * may run. The handler only writes the signal's number as one byte to a pipe; a socket notifier
 * wakes readPipe, which emits once per byte. The pipe and saved handlers are global, so one object
 * at a time holds them, guarded by g_taken.
 */
#include "platform/EndRequests.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the handlers write to; -1 while no object is installed. Plain ints: the handler may read nothing else.
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;
std::atomic<bool> g_taken{false};
struct sigaction g_previous[NSIG];

extern "C" void onEndSignal(int signalNumber)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds requests enough: the byte may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

QList<int> EndRequests::handledSignals() { return {SIGTERM, SIGINT, SIGHUP}; }

EndRequests::EndRequests(QObject* parent) : QObject(parent)
{
    if (g_taken.exchange(true))
        return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_taken = false;
        return;
    }
    g_readEnd = fds[0];
    g_writeEnd = fds[1];
    m_notifier = new QSocketNotifier(qintptr(g_readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndRequests::readPipe);
    // The pipe is ready before any handler is installed, so the first signal already has somewhere
    // to go.
    for (const int s : handledSignals()) {
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        // A system call the signal interrupts carries on.
        action.sa_flags = SA_RESTART;
        ::sigaction(s, &action, &g_previous[s]);
    }
    m_installed = true;
}

EndRequests::~EndRequests()
{
    if (!m_installed)
        return;
    // The old handlers return first, and the write end is hidden before it is closed, so no
    // handler picks up a closed descriptor.
    for (const int s : handledSignals())
        ::sigaction(s, &g_previous[s], nullptr);
    delete m_notifier;
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
    g_taken = false;
}

void EndRequests::readPipe()
{
    unsigned char bytes[64];
    for (;;) {
        // The pipe is non-blocking: once drained, read returns -1 and ends the loop instead of
        // stalling the thread.
        const ssize_t n = ::read(g_readEnd, bytes, sizeof bytes);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            Q_EMIT endRequested(int(bytes[i]));
    }
}
