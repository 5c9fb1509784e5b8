/*
 * Blocks SIGINT, SIGTERM and SIGHUP for the calling thread and reads them from a non-blocking
 * signalfd. The destructor reads one pending signal before unblocking, so a caught stop is not
 * delivered again.
 */
#include "cli/StopSignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tarsel::cli {

StopSignals::StopSignals() {
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGINT);
    sigaddset(&m_set, SIGTERM);
    sigaddset(&m_set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
    m_fd = ::signalfd(-1, &m_set, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::~StopSignals() {
    if (m_fd >= 0) {
        signalfd_siginfo taken;  // so that unblocking does not deliver it again
        [[maybe_unused]] ssize_t n = ::read(m_fd, &taken, sizeof taken);
        ::close(m_fd);
    }
    pthread_sigmask(SIG_UNBLOCK, &m_set, nullptr);
}

}  // namespace tarsel::cli
