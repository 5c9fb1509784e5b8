// The X11 source: the window manager names the focused window in the root window's
// _NET_ACTIVE_WINDOW property. The source asks the X server for property-change events of the
// root window and of the active window (for its title), so it learns of every change without
// asking again and sleeps while nothing changes. The window's WM_CLASS gives its class,
// _NET_WM_NAME (or WM_NAME) its title and _NET_WM_PID its process, whose executable /proc names.
#include <xcb/xcb.h>

#include <cstring>
#include <set>

#include "core/platform/Log.h"
#include "core/platform/activeapp/ProcInfo.h"

namespace tarsel::platform {

using app::Log;

namespace {

constexpr uint32_t kMaxPropertyWords = 4096;  // 16 KiB: titles and classes are far shorter
constexpr size_t kMaxClientList = 1024;

// Keeps one xcb connection and follows the focused window through PropertyNotify events: those of
// the root window say which window is active, and those of the active window report its title and
// class changes. The description of that window is kept in m_app.
class X11Source final : public ActiveAppSource {
  public:
    // An empty display name passes null to xcb_connect, which then uses the DISPLAY environment
    // variable. screenNo comes back as the screen the display name selects, and the roots iterator
    // is stepped that many times to reach that screen's root window.
    static std::unique_ptr<X11Source> Connect(const std::string& display, std::string* why) {
        int screenNo = 0;
        xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNo);
        // xcb_connect returns a connection object even when it fails; that object carries the
        // error and still has to be disconnected.
        if (!c || xcb_connection_has_error(c)) {
            if (c) xcb_disconnect(c);
            if (why) *why = "cannot connect to the X display \"" + display + "\"";
            return nullptr;
        }
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) {
            xcb_disconnect(c);
            if (why) *why = "the X display \"" + display + "\" has no screen";
            return nullptr;
        }
        return std::unique_ptr<X11Source>(new X11Source(c, it.data->root));
    }

    ~X11Source() override { xcb_disconnect(m_c); }

    SourceKind Kind() const override { return SourceKind::kX11; }
    std::string Name() const override { return "X11"; }
    // The caller waits on this descriptor and calls Dispatch when it becomes readable.
    int Fd() const override { return xcb_get_file_descriptor(m_c); }
    ActiveApp Current() const override { return m_app; }
    bool Lost() const override { return xcb_connection_has_error(m_c) != 0; }
    std::string Problem() const override {
        if (xcb_connection_has_error(m_c)) return "the connection to the X server was lost";
        // m_wmTells stays false until a read of _NET_ACTIVE_WINDOW has returned a window at least
        // once; after that it stays true.
        if (!m_wmTells) return "the window manager does not name the active window (_NET_ACTIVE_WINDOW)";
        return {};
    }

