// The sway source (and i3, which speaks the same IPC): the compositor's socket ($SWAYSOCK) carries
// messages of a 14-byte header ("i3-ipc", payload length and type as 32-bit numbers in the
// machine's order) and a JSON payload. The source subscribes to window and workspace events and
// keeps the focused view: its app_id (Wayland) or WM_CLASS (Xwayland), its title and its process.
// Requests (the tree at start, the list of windows) go over a second, short connection so that
// their replies never mix with the events.
//
// The socket is only trusted when it belongs to this user: the file must be the user's and the
// process at the other end must run as the user.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "core/platform/JsonReader.h"
#include "core/platform/Log.h"
#include "core/platform/activeapp/ProcInfo.h"

namespace tarsel::platform {

using app::Log;

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr size_t kHeader = 14;
constexpr uint32_t kGetTree = 4;
constexpr uint32_t kSubscribe = 2;
constexpr uint32_t kEventWorkspace = 0x80000000u;
constexpr uint32_t kEventWindow = 0x80000003u;
constexpr uint32_t kMaxPayload = 64u << 20;  // a tree of many windows stays far below
constexpr int kReplyWaitMs = 2000;  // a compositor that does not answer a request in this time is given up

std::string Message(uint32_t type, std::string_view payload) {
    std::string m(kMagic, sizeof kMagic);
    const uint32_t len = static_cast<uint32_t>(payload.size());
    m.append(reinterpret_cast<const char*>(&len), 4);
    m.append(reinterpret_cast<const char*>(&type), 4);
    m.append(payload);
    return m;
}

bool WriteAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Connects to `path` when it is a socket of this user served by a process of this user.
int ConnectChecked(const std::string& path, std::string* why) {
    struct stat st {};
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        if (why) *why = "no sway socket";
        return -1;
    }
    if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) {
        if (why) *why = path + " is not a socket of this user";
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (why) *why = "cannot connect to " + path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
        if (why) *why = path + " is served by another user";
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads one whole message from a blocking exchange, waiting at most kReplyWaitMs for each part.
bool ReadMessage(int fd, uint32_t& type, std::string& payload) {
    std::string buf;
    auto need = [&](size_t n) {
        while (buf.size() < n) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kReplyWaitMs) <= 0) return false;
            char tmp[65536];
            const ssize_t got = ::recv(fd, tmp, std::min(sizeof tmp, n - buf.size()), 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            buf.append(tmp, static_cast<size_t>(got));
        }
        return true;
    };
    if (!need(kHeader) || std::memcmp(buf.data(), kMagic, sizeof kMagic) != 0) return false;
    uint32_t len = 0;
    std::memcpy(&len, buf.data() + 6, 4);
    std::memcpy(&type, buf.data() + 10, 4);
    if (len > kMaxPayload || !need(kHeader + len)) return false;
    payload = buf.substr(kHeader);
    return true;
}

bool IsView(const JsonNode& n) {
    const std::string type = n.Str("type");
    return (type == "con" || type == "floating_con") && (n.Get("app_id") || n.Get("window_properties")) &&
           n.Int("pid", 0) > 0;
}

ActiveApp FromContainer(const JsonNode& c) {
    ActiveApp a;
    a.title = c.Str("name");
    a.windowClass = c.Str("app_id");
    if (const JsonNode* wp = c.Get("window_properties"); wp && wp->IsObject()) {
        if (a.windowClass.empty()) a.windowClass = wp->Str("class");
        a.instance = wp->Str("instance");
        if (a.title.empty()) a.title = wp->Str("title");
    }
    const int64_t pid = c.Int("pid", 0);
    if (pid > 0 && pid < (1 << 30)) {
        a.pid = static_cast<int>(pid);
        FillFromPid(a);
    }
    return a;
}

template <typename Fn>
void EachNode(const JsonNode& n, Fn&& fn) {
    fn(n);
    for (const char* list : {"nodes", "floating_nodes"})
        if (const JsonNode* children = n.Get(list); children && children->IsArray())
            for (const JsonNode& c : children->Items()) EachNode(c, fn);
}

