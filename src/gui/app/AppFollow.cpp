/*
 * Connects the core follow engine to the Qt event loop. The constructor turns the window's Hooks
 * into the engine's hooks, and each hook fetches the store afresh through m_hooks.store, answering
 * no, zero or null when there is none. Start starts the engine and watches its descriptor with a
 * socket notifier when it has one. Each entry point that lets the engine act (dispatch, timer,
 * manual choice, pause, profile change, commit) ends with Rearm, so the single-shot timer matches
 * the engine's next deadline. Changed is emitted when the links, the active application, a manual
 * choice or the pause change.
 */
#include "gui/app/AppFollow.h"

#include <QSocketNotifier>
#include <algorithm>
#include <climits>

#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/Texts.h"

namespace tarsel::gui {

namespace {
QString T(const char* key) { return QString::fromStdString(app::Text(key)); }

// The application as the notification names it: its program, else its window class.
QString ShortName(const platform::ActiveApp& a) {
    // Prefers the executable name, then the command name, then the window class, which may itself
    // be empty.
    if (!a.exeName.empty()) return QString::fromStdString(a.exeName);
    if (!a.commandName.empty()) return QString::fromStdString(a.commandName);
    return QString::fromStdString(a.windowClass);
}
}  // namespace

CAppFollow::CAppFollow(QObject* parent, std::string configFolder, Hooks hooks)
    : QObject(parent), m_hooks(std::move(hooks)) {
    app::FollowEngineHooks h;
    // Without a busy hook the engine never sees the window as busy.
    h.host.busy = [this] { return m_hooks.busy && m_hooks.busy(); };
    h.host.currentProfile = [this]() -> uint32_t {
        profiles::CProfileStore* s = m_hooks.store ? m_hooks.store() : nullptr;
        return s && s->Current() ? s->Current()->dwID : 0;
    };
    h.host.profileExists = [this](uint32_t id) {
        profiles::CProfileStore* s = m_hooks.store ? m_hooks.store() : nullptr;
        return s && s->List().FindById(id);
    };
    // Returns false, and tells the window nothing, when there is no store or no record with that
    // identifier.
    h.host.switchTo = [this](uint32_t id, const platform::ActiveApp& app) {
        profiles::CProfileStore* s = m_hooks.store ? m_hooks.store() : nullptr;
        profiles::ProfileRecord* r = s ? s->List().FindById(id) : nullptr;
        if (!r) return false;
        const QString name = QString::fromStdString(r->Name());
        // An empty application selects the "back" text, which names only the profile; otherwise
        // the note names the profile and the application. The note is kept for LastNote.
        m_lastNote =
            app.Empty() ? T("tc_follow_back").arg(name) : T("tc_follow_switched").arg(name, ShortName(app));
        if (m_hooks.switched) m_hooks.switched(r, m_lastNote);
        return true;
    };
    h.profiles = [this]() -> const profiles::CProList* {
        profiles::CProfileStore* s = m_hooks.store ? m_hooks.store() : nullptr;
        return s ? &s->List() : nullptr;
    };
    // Links are dropped only against the user's own store, never against default profiles that
    // a missing or damaged pro.dct left in its place (they are not saved yet).
    h.storeIsUsers = [this] {
        profiles::CProfileStore* s = m_hooks.store ? m_hooks.store() : nullptr;
        return s && platform::FileExists(s->ProFilePath());
    };
    h.tell = [this](const std::vector<std::string>& lines) {
        QString all;
        // Joins the lines with newlines and no leading newline; an empty vector hands the hook an
        // empty string.
        for (const std::string& l : lines) all += (all.isEmpty() ? "" : "\n") + QString::fromStdString(l);
        if (m_hooks.tell) m_hooks.tell(all);
    };
    h.linksChanged = [this] { emit Changed(); };
    h.activeChanged = [this] { emit Changed(); };
    // Only a set hook replaces the engine's own choice of source.
    if (m_hooks.makeSource) h.makeSource = m_hooks.makeSource;
    m_engine = std::make_unique<app::FollowEngine>(std::move(configFolder), std::move(h));
    // A single shot is enough because every path that lets the engine act calls Rearm again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { RunDue(); });
}

CAppFollow::~CAppFollow() = default;

void CAppFollow::Start() {
    m_engine->Start();
    // A negative descriptor means there is no notifier, and only the timer wakes the engine.
    if (m_engine->Fd() >= 0) {
        m_notifier = new QSocketNotifier(m_engine->Fd(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { DispatchNow(); });
    }
    Rearm();
}

void CAppFollow::DispatchNow() {
    m_engine->Dispatch();
    Rearm();
}

void CAppFollow::RunDue() {
    m_engine->OnTimer();
    Rearm();
}

void CAppFollow::Rearm() {
    // Example: with due 1500 and now 1200 the timer waits 300 ms, and a past deadline gives 0,
    // which fires on the next loop pass. The wait is clamped to INT_MAX because QTimer takes an
    // int.
    const uint64_t due = m_engine->NextDeadline(), now = platform::GetClock().NowMs();
    if (due == platform::kNoDeadline) {
        m_timer.stop();  // nothing to wait for: nothing wakes the window
        return;
    }
    m_timer.start(static_cast<int>(std::min<uint64_t>(due > now ? due - now : 0, INT_MAX)));
}

void CAppFollow::ManualChoice(uint32_t id) {
    m_engine->Follower().OnManualChoice(id);
    Rearm();
    emit Changed();
}

void CAppFollow::SetPaused(bool paused) {
    // Returns early so that a request that changes nothing emits no Changed.
    if (paused == Paused()) return;
    m_engine->Follower().SetPaused(paused, platform::GetClock().NowMs());
    Rearm();
    emit Changed();
}

void CAppFollow::ProfilesChanged() {
    m_engine->ProfilesChanged();
    Rearm();
}

bool CAppFollow::Commit(QString* error) {
    // A link names a profile by its identifier: default profiles not saved yet get theirs for good.
    profiles::CProfileStore* s = m_hooks.store ? m_hooks.store() : nullptr;
    // Only when pro.dct does not exist yet: SaveAll writes the unsaved default profiles before
    // links name their identifiers. A failed save stops before the engine commits and reports the
    // store's error.
    if (s && !platform::FileExists(s->ProFilePath()) && !s->SaveAll()) {
        if (error) *error = QString::fromStdString(s->LastError());
        return false;
    }
    std::string why;
    const bool ok = m_engine->Commit(&why);
    if (!ok && error) *error = QString::fromStdString(why);
    // Rearms whether or not the commit succeeded.
    Rearm();
    return ok;
}

QString CAppFollow::StatusText() const {
    app::FollowEngine& e = *m_engine;
    if (!e.Source()) return T("tc_follow_idle");
    const platform::ActiveApp& a = e.Follower().ActiveApplication();
    const QString source =
        e.Source()->FollowsFocus() ? QString::fromStdString(e.Source()->Name()) : T("tc_follow_processes");
    QString s = T("tc_follow_seen")
                    .arg(source, a.Empty() ? T("tc_follow_nothing") : QString::fromStdString(a.Describe()));
    // A pause is reported in place of a hold by choice when both apply.
    if (e.Follower().Paused())
        s += " (" + T("tc_follow_paused") + ")";
    else if (e.Follower().HeldByChoice())
        s += " (" + T("tc_follow_held") + ")";
    return s;
}

}  // namespace tarsel::gui
