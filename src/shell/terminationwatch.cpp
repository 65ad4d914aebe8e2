/*
 * Carries termination signals from the signal handler to the event loop through a socket pair. The
 * handler writes the signal number as one byte, a notifier on the other end wakes the loop, and
 * readPending emits the Qt signal. installHandlers has to run before instance(), which otherwise
 * gets no notifier.
 */
#include "shell/terminationwatch.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int s_pipe[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = char(number);
    // Only async-signal-safe calls here; the event loop reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
}
} // namespace

void TerminationWatch::installHandlers()
{
    // A second call keeps the existing pair and handlers.
    if (s_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_pipe) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    ::fcntl(s_pipe[1], F_SETFL, O_NONBLOCK);
    // The handlers are set after the pair exists, as onSignal writes to it.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationWatch* TerminationWatch::instance()
{
    static TerminationWatch* watch = new TerminationWatch();
    return watch;
}

TerminationWatch::TerminationWatch()
{
    if (s_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatch::readPending);
}

void TerminationWatch::readPending()
{
    char byte = 0;
    // Takes one byte per activation; while more remain, the notifier fires again.
    if (::read(s_pipe[0], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}
