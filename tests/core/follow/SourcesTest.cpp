// The sources of the application in use, each against a real peer of its own kind: an X server
// (Xvfb) with real windows, a sway IPC socket served by the test, a session bus (a private
// dbus-daemon) with a KWin stand-in, and real processes. Only the peers' deliveries are waited
// for (with a bound); the program's own timers run on the virtual clock.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/app/AppTestUtil.h"
#include "core/platform/Clock.h"
#include "core/platform/activeapp/ActiveApp.h"
#include "core/platform/activeapp/ProcInfo.h"
#include "support/TestXServer.h"

namespace tarsel::platform {
namespace {

using testutil::TempDir;

constexpr int kDeliveryMs = 5000;  // bound for a peer's message to arrive

// Dispatches what arrives on the source's descriptor until Current changes (true) or nothing more
// comes (false) within `waitMs`; other events (a window manager's list of windows, say) are
// handled on the way. Local sockets deliver at once: 0 suffices for what the test itself sent.
bool Deliver(ActiveAppSource& s, int waitMs = kDeliveryMs) {
    pollfd p{s.Fd(), POLLIN, 0};
    while (::poll(&p, 1, waitMs) > 0)
        if (s.Dispatch()) return true;
    return false;
}

bool Idle(const ActiveAppSource& s) {
    pollfd p{s.Fd(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 0 && s.NextDeadlineMs() == kNoDeadline;
}

std::string SelfExe() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(ActiveAppSources, X11FollowsTheActiveWindowThroughPropertyEvents) {
    testutil::TestXServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    std::string why;
    auto s = MakeX11Source(x.Display(), &why);
    ASSERT_TRUE(s) << why;
    EXPECT_TRUE(s->Current().Empty());
    EXPECT_NE(s->Problem().find("_NET_ACTIVE_WINDOW"), std::string::npos);  // no window manager yet

    const xcb_window_t game = x.Window("shooter", "Shooter", "Shooter", ::getpid());
    const xcb_window_t web = x.Window("navigator", "Browser", "Start page", ::getpid());
    x.Activate(game);
    ASSERT_TRUE(Deliver(*s));
    EXPECT_EQ(s->Current().windowClass, "Shooter");
    EXPECT_EQ(s->Current().instance, "shooter");
    EXPECT_EQ(s->Current().pid, ::getpid());
    EXPECT_EQ(s->Current().exe, SelfExe());
    EXPECT_TRUE(s->Problem().empty());

    x.SetTitle(game, "Shooter - level 2");  // the active window's title is followed too
    ASSERT_TRUE(Deliver(*s));
    EXPECT_EQ(s->Current().title, "Shooter - level 2");
    x.SetTitle(web, "News");  // ... not the others'
    x.Activate(web);
    ASSERT_TRUE(Deliver(*s));
    EXPECT_EQ(s->Current().windowClass, "Browser");
    EXPECT_EQ(s->Current().title, "News");
    x.Activate(0);
    ASSERT_TRUE(Deliver(*s));
    EXPECT_TRUE(s->Current().Empty());
    // Nothing wakes it while nothing changes.
    EXPECT_TRUE(Idle(*s));
}

// ---- sway ----

// A sway stand-in: answers SUBSCRIBE and GET_TREE and sends events on the subscribed connection.
class FakeSway {
  public:
    explicit FakeSway(std::string path) : m_path(std::move(path)) {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, m_path.c_str(), sizeof a.sun_path - 1);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 4);
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeSway() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
        if (m_events >= 0) ::close(m_events);
    }
    static std::string Message(uint32_t type, const std::string& payload) {
        std::string m = "i3-ipc";
        const uint32_t len = static_cast<uint32_t>(payload.size());
        m.append(reinterpret_cast<const char*>(&len), 4);
        m.append(reinterpret_cast<const char*>(&type), 4);
        return m + payload;
    }
    void Send(const std::string& raw) {
        ASSERT_EQ(::write(m_events, raw.data(), raw.size()), (ssize_t)raw.size());
    }

    std::string tree;

  private:
    void Serve() {
        while (!m_stop) {
            const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            char head[14];
            if (::recv(c, head, 14, MSG_WAITALL) != 14) {
                ::close(c);
                continue;
            }
            uint32_t len = 0, type = 0;
            std::memcpy(&len, head + 6, 4);
            std::memcpy(&type, head + 10, 4);
            std::string payload(len, '\0');
            if (len) ::recv(c, payload.data(), len, MSG_WAITALL);
            if (type == 2) {  // SUBSCRIBE: this connection carries the events from now on
                const std::string r = Message(2, R"({"success": true})");
                (void)!::write(c, r.data(), r.size());
                m_events = c;
            } else {  // GET_TREE
                const std::string r = Message(4, tree);
                (void)!::write(c, r.data(), r.size());
                ::close(c);
            }
        }
    }
    std::string m_path;
    int m_listen = -1;
    int m_events = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string View(int id, const char* appId, const char* name, bool focused) {
    return "{\"id\":" + std::to_string(id) + ",\"type\":\"con\",\"focused\":" + (focused ? "true" : "false") +
           ",\"name\":\"" + name + "\",\"app_id\":\"" + appId + "\",\"pid\":" + std::to_string(::getpid()) +
           ",\"nodes\":[],\"floating_nodes\":[]}";
}

TEST(ActiveAppSources, SwayFollowsFocusAndTitleEventsAndDropsABrokenStream) {
    TempDir dir;
    FakeSway sway(dir.Path() + "sway.sock");
    sway.tree = "{\"id\":1,\"type\":\"root\",\"nodes\":[{\"id\":2,\"type\":\"workspace\",\"nodes\":[" +
                View(10, "foot", "shell", true) + "," + View(11, "org.game.Game", "Game", false) +
                "],\"floating_nodes\":[]}]}";
    std::string why;
    auto s = MakeSwaySource(dir.Path() + "sway.sock", &why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->Current().windowClass, "foot");  // from the tree
    EXPECT_EQ(s->Current().exe, SelfExe());
    EXPECT_EQ(s->Running().size(), 2u);

    // An Xwayland window: its class comes from the window properties. Two events in one read.
    sway.Send(FakeSway::Message(
                  0x80000003u,
                  R"({"change":"focus","container":{"id":12,"type":"con","name":"Old game",)"
                  R"("app_id":null,"pid":1,"window_properties":{"class":"OldGame","instance":"og"}}})") +
              FakeSway::Message(0x80000003u,
                                R"({"change":"title","container":{"id":12,"name":"Old game - menu"}})"));
    ASSERT_TRUE(Deliver(*s));
    EXPECT_EQ(s->Current().windowClass, "OldGame");
    EXPECT_EQ(s->Current().instance, "og");
    EXPECT_EQ(s->Current().title, "Old game - menu");
    // A title change of another window changes nothing; a half message waits for its rest.
    const std::string other =
        FakeSway::Message(0x80000003u, R"({"change":"title","container":{"id":10,"name":"x"}})");
    sway.Send(other.substr(0, 9));
    Deliver(*s, 0);
    sway.Send(other.substr(9));
    EXPECT_FALSE(Deliver(*s, 0));
    EXPECT_FALSE(s->Lost());
    // What is not the protocol ends the source (the host falls back to the processes).
    sway.Send("garbage that is not i3-ipc");
    Deliver(*s, 0);
    EXPECT_TRUE(s->Lost());
    EXPECT_EQ(s->Fd(), -1);
}

TEST(ActiveAppSources, SwayRefusesASocketThatIsNotOneOfTheUsers) {
    TempDir dir;
    std::string why;
    dir.Write("not-a-socket", "x");
    EXPECT_FALSE(MakeSwaySource(dir.Path() + "not-a-socket", &why));
    EXPECT_EQ(why, dir.Path() + "not-a-socket is not a socket of this user");
}

// ---- KDE Plasma ----

// A private session bus.
class TestBus {
  public:
    explicit TestBus(const std::string& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], 3);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);  // its notes about descriptor limits in a container
            const std::string addr = "--address=unix:path=" + dir + "bus";
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=3", addr.c_str(),
                     nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') address += c;
        ::close(fds[0]);
    }
    ~TestBus() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    std::string address;

