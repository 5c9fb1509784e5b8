/*
 * Connects AppFollower to its inputs on Linux: an active-application source, the links file in the
 * config folder and the clock. One epoll descriptor gathers the source's descriptor and an inotify
 * watch on the folder; Dispatch drains ready events without blocking, and OnTimer serves
 * NextDeadline. EnsureSource creates the source only when links or a desktop profile exist, or
 * when the running programs are asked for. CheckLost replaces a lost source with the process
 * source. Each change to the links passes through TakeLinks, which hands them to the follower and
 * narrows the source's interest to exe links.
 */
#include "core/app/FollowEngine.h"

#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/Log.h"

namespace tarsel::app {

namespace {

// Stored in each epoll entry's data, to tell which descriptor became ready.
constexpr uint64_t kTagSource = 1, kTagFolder = 2;

uint64_t Now() { return platform::GetClock().NowMs(); }

// A pid of 0 never counts as this program.
bool IsThisProgram(const platform::ActiveApp& a) { return a.pid != 0 && a.pid == ::getpid(); }

}  // namespace

std::string AppLinksFolder(const std::string& appdir, const std::string& dataFolder, bool dataDirGiven) {
    return platform::ProductConfigFolder(appdir, dataFolder, dataDirGiven);
}

FollowEngine::FollowEngine(std::string configFolder, FollowEngineHooks hooks)
    : m_folder(platform::WithSlash(std::move(configFolder))),
      m_hooks(std::move(hooks)),
      m_store(m_folder),
      m_follower(m_hooks.host) {
    // Kept for the engine's lifetime and closed in the destructor.
    m_ep = ::epoll_create1(EPOLL_CLOEXEC);
}

FollowEngine::~FollowEngine() {
    if (m_inotify >= 0) ::close(m_inotify);
    if (m_ep >= 0) ::close(m_ep);
}

platform::ActiveAppSource& FollowEngine::EnsureSource() {
    // Created once; later calls return the same source.
    if (m_source) return *m_source;
    if (m_hooks.makeSource) m_source = m_hooks.makeSource();
    // A makeSource hook that gives null falls back to a choice made from the process environment.
    if (!m_source) m_source = platform::ChooseActiveAppSource(platform::SourceEnvironment::FromProcess());
    Log("Follow: the application in use comes from %s", m_source->Name().c_str());
    // The order matters. The descriptor is watched first. TakeLinks then sets the interest. Events
    // queued during startup are dispatched next, and finally the current application is evaluated.
    WatchSource();
    TakeLinks();
    m_source->Dispatch();  // what arrived while the source started
    OnActive();
    return *m_source;
}

void FollowEngine::WatchSource() {
    // The old descriptor leaves the epoll set before the new one is added.
    if (m_watchedSourceFd >= 0) ::epoll_ctl(m_ep, EPOLL_CTL_DEL, m_watchedSourceFd, nullptr);
    m_watchedSourceFd = m_source->Fd();
    if (m_watchedSourceFd < 0) return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kTagSource;
    ::epoll_ctl(m_ep, EPOLL_CTL_ADD, m_watchedSourceFd, &ev);
}

void FollowEngine::Start() {
    // The folder is watched for the links file; it is made now so that there is one to watch.
    for (size_t i = 1; i < m_folder.size(); ++i)
        if (m_folder[i] == '/' && !platform::DirectoryExists(m_folder.substr(0, i)))
            platform::CreateFolder(m_folder.substr(0, i));
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0 &&
        ::inotify_add_watch(m_inotify, m_folder.c_str(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) >= 0) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kTagFolder;
        ::epoll_ctl(m_ep, EPOLL_CTL_ADD, m_inotify, &ev);
    } else {
        Log("Follow: %s cannot be watched; links made elsewhere are taken at the next start",
            m_folder.c_str());
    }
    // The file is read after the watch is set, so a change in between still arrives in Dispatch,
    // which reloads only if the text differs.
    LoadLinks();
    Log("Follow: %zu link(s) in %s", m_store.Links().links.size(), m_store.Path().c_str());
}

std::vector<platform::ActiveApp> FollowEngine::RunningApps() {
    std::vector<platform::ActiveApp> apps = EnsureSource().Running();
    // Asking the X server may have brought events along that its descriptor no longer shows.
    if (m_source->Dispatch()) OnActive();
    const int self = ::getpid();
    // The program's own processes are removed, as OnActive ignores its own window.
    std::erase_if(apps, [self](const platform::ActiveApp& a) { return a.pid == self; });
    return apps;
}

bool FollowEngine::StoreIsUsers() const { return m_hooks.storeIsUsers && m_hooks.storeIsUsers(); }

void FollowEngine::LoadLinks() {
    m_store.Load();
    const profiles::CProList* list = m_hooks.profiles ? m_hooks.profiles() : nullptr;
    if (list) {
        // Whatever Reconcile drops is saved away at once and passed to the tell hook.
        const std::vector<std::string> dropped = m_store.Reconcile(*list, StoreIsUsers());
        if (!dropped.empty()) {
            m_store.Save();
            if (m_hooks.tell) m_hooks.tell(dropped);
        }
    }
    TakeLinks();
}

void FollowEngine::SetSettleOverride(std::optional<uint32_t> ms) {
    m_settleOverride = ms;
    TakeLinks();
}

