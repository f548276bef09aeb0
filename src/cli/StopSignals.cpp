/*
 * Turns SIGINT, SIGTERM and SIGHUP into bytes written to a non-blocking pipe; the event loop's
 * notifier or waitForInput drains that pipe with readPipe, which records the first signal and
 * emits stopRequested only for it.
 */
#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tf::cli {

namespace {

// Shared by the handler and every instance: the read end, then the write end; both stay -1 when
// pipe2 fails.
int pipeEnds[2] = {-1, -1};

} // namespace

void StopSignals::handle(int signalNumber)
{
    // The handler can run between a failed call and its errno check, so errno is put back after
    // the write.
    const int saved = errno;
    const char byte = static_cast<char>(signalNumber);
    // The write end is non-blocking: with the pipe full the write fails instead of blocking inside
    // the handler.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    // Without a pipe no notifier or handler is installed, and the signals keep their default
    // action.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    struct sigaction action
    {
    };
    action.sa_handler = &StopSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

StopSignals::~StopSignals()
{
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}

bool StopSignals::waitForInput(int fd)
{
    for (;;) {
        readPipe();
        if (received_ != 0)
            return false;
        pollfd watched[2] = {{fd, POLLIN, 0}, {pipeEnds[0], POLLIN, 0}};
        // Without a pipe only fd is watched; a signal that interrupts poll gives EINTR, and the
        // next turn reads the pipe.
        const int ready = ::poll(watched, pipeEnds[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR)
            return true; // the read that follows tells what is wrong
        if (ready > 0 && watched[0].revents != 0) {
            readPipe();
            return received_ == 0;
        }
    }
}

void StopSignals::readPipe()
{
    char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        if (received_ == 0) {
            received_ = byte;
            emit stopRequested(byte);
        }
    }
}

} // namespace tf::cli
