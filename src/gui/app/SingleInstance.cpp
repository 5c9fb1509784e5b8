/*
 * Lets the first copy of the program listen on a per-user Unix socket, and lets later copies send
 * it their window title. Acquire first tries to connect; if a listener accepts, the title line is
 * sent, the one-byte answer sets *found and Acquire returns false. Otherwise the old socket file
 * is replaced, and a nonblocking listening socket is watched by a QSocketNotifier. OnConnection
 * accepts each pending peer and gives it a notifier of its own; OnReadable reads one title line,
 * asks the handler and answers "1" or "0". The destructor removes the socket file only when this
 * copy was listening.
 */
#include "gui/app/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "core/platform/Log.h"

namespace tarsel::gui {

namespace {
constexpr int kAnswerWaitMs = 2000;  // the first copy answers after handling the request on its UI thread
constexpr int kRequestWaitMs = 500;  // a peer has this long to send its title
constexpr size_t kMaxTitleBytes = 1024;

bool FillAddress(const QString& path, sockaddr_un* addr) {
    const QByteArray p = QFile::encodeName(path);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // sun_path must keep a terminating zero (the memset supplies it), so a path that fills the
    // whole field is refused rather than cut short.
    if (static_cast<size_t>(p.size()) >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, p.constData(), static_cast<size_t>(p.size()));
    return true;
}

// Waits up to `ms` for `fd` to become readable.
bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    int r;
    // Retries after a signal interruption; a timeout (0) or an error gives false.
    do r = ::poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

void WriteAll(int fd, const QByteArray& data) {
    const char* at = data.constData();
    size_t left = static_cast<size_t>(data.size());
    while (left > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE; any error or
        // zero-byte send drops the rest of the data.
        const ssize_t n = ::send(fd, at, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n, left -= static_cast<size_t>(n);
    }
}
}  // namespace

QString InstanceSocketPath(const QString& instanceName) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime) + "/tarsel-" + instanceName;
    return QDir::tempPath() +
           QString("/tarsel-%1-%2").arg(instanceName).arg(static_cast<qulonglong>(getuid()));
}

SingleInstance::SingleInstance(const QString& instanceName, QObject* parent)
    : QObject(parent), m_path(InstanceSocketPath(instanceName)) {}

SingleInstance::~SingleInstance() {
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool SingleInstance::Acquire(const QString& title, bool* found) {
    *found = false;
    sockaddr_un addr{};
    if (!FillAddress(m_path, &addr)) {
        app::Log("SingleInstance: socket path too long: %s", m_path.toUtf8().constData());
        return true;  // run anyway
    }
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            WriteAll(fd, title.toUtf8() + '\n');
            char answer = 0;
            // A first copy that stays silent leaves *found false, but this copy still returns
            // false because the connection was made.
            if (WaitReadable(fd, kAnswerWaitMs) && ::recv(fd, &answer, 1, 0) == 1) *found = answer == '1';
            ::close(fd);
            return false;
        }
        if (fd >= 0) ::close(fd);
    }
    // Nobody answers: a socket file left by a copy that ended abnormally is replaced.
    const QByteArray file = QFile::encodeName(m_path);
    ::unlink(file.constData());
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const mode_t old = ::umask(0077);  // only this user may connect
    const bool bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(old);
    if (!bound || ::listen(m_fd, 8) != 0) {
        app::Log("SingleInstance: listen %s failed: %s", m_path.toUtf8().constData(), std::strerror(errno));
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        return true;  // run anyway: a copy that cannot listen must still work
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::OnConnection() {
    for (;;) {
        // The listening socket is nonblocking, so the loop takes every queued connection and stops
        // when accept4 fails (EAGAIN once the queue is empty).
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this, n, fd] {
            // Deleting and disabling the notifier keeps it from firing again while OnReadable
            // reads this descriptor; OnReadable closes the descriptor itself.
            n->deleteLater();
            n->setEnabled(false);
            OnReadable(fd);
        });
    }
}

void SingleInstance::OnReadable(int fd) {
    // The title line: read up to its end (a peer that sends nothing more is not waited for long).
    QByteArray line;
    char buf[256];
    // Stops at the first newline or at 1024 bytes; a peer that closes (recv 0) or stays silent for
    // 500 ms after EAGAIN ends the read with what has arrived.
    while (!line.contains('\n') && static_cast<size_t>(line.size()) < kMaxTitleBytes) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            line.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && WaitReadable(fd, kRequestWaitMs)) continue;
        break;
    }
    const qsizetype end = line.indexOf('\n');
    // With a newline, only the text before it counts; without one, all received bytes up to 1024.
    const QString title =
        QString::fromUtf8(line.left(end >= 0 ? end : std::min<qsizetype>(line.size(), kMaxTitleBytes)))
            .trimmed();
    // With no handler set, the peer is always told "0".
    const bool shown = m_handler && m_handler(title);
    WriteAll(fd, shown ? "1" : "0");
    ::close(fd);
}

}  // namespace tarsel::gui