    // Drains every queued event without blocking and reports true only when the description
    // differs afterwards. A new active window describes the whole app again, while a title or
    // class change of the same window updates just that field.
    bool Dispatch() override {
        const ActiveApp before = m_app;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            // The top bit of response_type marks events sent by another client; masking it handles
            // those like events from the server.
            if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                if (p->window == m_root && p->atom == m_netActive) {
                    ReadActive();
                } else if (p->window == m_active && m_active != 0 &&
                           (p->atom == m_netName || p->atom == XCB_ATOM_WM_NAME)) {
                    m_app.title = Title(m_active);
                } else if (p->window == m_active && m_active != 0 && p->atom == XCB_ATOM_WM_CLASS) {
                    ReadClass(m_active, m_app);
                }
            }
            // xcb allocates each event, and it is freed here whatever its kind.
            std::free(e);
        }
        return !(m_app == before);
    }

    // One entry per distinct class and executable pair among the _NET_CLIENT_LIST windows, and the
    // first window of a pair wins. For example, two terminal windows with the same class and
    // executable give one entry. Each window costs several round trips, and at most kMaxClientList
    // windows are looked at.
    std::vector<ActiveApp> Running() override {
        std::vector<ActiveApp> out;
        const std::vector<uint32_t> windows = Words(m_root, m_netClientList, XCB_ATOM_WINDOW);
        std::set<std::string> seen;
        for (size_t i = 0; i < windows.size() && i < kMaxClientList; ++i) {
            ActiveApp a = Describe(windows[i]);
            // The newline keeps the pairs ("ab","c") and ("a","bc") apart.
            if (a.Empty() || !seen.insert(a.windowClass + '\n' + a.exe).second) continue;
            out.push_back(std::move(a));
        }
        return out;
    }

  private:
    // The atoms are interned one at a time, waiting for each reply, because ReadActive needs them.
    // The root mask is set before the first read, so a change made just after the read still
    // arrives as an event.
    X11Source(xcb_connection_t* c, xcb_window_t root) : m_c(c), m_root(root) {
        m_netActive = Atom("_NET_ACTIVE_WINDOW");
        m_netName = Atom("_NET_WM_NAME");
        m_netPid = Atom("_NET_WM_PID");
        m_utf8 = Atom("UTF8_STRING");
        m_netClientList = Atom("_NET_CLIENT_LIST");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        ReadActive();
    }

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        // A failed request gives XCB_ATOM_NONE. With only_if_exists set to 0, a missing atom is
        // created.
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    // The property's bytes (8-bit formats) or nothing; a window that is gone gives nothing.
    std::string Bytes(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, prop, type, 0, kMaxPropertyWords), nullptr);
        std::string out;
        if (r && r->format == 8 && r->type != XCB_ATOM_NONE)
            out.assign(static_cast<const char*>(xcb_get_property_value(r)),
                       static_cast<size_t>(xcb_get_property_value_length(r)));
        std::free(r);
        return out;
    }

    // Returns values only when the reply is in format 32 and has exactly the requested type. The
    // value length is in bytes, so dividing by 4 gives the count of 32-bit items, up to
    // kMaxPropertyWords.
    std::vector<uint32_t> Words(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, prop, type, 0, kMaxPropertyWords), nullptr);
        std::vector<uint32_t> out;
        if (r && r->format == 32 && r->type == type) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }

    std::string Title(xcb_window_t w) {
        // The UTF-8 _NET_WM_NAME comes first. When it is empty or missing, WM_NAME of any type is
        // used with its bytes as stored.
        std::string t = Bytes(w, m_netName, m_utf8);
        if (t.empty()) t = Bytes(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
        return t;
    }

    void ReadClass(xcb_window_t w, ActiveApp& a) {
        // WM_CLASS: "instance\0class\0".
        const std::string v = Bytes(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        // For "xterm\0XTerm\0" this gives instance "xterm" and class "XTerm". A value without a
        // NUL becomes the whole instance with an empty class, and a missing property clears both.
        const size_t cut = v.find('\0');
        a.instance = v.substr(0, cut);
        a.windowClass.clear();
        if (cut != std::string::npos) {
            const size_t end = v.find('\0', cut + 1);
            a.windowClass = v.substr(cut + 1, end == std::string::npos ? std::string::npos : end - cut - 1);
        }
    }

    ActiveApp Describe(xcb_window_t w) {
        ActiveApp a;
        // Window 0 means no active window and gives an empty app.
        if (w == 0) return a;
        ReadClass(w, a);
        a.title = Title(w);
        const std::vector<uint32_t> pid = Words(w, m_netPid, XCB_ATOM_CARDINAL);
        // Only a first value above 0 and below 2^30 is taken as a process id; any other value
        // leaves pid unset.
        if (!pid.empty() && pid[0] > 0 && pid[0] < (1u << 30)) {
            a.pid = static_cast<int>(pid[0]);
            FillFromPid(a);
        }
        return a;
    }

    void ReadActive() {
        const std::vector<uint32_t> v = Words(m_root, m_netActive, XCB_ATOM_WINDOW);
        // Latches: once any read has named a window, m_wmTells stays true.
        m_wmTells = m_wmTells || !v.empty();
        const xcb_window_t w = v.empty() ? 0 : v[0];
        // The masks are moved so that property events arrive from only the root and the current
        // active window.
        if (w != m_active) {
            // Title changes of the active window only; a mask on a window that is gone is refused
            // by the server, which is harmless (the error is dropped below).
            const uint32_t none = XCB_EVENT_MASK_NO_EVENT, watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
            if (m_active != 0) xcb_change_window_attributes(m_c, m_active, XCB_CW_EVENT_MASK, &none);
            if (w != 0) xcb_change_window_attributes(m_c, w, XCB_CW_EVENT_MASK, &watch);
            m_active = w;
        }
        // The window is described again even when it is unchanged, because this also runs when the
        // property is rewritten with the same window.
        m_app = Describe(w);
        // xcb_change_window_attributes only queues its request; the flush sends the mask changes
        // to the server now.
        xcb_flush(m_c);
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root;
    xcb_window_t m_active = 0;
    xcb_atom_t m_netActive = 0, m_netName = 0, m_netPid = 0, m_utf8 = 0, m_netClientList = 0;
    bool m_wmTells = false;
    ActiveApp m_app;
};

}  // namespace

// On failure Connect has already filled `why`; the log line is written only for a connection that
// succeeded.
std::unique_ptr<ActiveAppSource> MakeX11Source(const std::string& display, std::string* why) {
    auto s = X11Source::Connect(display, why);
    if (s) Log("Follow: X11 display %s", display.c_str());
    return s;
}

}  // namespace tarsel::platform
