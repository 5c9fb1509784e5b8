#pragma once
// A private X server (Xvfb) for the tests of the X11 source, and a small X client of the test's
// own that plays the application windows and the window manager: it makes real windows with a
// WM_CLASS, a title and a process id, and activates one by setting the root window's
// _NET_ACTIVE_WINDOW, as an EWMH window manager does.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tarsel::testutil {

class TestXServer {
  public:
    // Starts Xvfb on a free display number; Display() is empty when that failed.
    TestXServer() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], 3);  // -displayfd 3 (dup2 clears close-on-exec)
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "320x200x24",
                     nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~TestXServer() {
        if (m_c) xcb_disconnect(m_c);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

    // The test's own client connection (made on first use).
    xcb_connection_t* Client() {
        if (!m_c) {
            m_c = xcb_connect(m_display.c_str(), nullptr);
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        }
        return m_c;
    }

    // A mapped window of WM_CLASS instance/cls with `title` and _NET_WM_PID `pid`.
    xcb_window_t Window(const std::string& instance, const std::string& cls, const std::string& title,
                        int pid) {
        xcb_connection_t* c = Client();
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string wmClass = instance + '\0' + cls + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(wmClass.size()), wmClass.data());
        SetTitle(w, title);
        const uint32_t p = static_cast<uint32_t>(pid);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &p);
        xcb_map_window(c, w);
        // The window manager lists the windows it manages.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, m_root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, 1, &w);
        xcb_flush(c);
        return w;
    }
    void SetTitle(xcb_window_t w, const std::string& title) {
        xcb_change_property(Client(), XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8,
                            static_cast<uint32_t>(title.size()), title.data());
        xcb_flush(Client());
    }
    // What the window manager does when the user brings `w` to the front (0: no window).
    void Activate(xcb_window_t w) {
        xcb_change_property(Client(), XCB_PROP_MODE_REPLACE, m_root, Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &w);
        xcb_flush(Client());
    }
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            Client(), xcb_intern_atom(Client(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

  private:
    pid_t m_pid = -1;
    std::string m_display;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
};

}  // namespace tarsel::testutil
