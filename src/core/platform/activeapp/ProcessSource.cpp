// The process source: where the desktop does not say which window has the focus, the application
// in use is the newest running process that the links care about; it stays in use until it ends.
//
// Nothing here polls while nobody needs it. Without an interest (no link names a program) the
// source holds no socket and no deadline. With one, new processes are found either by the
// kernel's process events (the proc connector, which needs privileges and the first network
// namespace; it is trusted only once the kernel acknowledged the subscription) or by a slow scan
// of /proc, at most one every two seconds. The end of a followed process arrives as an event on
// its pidfd, so no scan is needed to notice it.
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <set>

#include "core/platform/Clock.h"
#include "core/platform/Log.h"
#include "core/platform/activeapp/ProcInfo.h"

namespace tarsel::platform {

using app::Log;

namespace {

constexpr uint64_t kTagNetlink = 1ull << 40;  // epoll data: a pid, or this for the netlink socket

int PidfdOpen(int pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

class ProcessSource final : public ActiveAppSource {
  public:
    explicit ProcessSource(const ProcessSourceOptions& o) : m_options(o), m_uid(::getuid()) {
        m_ep = ::epoll_create1(EPOLL_CLOEXEC);
    }
    ~ProcessSource() override {
        StopConnector();
        for (auto& [pid, t] : m_tracked)
            if (t.pidfd >= 0) ::close(t.pidfd);
        if (m_ep >= 0) ::close(m_ep);
    }

    SourceKind Kind() const override { return SourceKind::kProcesses; }
    std::string Name() const override { return "processes"; }
    int Fd() const override { return m_ep; }
    bool FollowsFocus() const override { return false; }

    void SetInterest(std::function<bool(const ActiveApp&)> interesting, bool any) override {
        m_interesting = std::move(interesting);
        m_any = any && m_interesting;
        // Followed processes the links no longer name are let go.
        for (auto it = m_tracked.begin(); it != m_tracked.end();) {
            if (m_any && m_interesting(it->second.app)) {
                ++it;
                continue;
            }
            Untrack(it++);
        }
        if (!m_any) {
            StopConnector();
            m_scanDue = kNoDeadline;
            return;
        }
        if (m_options.useConnector && m_nl < 0 && !m_connectorRefused) StartConnector();
        m_scanDue = GetClock().NowMs();  // a first scan for what already runs
    }

    bool Dispatch() override {
        const ActiveApp before = Current();
        epoll_event ev[16];
        for (;;) {
            const int n = ::epoll_wait(m_ep, ev, 16, 0);
            if (n <= 0) break;
            for (int i = 0; i < n; ++i) {
                if (ev[i].data.u64 == kTagNetlink)
                    ReadConnector();
                else
                    Ended(static_cast<int>(ev[i].data.u64));
            }
            if (n < 16) break;
        }
        return !(Current() == before);
    }

    uint64_t NextDeadlineMs() const override { return m_any ? m_scanDue : kNoDeadline; }

    bool OnTimer(uint64_t nowMs) override {
        if (!m_any || nowMs < m_scanDue) return false;
        const ActiveApp before = Current();
        Scan();
        // With the kernel's events only the first scan is needed; otherwise the next slow one.
        m_scanDue = m_nl >= 0 ? kNoDeadline : nowMs + m_options.scanIntervalMs;
        return !(Current() == before);
    }

    ActiveApp Current() const override {
        const Tracked* best = nullptr;
        for (const auto& [pid, t] : m_tracked)
            if (!best || t.startTicks > best->startTicks ||
                (t.startTicks == best->startTicks && t.app.pid > best->app.pid))
                best = &t;
        return best ? best->app : ActiveApp{};
    }

    std::vector<ActiveApp> Running() override {
        std::vector<ActiveApp> out;
        std::set<std::string> seen;
        const int self = ::getpid();
        for (int pid : ListPids()) {
            if (pid == self) continue;
            const std::optional<ProcessInfo> p = ReadProcess(pid);
            if (!p || !Mine(*p) || p->app.exe.empty()) continue;
            if (!seen.insert(p->app.exe + '\n' + p->app.commandName).second) continue;
            out.push_back(p->app);
        }
        return out;
    }

  private:
    struct Tracked {
        ActiveApp app;
        uint64_t startTicks = 0;
        int pidfd = -1;
    };

    bool Mine(const ProcessInfo& p) const { return m_uid == 0 || p.uid == m_uid; }

    void Consider(int pid) {
        if (pid == ::getpid()) return;
        const std::optional<ProcessInfo> p = ReadProcess(pid);
        auto it = m_tracked.find(pid);
        if (it != m_tracked.end()) {
            // The same pid: still the same program (an exec may have replaced it).
            if (p && it->second.startTicks == p->startTicks && m_interesting(p->app)) {
                it->second.app.exe = p->app.exe, it->second.app.exeName = p->app.exeName;
                it->second.app.commandName = p->app.commandName;
                return;
            }
            Untrack(it);
        }
        if (!p || !Mine(*p) || !m_interesting(p->app)) return;
        Tracked t{p->app, p->startTicks, PidfdOpen(pid)};
        if (t.pidfd >= 0) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = static_cast<uint64_t>(pid);
            ::epoll_ctl(m_ep, EPOLL_CTL_ADD, t.pidfd, &ev);
        } else if (errno == ESRCH) {
            return;  // ended meanwhile
        }
        Log("Follow: process %d (%s) started", pid, t.app.exeName.c_str());
        m_tracked.emplace(pid, std::move(t));
    }

    void Untrack(std::map<int, Tracked>::iterator it) {
        if (it->second.pidfd >= 0) ::close(it->second.pidfd);  // closing removes it from the epoll set
        m_tracked.erase(it);
    }

    void Ended(int pid) {
        auto it = m_tracked.find(pid);
        if (it == m_tracked.end()) return;
        Log("Follow: process %d (%s) ended", pid, it->second.app.exeName.c_str());
        Untrack(it);
    }

    void Scan() {
        const std::vector<int> pids = ListPids();
        // Followed processes that are gone (no pidfd to tell) are dropped.
        for (auto it = m_tracked.begin(); it != m_tracked.end();) {
            const int pid = it->first;
            ++it;
            if (!std::binary_search(pids.begin(), pids.end(), pid)) Ended(pid);
        }
        for (int pid : pids) Consider(pid);
    }

    // --- the kernel's process events ---

    void StartConnector() {
        m_nl = ::socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_CONNECTOR);
        if (m_nl < 0) return RefuseConnector("no netlink connector");
        sockaddr_nl addr{};
        addr.nl_family = AF_NETLINK;
        addr.nl_groups = CN_IDX_PROC;
        if (::bind(m_nl, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return RefuseConnector("process events refused");
        if (!SendListen(PROC_CN_MCAST_LISTEN)) return RefuseConnector("process events refused");
        // The kernel acknowledges the subscription at once when it will send events to this
        // process (not from a network or user namespace of a container).
        bool acked = false;
        for (int tries = 0; tries < 8 && !acked; ++tries) {
            ProcEvents([&](const proc_event& e) {
                if (e.what == proc_event::PROC_EVENT_NONE && e.event_data.ack.err == 0) acked = true;
            });
            if (!acked) ::usleep(0);
        }
        if (!acked) return RefuseConnector("process events not acknowledged");
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kTagNetlink;
        ::epoll_ctl(m_ep, EPOLL_CTL_ADD, m_nl, &ev);
        Log("Follow: the kernel's process events are used");
    }

    void RefuseConnector(const char* why) {
        if (m_nl >= 0) ::close(m_nl);
        m_nl = -1;
        m_connectorRefused = true;
        Log("Follow: %s; /proc is scanned every %u ms while links name programs", why,
            static_cast<unsigned>(m_options.scanIntervalMs));
    }

    void StopConnector() {
        if (m_nl < 0) return;
        SendListen(PROC_CN_MCAST_IGNORE);
        ::close(m_nl);  // also leaves the epoll set
        m_nl = -1;
    }

    bool SendListen(int op) {
        // nlmsghdr, then cn_msg (its data member is the operation), packed as the kernel reads it.
        alignas(nlmsghdr) char msg[NLMSG_LENGTH(sizeof(cn_msg) + sizeof(int))] = {};
        auto* nl = reinterpret_cast<nlmsghdr*>(msg);
        nl->nlmsg_len = sizeof msg;
        nl->nlmsg_type = NLMSG_DONE;
        nl->nlmsg_pid = static_cast<uint32_t>(::getpid());
        auto* cn = static_cast<cn_msg*>(NLMSG_DATA(nl));
        cn->id.idx = CN_IDX_PROC;
        cn->id.val = CN_VAL_PROC;
        cn->len = sizeof(int);
        std::memcpy(cn->data, &op, sizeof op);
        return ::send(m_nl, msg, sizeof msg, 0) == static_cast<ssize_t>(sizeof msg);
    }

    // Reads every waiting message; hands each process event from the kernel to `fn`.
    template <typename Fn>
    void ProcEvents(Fn&& fn) {
        alignas(nlmsghdr) char buf[8192];
        for (;;) {
            sockaddr_nl from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(m_nl, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0) return;
            if (from.nl_pid != 0) continue;  // only the kernel speaks on this channel
            int left = static_cast<int>(n);
            for (auto* h = reinterpret_cast<nlmsghdr*>(buf); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
                if (h->nlmsg_len < NLMSG_LENGTH(sizeof(cn_msg) + sizeof(proc_event))) continue;
                auto* cn = static_cast<cn_msg*>(NLMSG_DATA(h));
                if (cn->id.idx != CN_IDX_PROC || cn->id.val != CN_VAL_PROC) continue;
                if (cn->len < sizeof(proc_event)) continue;
                proc_event e;
                std::memcpy(&e, cn->data, sizeof e);
                fn(e);
            }
        }
    }

    void ReadConnector() {
        std::vector<int> execs;
        ProcEvents([&](const proc_event& e) {
            if (e.what == proc_event::PROC_EVENT_EXEC) execs.push_back(e.event_data.exec.process_tgid);
            if (e.what == proc_event::PROC_EVENT_EXIT &&
                e.event_data.exit.process_pid == e.event_data.exit.process_tgid) {
                auto it = m_tracked.find(e.event_data.exit.process_tgid);
                if (it != m_tracked.end() && it->second.pidfd < 0) Ended(it->first);
            }
        });
        for (int pid : execs) Consider(pid);
    }

    ProcessSourceOptions m_options;
    uid_t m_uid;
    int m_ep = -1;
    int m_nl = -1;
    bool m_connectorRefused = false;
    std::function<bool(const ActiveApp&)> m_interesting;
    bool m_any = false;
    uint64_t m_scanDue = kNoDeadline;
    std::map<int, Tracked> m_tracked;
};

}  // namespace

std::unique_ptr<ActiveAppSource> MakeProcessSource(const ProcessSourceOptions& options) {
    return std::make_unique<ProcessSource>(options);
}

}  // namespace tarsel::platform