  private:
    pid_t m_pid = -1;
};

sd_bus* Connect(const std::string& address) {
    sd_bus* b = nullptr;
    sd_bus_new(&b);
    sd_bus_set_address(b, address.c_str());
    sd_bus_set_bus_client(b, 1);
    if (sd_bus_start(b) < 0) {
        sd_bus_unref(b);
        return nullptr;
    }
    return b;
}

// KWin as far as the source uses it: the scripting interface, and the script's call back.
class FakeKWin {
  public:
    explicit FakeKWin(const std::string& address) : m_bus(Connect(address)) {
        static const sd_bus_vtable scripting[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("loadScript", "ss", "i", &FakeKWin::Load, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("unloadScript", "s", "b", &FakeKWin::Unload, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        static const sd_bus_vtable script[] = {
            SD_BUS_VTABLE_START(0), SD_BUS_METHOD("run", "", "", &FakeKWin::Run, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        sd_bus_add_object_vtable(m_bus, nullptr, "/Scripting", "org.kde.kwin.Scripting", scripting, this);
        sd_bus_add_object_vtable(m_bus, nullptr, "/Scripting/Script7", "org.kde.kwin.Script", script, this);
        sd_bus_request_name(m_bus, "org.kde.KWin", 0);
        m_thread = std::thread([this] {
            while (!m_stop) {
                if (sd_bus_process(m_bus, nullptr) > 0) continue;
                sd_bus_wait(m_bus, 20'000);
            }
        });
    }
    ~FakeKWin() {
        m_stop = true;
        m_thread.join();
        sd_bus_flush_close_unref(m_bus);
    }
    std::atomic<bool> unloaded{false};
    std::string scriptPath, scriptText, service;

  private:
    static int Load(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* k = static_cast<FakeKWin*>(self);
        const char *path = nullptr, *plugin = nullptr;
        sd_bus_message_read(m, "ss", &path, &plugin);
        k->scriptPath = path;
        k->scriptText = testutil::ReadAll(path);
        return sd_bus_reply_method_return(m, "i", 7);
    }
    static int Unload(sd_bus_message* m, void* self, sd_bus_error*) {
        static_cast<FakeKWin*>(self)->unloaded = true;
        return sd_bus_reply_method_return(m, "b", 1);
    }
    // Running the script: it reports the active window at once, as the real one does.
    static int Run(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* k = static_cast<FakeKWin*>(self);
        const size_t at = k->scriptText.find("org.tarsel.ActiveApp.p");
        k->service = k->scriptText.substr(at, k->scriptText.find('"', at) - at);
        sd_bus_call_method_async(k->m_bus, nullptr, k->service.c_str(), "/org/tarsel/ActiveApp",
                                 "org.tarsel.ActiveApp", "Activated", nullptr, nullptr, "ssss",
                                 "org.kde.konsole", "konsole", "Shell", std::to_string(::getpid()).c_str());
        return sd_bus_reply_method_return(m, "");
    }
    sd_bus* m_bus;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(ActiveAppSources, KdePlasmaTakesWindowsFromItsKWinScriptAndFromNobodyElse) {
    TempDir dir;
    TestBus bus(dir.Path());
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    std::string why;
    EXPECT_FALSE(MakeKWinSource(bus.address, dir.Path(), &why));  // no KWin on the bus
    EXPECT_EQ(why, "KWin is not on the session bus");
    std::string scriptPath;
    {
        FakeKWin kwin(bus.address);
        auto s = MakeKWinSource(bus.address, dir.Path(), &why);
        ASSERT_TRUE(s) << why;
        scriptPath = kwin.scriptPath;
        EXPECT_EQ(scriptPath, dir.Path() + "tarsel-kwin-" + std::to_string(::getpid()) + ".js");
        EXPECT_EQ(std::filesystem::status(scriptPath).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_NE(kwin.scriptText.find("workspace.windowActivated"), std::string::npos);
        // The script reports the window in use as it starts.
        if (s->Current().Empty()) Deliver(*s);
        EXPECT_EQ(s->Current().windowClass, "org.kde.konsole");
        EXPECT_EQ(s->Current().title, "Shell");
        EXPECT_EQ(s->Current().exe, SelfExe());

        // Another program on the bus cannot pretend to be KWin.
        sd_bus* impostor = Connect(bus.address);
        sd_bus_error err = SD_BUS_ERROR_NULL;
        std::atomic<int> r{1};
        std::thread call([&] {
            r = sd_bus_call_method(impostor, kwin.service.c_str(), "/org/tarsel/ActiveApp",
                                   "org.tarsel.ActiveApp", "Activated", &err, nullptr, "ssss", "evil", "evil",
                                   "evil", "1");
        });
        while (r == 1) s->Dispatch(), ::usleep(1000);  // the source answers on this thread
        call.join();
        EXPECT_LT(r, 0);
        EXPECT_STREQ(err.name, SD_BUS_ERROR_ACCESS_DENIED);
        sd_bus_error_free(&err);
        sd_bus_flush_close_unref(impostor);
        EXPECT_EQ(s->Current().windowClass, "org.kde.konsole");
        s.reset();
        EXPECT_TRUE(kwin.unloaded);  // the script leaves KWin with the program
    }
    EXPECT_FALSE(std::filesystem::exists(scriptPath));
}

// ---- processes ----

TEST(ActiveAppSources, ProcessesCountFromTheirStartUntilTheirEndAndRestWithoutLinks) {
    TempDir dir;
    ScopedVirtualClock clock;
    // A program of a name no other process has (the name of the test's own folder).
    const std::string name = "game-" + std::filesystem::path(dir.Path()).parent_path().filename().string();
    const std::string game = dir.Path() + name;
    std::filesystem::copy_file("/bin/sleep", game);
    auto s = MakeProcessSource();
    EXPECT_TRUE(Idle(*s));  // no link names a program: no socket, no timer
    EXPECT_FALSE(s->FollowsFocus());
    s->SetInterest([name](const ActiveApp& a) { return a.exeName == name; }, true);
    ASSERT_NE(s->NextDeadlineMs(), kNoDeadline);
    s->OnTimer(clock.clock.NowMs());
    EXPECT_TRUE(s->Current().Empty()) << s->Current().Describe() << " " << s->Current().pid << " " << name;

    struct Child {
        pid_t pid = -1;
        ~Child() {
            if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
        }
    } running;
    const pid_t child = running.pid = ::fork();
    if (child == 0) {
        ::execl(game.c_str(), name.c_str(), "60", nullptr);
        ::_exit(127);
    }
    // Found by the kernel's process events when this runs with the privileges for them, else by
    // the next slow scan (at most one every two seconds of the program's clock).
    bool found = false;
    for (int i = 0; i < 500 && !found; ++i) {  // up to ten seconds for a start on a busy machine
        pollfd p{s->Fd(), POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) s->Dispatch();
        if (s->NextDeadlineMs() != kNoDeadline) {
            clock.clock.Advance(2000);
            s->OnTimer(clock.clock.NowMs());
        }
        found = s->Current().pid == child;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(s->Current().exe, game);
    EXPECT_EQ(s->Current().exeName, name);

    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    running.pid = -1;
    ASSERT_TRUE(Deliver(*s));  // its end arrives as an event (pidfd), no scan needed
    EXPECT_TRUE(s->Current().Empty());
    s->SetInterest({}, false);
    EXPECT_TRUE(Idle(*s));
}

TEST(ActiveAppSources, TheProcessOfAPidIsReadFromProc) {
    const std::optional<ProcessInfo> self = ReadProcess(::getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->app.exe, SelfExe());
    EXPECT_EQ(self->uid, ::getuid());
    EXPECT_GT(self->startTicks, 0u);
    EXPECT_FALSE(ReadProcess(0).has_value());
    EXPECT_EQ(LastPathPart("C:\\Games\\Shooter.exe"), "Shooter.exe");
}

TEST(ActiveAppSources, TheDesktopChoosesTheSource) {
    SourceEnvironment env;
    env.forced = "processes";
    EXPECT_EQ(ChooseActiveAppSource(env)->Kind(), SourceKind::kProcesses);
    env = {};
    env.waylandDisplay = "wayland-0";  // a Wayland desktop that does not tell
    std::string notes;
    EXPECT_EQ(ChooseActiveAppSource(env, &notes)->Kind(), SourceKind::kProcesses);
    EXPECT_NE(notes.find("does not tell which window is active"), std::string::npos);
    env.swaySocket = "/nonexistent/sway.sock";  // sway that cannot be reached: processes, with why
    notes.clear();
    EXPECT_EQ(ChooseActiveAppSource(env, &notes)->Kind(), SourceKind::kProcesses);
    EXPECT_NE(notes.find("sway: /nonexistent/sway.sock is not a socket of this user"), std::string::npos);
}

}  // namespace
}  // namespace tarsel::platform