void FollowEngine::TakeLinks() {
    profiles::AppLinks links = m_store.Links();
    // The override replaces the file's settle time in memory only; it is never saved.
    if (m_settleOverride) links.settleMs = *m_settleOverride;
    m_follower.SetLinks(links, Now());
    // The first links create the source. EnsureSource calls TakeLinks again, which then finds the
    // source set and runs the rest.
    if (!m_source && (!links.links.empty() || links.HasDesktop())) {
        EnsureSource();  // takes the links again
        return;
    }
    if (m_hooks.linksChanged) m_hooks.linksChanged();
    if (!m_source) return;
    // The process source follows only the programs that exe links name.
    std::vector<profiles::AppLink> exeLinks;
    for (const profiles::AppLink& l : links.links)
        if (l.kind == profiles::LinkKind::kExe) exeLinks.push_back(l);
    // The second argument is true only when at least one exe link exists.
    m_source->SetInterest(
        [exeLinks](const platform::ActiveApp& a) {
            for (const profiles::AppLink& l : exeLinks)
                if (profiles::LinkMatches(l, a)) return true;
            return false;
        },
        !exeLinks.empty());
}

bool FollowEngine::Commit(std::string* error) {
    const bool ok = m_store.Save();
    // TakeLinks runs even when saving failed, so the follower keeps using the links held in
    // memory.
    if (!ok && error) *error = m_store.LastError();
    TakeLinks();
    return ok;
}

void FollowEngine::ProfilesChanged() {
    const profiles::CProList* list = m_hooks.profiles ? m_hooks.profiles() : nullptr;
    if (!list) return;
    const std::string before = m_store.Links().Serialise();
    const std::vector<std::string> dropped = m_store.Reconcile(*list, StoreIsUsers());
    // Comparing the serialised text before and after means saving and telling happen only when
    // Reconcile actually changed something.
    if (m_store.Links().Serialise() == before) return;
    Commit();
    if (!dropped.empty() && m_hooks.tell) m_hooks.tell(dropped);
}

void FollowEngine::Dispatch() {
    epoll_event ev[4];
    // A timeout of 0 never blocks. Four slots are enough, because only two descriptors are ever
    // registered.
    const int n = ::epoll_wait(m_ep, ev, 4, 0);
    bool source = false, folder = false;
    for (int i = 0; i < n; ++i) {
        source |= ev[i].data.u64 == kTagSource;
        folder |= ev[i].data.u64 == kTagFolder;
    }
    if (source && m_source && m_source->Dispatch()) OnActive();
    // Looked at on every Dispatch, whether or not the source had events.
    CheckLost();
    if (folder) {
        alignas(inotify_event) char buf[4096];
        bool ours = false;
        // The inotify descriptor is non-blocking, so reading stops once nothing is left (a result
        // of 0 or less).
        for (;;) {
            const ssize_t got = ::read(m_inotify, buf, sizeof buf);
            if (got <= 0) break;
            for (ssize_t off = 0; off < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
                // Events without a name are ignored; only the links file matters.
                if (e->len && std::strcmp(e->name, profiles::kAppLinksFileName) == 0) ours = true;
                // Each record is its header followed by len name bytes, padding included.
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        if (ours) {
            // Our own saves come back here too: the same text needs no reload.
            const std::optional<std::string> text = platform::ReadFile(m_store.Path());
            // A file that cannot be read, for example after a delete, differs from the links and
            // is loaded again.
            if (!text || *text != m_store.Links().Serialise()) {
                Log("Follow: %s changed; the links are read again", m_store.Path().c_str());
                LoadLinks();
            }
        }
    }
}

void FollowEngine::CheckLost() {
    if (!m_source || !m_source->Lost()) return;
    Log("Follow: %s: %s; the running programs are followed instead", m_source->Name().c_str(),
        m_source->Problem().c_str());
    // The process source is used from now on, whatever makeSource would give.
    m_source = platform::MakeProcessSource();
    m_watchedSourceFd = -1;  // the old descriptor left the epoll set when it was closed
    WatchSource();
    TakeLinks();
    OnActive();
}

uint64_t FollowEngine::NextDeadline() const {
    // The earlier of the follower's deadline and the source's deadline.
    return std::min(m_follower.NextDeadline(), m_source ? m_source->NextDeadlineMs() : platform::kNoDeadline);
}

void FollowEngine::OnTimer() {
    const uint64_t now = Now();
    // The source's timer runs only when its own deadline has passed; the follower checks its own
    // deadline itself.
    if (m_source && now >= m_source->NextDeadlineMs() && m_source->OnTimer(now)) OnActive();
    m_follower.OnTimer(now);
}

void FollowEngine::OnActive() {
    if (!m_source) return;
    const platform::ActiveApp app = m_source->Current();
    // Ignoring the program's own window keeps the current application, and its settle time, as
    // they were.
    if (IsThisProgram(app)) return;  // the program's own window: the profile stays as it is
    m_follower.OnActiveApp(app, Now());
    if (m_hooks.activeChanged) m_hooks.activeChanged();
}

std::string FollowEngine::Status() const {
    if (!m_source) return {};
    const platform::ActiveApp& a = m_follower.ActiveApplication();
    std::string s = m_source->Name() + ": " + a.Describe();
    // The source's problem, when it has one, is appended in parentheses.
    if (const std::string p = m_source->Problem(); !p.empty()) s += " (" + p + ")";
    return s;
}

}  // namespace tarsel::app
