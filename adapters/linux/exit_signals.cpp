/*
 * Installs handlers for SIGTERM, SIGHUP and SIGINT that only write one byte to a non-blocking
 * pipe. A QSocketNotifier on the pipe's read end runs Drain on the event loop. Drain empties the
 * pipe and calls the callback. The write end lives in a global, so a second object in the same
 * process installs nothing.
 */
#include "adapters/linux/exit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace zrv {
namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end is all the handler touches: write() is async-signal-safe.
volatile sig_atomic_t g_writeFd = -1;

void OnExitSignal(int) {
    // errno is saved and restored so the interrupted code never sees the value that write may
    // leave.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; the byte may be dropped.
    if (g_writeFd >= 0) (void)!write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> onSignal, QObject* parent) : QObject(parent), onSignal_(std::move(onSignal)) {
    int fds[2];
    // A second object, or a failed pipe2, leaves notifier_ null; Catching() then reports false and
    // the destructor does nothing.
    if (g_writeFd >= 0 || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_writeFd = fds[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ExitSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets most system calls interrupted elsewhere resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kExitSignals) sigaction(signal, &action, nullptr);
}

ExitSignals::~ExitSignals() {
    if (!notifier_) return;
    // The default actions come back before the pipe closes, so no handler runs against a closing
    // pipe.
    for (int signal : kExitSignals) ::signal(signal, SIG_DFL);
    const int readFd = static_cast<int>(notifier_->socket());
    notifier_.reset();
    close(readFd);
    const int writeFd = g_writeFd;
    // The global is cleared before close, so a late handler skips the write instead of using a
    // reused descriptor number.
    g_writeFd = -1;
    close(writeFd);
}

void ExitSignals::Drain() {
    char bytes[64];
    ssize_t n = 0;
    bool any = false;
    while ((n = read(static_cast<int>(notifier_->socket()), bytes, sizeof bytes)) > 0) any = true;
    // Several signals that arrive before the loop drains the pipe lead to a single callback.
    if (any && onSignal_) onSignal_();
}

}  // namespace zrv
