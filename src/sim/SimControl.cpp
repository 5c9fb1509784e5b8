/*
 * Serves the hub's control commands over a Unix stream socket and sends them from another process.
 * Start binds the socket and runs Serve on its own thread. Serve handles one connection at a time:
 * it checks the peer's user id, reads a single line of at most 4096 bytes, and splits it on
 * whitespace. It hands the words to SimHub::Control, writes back "ok" or "error" with the reply,
 * and closes. Stop wakes the thread through an eventfd, joins it and removes the socket, and
 * SendSimControl is the client side of the same line protocol.
 */
#include "sim/SimControl.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "core/platform/Folders.h"
#include "core/platform/Log.h"

namespace tarsel::sim {

namespace {

constexpr size_t kMaxLine = 4096;  // a command longer than this is refused

bool MakeAddress(const std::string& path, sockaddr_un* a, std::string* err) {
    std::memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero that the memset supplies, so a path as long as
    // the field itself is refused.
    if (path.size() >= sizeof a->sun_path) return *err = "socket path too long: " + path, false;
    std::memcpy(a->sun_path, path.c_str(), path.size());
    return true;
}

void WriteAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        // MSG_NOSIGNAL makes a write to a vanished client return an error instead of raising
        // SIGPIPE, which would end the program; any error other than EINTR abandons the rest of
        // the text.
        ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        off += static_cast<size_t>(n);
    }
}

}  // namespace

SimControlServer::SimControlServer(std::shared_ptr<SimHub> hub) : m_hub(std::move(hub)) {}
SimControlServer::~SimControlServer() { Stop(); }

std::string SimControlServer::SocketPath() const {
    // An empty state folder gives an empty path, which Start reports as "no state folder".
    return m_hub->StateDir().empty() ? "" : m_hub->StateDir() + "control.sock";
}

bool SimControlServer::Start(std::string* err) {
    // A second Start while the thread runs does nothing and returns true.
    if (m_thread.joinable()) return true;
    std::string path = SocketPath();
    if (path.empty()) return *err = "no state folder", false;
    sockaddr_un a;
    if (!MakeAddress(path, &a, err)) return false;
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return *err = std::strerror(errno), false;
    ::unlink(path.c_str());  // a socket left by a program that died
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(m_listen, 4) < 0) {
        *err = "cannot listen on " + path + ": " + std::strerror(errno);
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    ::chmod(path.c_str(), 0600);  // only the owner may drive the emulators, whatever the folder allows
    // Stop writes to this eventfd. Serve polls it beside the listening socket, so a poll that
    // waits forever can still be woken.
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void SimControlServer::Stop() {
    if (!m_thread.joinable()) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_stopFd, &one, sizeof one);
    // Joining before closing the descriptors keeps Serve from polling or accepting on a descriptor
    // that is already closed.
    m_thread.join();
    ::close(m_listen);
    ::close(m_stopFd);
    m_listen = m_stopFd = -1;
    ::unlink(SocketPath().c_str());
}

void SimControlServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop request is checked before accept, so once Stop has signalled, no further
        // connection is served.
        if (fds[1].revents) return;
        int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        ucred peer{};
        socklen_t peerLen = sizeof peer;
        // SO_PEERCRED gives the user id of the connecting process, a check made in addition to the
        // socket file's mode.
        if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &peerLen) < 0 || peer.uid != ::getuid()) {
            app::Log("sim: control connection from another user refused");
            ::close(c);
            continue;
        }
        // One line from the client; a client that sends nothing is dropped after 2 s so it cannot hold
        // the channel.
        std::string line;
        char buf[256];
        bool ok = true;
        // Each wait for more bytes has its own 2 s limit. More than 4096 bytes without a newline
        // is refused with the same error as a silent client.
        while (line.find('\n') == std::string::npos) {
            pollfd p = {c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) {
                ok = false;
                break;
            }
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
            if (line.size() > kMaxLine) {
                ok = false;
                break;
            }
        }
        if (ok) {
            // Text after the first newline is discarded. Splitting with >> collapses runs of
            // whitespace, so no argument can contain a space.
            line = line.substr(0, line.find('\n'));
            std::vector<std::string> args;
            std::istringstream in(line);
            for (std::string w; in >> w;) args.push_back(w);
            bool done = false;
            std::string reply = m_hub->Control(args, &done);
            // The reply always ends with a newline, added when the hub's text lacks one; an empty
            // reply yields only the status line.
            WriteAll(
                c, (done ? "ok\n" : "error\n") + reply + (reply.empty() || reply.back() == '\n' ? "" : "\n"));
        } else {
            WriteAll(c, "error\ncommand not received\n");
        }
        ::close(c);
    }
}

bool SendSimControl(const std::string& stateDir, const std::vector<std::string>& args, std::string* reply,
                    bool* connected) {
    *connected = false;
    sockaddr_un a;
    std::string err;
    // A path too long for sun_path is reported through *reply, with *connected still false.
    if (!MakeAddress(platform::WithSlash(stateDir) + "control.sock", &a, &err)) return *reply = err, false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A failed connect, like a failed socket call, returns false with *connected false and *reply
    // untouched.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        ::close(fd);
        return false;
    }
    *connected = true;
    std::string line;
    for (const std::string& s : args) line += (line.empty() ? "" : " ") + s;
    WriteAll(fd, line + "\n");
    std::string out;
    char buf[512];
    // The server closes the connection after its reply, so reading until recv returns 0 collects
    // the whole reply.
    for (;;) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // Example: "ok\npad plugged\n" gives true with *reply "pad plugged\n"; a reply with no newline
    // at all is returned whole.
    bool ok = out.rfind("ok\n", 0) == 0;
    size_t nl = out.find('\n');
    *reply = nl == std::string::npos ? out : out.substr(nl + 1);
    return ok;
}

}  // namespace tarsel::sim