class SwaySource final : public ActiveAppSource {
  public:
    SwaySource(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~SwaySource() override { ::close(m_fd); }

    // Subscribes and reads the focused view from the tree.
    bool Start(std::string* why) {
        uint32_t type = 0;
        std::string reply;
        if (!WriteAll(m_fd, Message(kSubscribe, R"(["window","workspace"])")) ||
            !ReadMessage(m_fd, type, reply) || type != kSubscribe) {
            if (why) *why = "sway did not accept the subscription";
            return false;
        }
        const std::optional<JsonNode> ok = ParseJson(reply);
        if (!ok || !ok->Bool("success")) {
            if (why) *why = "sway refused the subscription";
            return false;
        }
        ReadFocusedFromTree();
        return true;
    }

    SourceKind Kind() const override { return SourceKind::kSway; }
    std::string Name() const override { return "sway"; }
    int Fd() const override { return m_lost ? -1 : m_fd; }
    ActiveApp Current() const override { return m_app; }
    bool Lost() const override { return m_lost; }
    std::string Problem() const override {
        return m_lost ? "the connection to sway was lost" : std::string();
    }

    bool Dispatch() override {
        const ActiveApp before = m_app;
        char tmp[65536];
        for (;;) {
            const ssize_t n = ::recv(m_fd, tmp, sizeof tmp, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n <= 0) {
                m_lost = true;
                break;
            }
            m_buf.append(tmp, static_cast<size_t>(n));
            if (!Consume()) {
                m_lost = true;
                break;
            }
        }
        return !(m_app == before);
    }

    std::vector<ActiveApp> Running() override {
        std::vector<ActiveApp> out;
        const std::optional<JsonNode> tree = Tree();
        if (!tree) return out;
        std::set<std::string> seen;
        EachNode(*tree, [&](const JsonNode& n) {
            if (!IsView(n)) return;
            ActiveApp a = FromContainer(n);
            if (seen.insert(a.windowClass + '\n' + a.exe).second) out.push_back(std::move(a));
        });
        return out;
    }

  private:
    // Handles every whole message in the buffer; false on a stream that is not the protocol.
    bool Consume() {
        while (m_buf.size() >= kHeader) {
            if (std::memcmp(m_buf.data(), kMagic, sizeof kMagic) != 0) return false;
            uint32_t len = 0, type = 0;
            std::memcpy(&len, m_buf.data() + 6, 4);
            std::memcpy(&type, m_buf.data() + 10, 4);
            if (len > kMaxPayload) return false;
            if (m_buf.size() < kHeader + len) return true;
            const std::string payload = m_buf.substr(kHeader, len);
            m_buf.erase(0, kHeader + len);
            OnEvent(type, payload);
        }
        return true;
    }

    void OnEvent(uint32_t type, const std::string& payload) {
        const std::optional<JsonNode> e = ParseJson(payload);
        if (!e) return;
        const std::string change = e->Str("change");
        if (type == kEventWorkspace) {
            if (change == "focus") ReadFocusedFromTree();  // an empty workspace has no view in use
            return;
        }
        if (type != kEventWindow) return;
        const JsonNode* c = e->Get("container");
        if (!c || !c->IsObject()) return;
        const int64_t id = c->Int("id", -1);
        if (change == "focus") {
            m_focusedId = id;
            m_app = FromContainer(*c);
        } else if (change == "title" && id == m_focusedId) {
            m_app.title = c->Str("name");
        } else if (change == "close" && id == m_focusedId) {
            m_focusedId = -1;
            m_app = {};
        }
    }

    std::optional<JsonNode> Tree() {
        const int fd = ConnectChecked(m_path, nullptr);
        if (fd < 0) return std::nullopt;
        uint32_t type = 0;
        std::string reply;
        const bool ok =
            WriteAll(fd, Message(kGetTree, "")) && ReadMessage(fd, type, reply) && type == kGetTree;
        ::close(fd);
        if (!ok) return std::nullopt;
        return ParseJson(reply);
    }

    void ReadFocusedFromTree() {
        const std::optional<JsonNode> tree = Tree();
        if (!tree) return;
        m_app = {};
        m_focusedId = -1;
        EachNode(*tree, [&](const JsonNode& n) {
            if (n.Bool("focused") && IsView(n)) {
                m_focusedId = n.Int("id", -1);
                m_app = FromContainer(n);
            }
        });
    }

    std::string m_path;
    int m_fd;
    std::string m_buf;
    bool m_lost = false;
    int64_t m_focusedId = -1;
    ActiveApp m_app;
};

}  // namespace

std::unique_ptr<ActiveAppSource> MakeSwaySource(const std::string& socketPath, std::string* why) {
    const int fd = ConnectChecked(socketPath, why);
    if (fd < 0) return nullptr;
    auto s = std::make_unique<SwaySource>(socketPath, fd);
    if (!s->Start(why)) return nullptr;
    Log("Follow: sway IPC at %s", socketPath.c_str());
    return s;
}

}  // namespace tarsel::platform
