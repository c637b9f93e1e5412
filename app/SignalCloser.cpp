/*
 * Blocks SIGTERM and SIGINT, then reads them through a non-blocking signalfd that a socket
 * notifier watches, so each signal turns into a call of the stored close function on the event
 * loop. The block must come before any thread starts, and the constructor applies it again.
 */
#include "app/SignalCloser.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace app {

namespace {

sigset_t closeSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

void unblockCloseSignals()
{
    const sigset_t set = closeSignals();
    // Only the calling thread's mask changes; in a forked child that is the only thread there is.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void SignalCloser::blockCloseSignals()
{
    const sigset_t set = closeSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A signal mask survives exec: a help viewer or file manager started by
    // fork must not be deaf to its own logout.
    static const bool registered = pthread_atfork(nullptr, nullptr, &unblockCloseSignals) == 0;
    (void)registered;
}

SignalCloser::SignalCloser(std::function<void()> close, QObject* parent) : QObject(parent), m_close(std::move(close))
{
    blockCloseSignals();
    const sigset_t set = closeSignals();
    // Non-blocking, so the drain loop in onSignal ends on an empty descriptor instead of waiting;
    // close-on-exec keeps the descriptor out of programs started later.
    m_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_fd < 0) {
        // With no descriptor, nothing would ever read the blocked signals, so they go back to
        // their default action.
        unblockCloseSignals();
        return;
    }
    auto* notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SignalCloser::onSignal);
}

SignalCloser::~SignalCloser()
{
    if (m_fd >= 0) ::close(m_fd);
}

void SignalCloser::onSignal()
{
    signalfd_siginfo info{};
    // The loop reads every queued signal, so one call of m_close answers them all and the notifier
    // does not fire again for them.
    while (::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    if (m_close) m_close();
}

}  // namespace app
