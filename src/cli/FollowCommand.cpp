// tarselctl follow: switches profiles by the application links without the window.
#include "cli/FollowCommand.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "cli/Cli.h"
#include "cli/KbPadDevices.h"
#include "cli/MouseSession.h"
#include "cli/StopSignals.h"
#include "core/app/FollowEngine.h"
#include "core/config/GlobalVars.h"
#include "core/device/DevicePairs.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/vesk/VeskApply.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/NameCheck.h"

namespace tarsel::cli {

namespace {

constexpr const char* kName = "follow";
// Null in a normal run. A controller set through SetFollowLoopControl receives the loop's counts
// and can wake or end it, so it must outlive the loop.
FollowLoopControl* g_control = nullptr;

// Runs fn under the control's mutex and wakes every WaitUntil after the lock is released, so a
// waiter re-checks its condition against the new counts; does nothing without a control.
template <typename Fn>
void Report(Fn&& fn) {
    if (!g_control) return;
    {
        std::lock_guard<std::mutex> lock(g_control->mutex);
        fn(*g_control);
    }
    g_control->changed.notify_all();
}

std::string Show(const std::string& s) { return platform::PrintableText(s); }

// Makes profile `id` current and writes it to every configured device.
bool SwitchTo(MouseSession& s, bool storeIsUsers, uint32_t id, const platform::ActiveApp& app,
              const std::string& sourceName) {
    // The window or another command may have changed the profiles meanwhile.
    if (storeIsUsers) {
        // The id of the current profile (0 for none) is kept so that the same profile is current
        // again after the store is reloaded from its file. The reload only counts when Load
        // returns more than zero.
        const uint32_t keep = s.store->Current() ? s.store->Current()->dwID : 0;
        if (s.store->Load() > 0) s.store->SetCurrent(s.store->List().FindById(keep));
    }
    profiles::ProfileRecord* r = s.store->List().FindById(id);
    // An id no longer in the list switches nothing, writes nothing and is not counted.
    if (!r) return false;
    s.store->SetCurrent(r);
    std::printf("Profile \"%s\" %s\n", Show(r->Name()).c_str(),
                app.Empty() ? "(no link matches)"
                            : ("for " + Show(app.Describe()) + " (" + sourceName + ")").c_str());
    std::fflush(stdout);
    std::string error;
    if (s.drv) {
        std::string cause;
        // An open command handle counts as the mouse being present; otherwise it is looked for
        // again. A missing or refusing mouse is only reported, and the keyboard, the pad and the
        // save still go ahead.
        bool present = s.drv->GetCmdHandle() != device::kNoHandle;
        if (!present) present = s.FindMouse(error);
        if (!present)
            std::fprintf(stderr, "tarselctl follow: %s\n", error.c_str());
        else if (!s.ApplyProfile(*r, device::kVeskApplyAll, false, nullptr, &cause))
            std::fprintf(stderr, "tarselctl follow: the mouse did not take \"%s\"%s\n",
                         Show(r->Name()).c_str(), cause.empty() ? "" : (": " + cause).c_str());
    }
    // The keyboard is written only with the Tolm firmware and the pad only with the pad firmware;
    // both use the full Tolm apply.
    if (app::gVar.opt.KbFw == device::kKbFwTolm &&
        !ApplyToKeyboardOrPad("kb", *r, device::kTolmApplyFull, false, nullptr, error))
        std::fprintf(stderr, "tarselctl follow: %s\n", error.c_str());
    if (app::gVar.opt.PadFw == device::kPadFwPad &&
        !ApplyToKeyboardOrPad("pad", *r, device::kTolmApplyFull, false, nullptr, error))
        std::fprintf(stderr, "tarselctl follow: %s\n", error.c_str());
    // The store is saved even after a device failed, so the switch is kept in the file.
    if (!s.store->SaveAll()) std::fprintf(stderr, "tarselctl follow: %s\n", s.store->LastError().c_str());
    Report([](FollowLoopControl& c) { ++c.switches; });
    // True once the profile is current, whatever the devices did.
    return true;
}

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    std::optional<uint32_t> settle;
    std::string forced;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Both options need a value; one given last, or any other word, is an unknown argument.
        if ((a == "--source" || a == "--settle") && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (a == "--source") {
                if (v != "x11" && v != "sway" && v != "kde" && v != "processes")
                    return UsageError(kName, "--source takes x11, sway, kde or processes");
                forced = v;
            } else {
                long long ms = 0;
                // The settle time must parse as a number from 0 to kMaxSettleMs; without --settle
                // no override is set.
                if (!ParseNumber(v, ms) || ms < 0 || ms > profiles::kMaxSettleMs)
                    return UsageError(kName, "--settle takes milliseconds from 0 to " +
                                                 std::to_string(profiles::kMaxSettleMs));
                settle = static_cast<uint32_t>(ms);
            }
        } else {
            return UsageError(kName, "unknown argument '" + a + "'");
        }
    }
    // Ctrl-C, a kill or a hang-up end the loop in order (the devices are left as they are).
    StopSignals stop;
    MouseSession s;
    std::string error;
    if (!s.Open(options, error, false)) return Fail(kName, error);
    if (!s.InstallTransportOnly(error)) return Fail(kName, error);
    // A mouse not found now is only reported; SwitchTo looks for it again.
    if (s.drv && !s.FindMouse(error))
        std::fprintf(stderr, "tarselctl follow: %s; it is looked for again at the next switch\n",
                     error.c_str());
    // The store is the user's once its file exists: links are only dropped for profiles missing
    // from it, never for profiles missing from the defaults a missing or damaged file left.
    const auto storeIsUsers = [&s] { return platform::FileExists(s.store->ProFilePath()); };

    platform::SourceEnvironment env = platform::SourceEnvironment::FromProcess();
    // --source replaces the source the environment would choose.
    if (!forced.empty()) env.forced = forced;
    std::string notes;
    std::unique_ptr<platform::ActiveAppSource> source = platform::ChooseActiveAppSource(env, &notes);
    // The name is taken now because makeSource moves the source into the engine, leaving this
    // pointer empty.
    const std::string sourceName = source->Name();

    app::FollowEngineHooks hooks;
    hooks.host.busy = [] { return false; };
    hooks.host.currentProfile = [&s] { return s.store->Current() ? s.store->Current()->dwID : 0u; };
    hooks.host.profileExists = [&s](uint32_t id) { return s.store->List().FindById(id) != nullptr; };
    hooks.host.switchTo = [&](uint32_t id, const platform::ActiveApp& app) {
        return SwitchTo(s, storeIsUsers(), id, app, sourceName);
    };
    hooks.profiles = [&s]() -> const profiles::CProList* { return &s.store->List(); };
    hooks.storeIsUsers = storeIsUsers;
    hooks.tell = [](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) std::fprintf(stderr, "tarselctl follow: %s\n", l.c_str());
    };
    hooks.activeChanged = [] { Report([](FollowLoopControl& c) { ++c.activeChanges; }); };
    // Hands the source over once; a second call would yield an empty pointer.
    hooks.makeSource = [&source] { return std::move(source); };
    app::FollowEngine engine(app::gPaths.configFolder, std::move(hooks));
    engine.Start();
    engine.EnsureSource();
    if (settle) engine.SetSettleOverride(settle);
    const profiles::AppLinks& links = engine.Store().Links();
    std::printf("Following the application in use through %s%s: %zu link(s) in %s\n", sourceName.c_str(),
                notes.empty() ? "" : (" (" + notes + ")").c_str(), links.links.size(),
                engine.Store().Path().c_str());
    // A source that does not follow focus can only match program links, so the user is told.
    if (!engine.Source()->FollowsFocus())
        std::printf(
            "Only links to programs (exe) can match: this desktop does not tell which window is in use.\n");
    std::fflush(stdout);

    Report([](FollowLoopControl& c) { c.started = true; });
    for (;;) {
        // Sets the poll timeout. It is 0 when a deadline is due, and otherwise the time left,
        // capped at INT_MAX: now 5000 and due 5250 give 250 ms. It is -1 (wait for an event) when
        // there is no deadline or a control is set, as its tests move the clock themselves.
        const uint64_t now = platform::GetClock().NowMs(), due = engine.NextDeadline();
        int timeout = -1;
        if (due <= now)
            timeout = 0;
        else if (due != platform::kNoDeadline && !g_control)  // tests move the clock themselves
            timeout = static_cast<int>(std::min<uint64_t>(due - now, INT_MAX));
        // The third descriptor is -1 without a control, which poll ignores.
        pollfd fds[3] = {{engine.Fd(), POLLIN, 0},
                         {stop.Fd(), POLLIN, 0},
                         {g_control ? g_control->wakeFd : -1, POLLIN, 0}};
        const int n = ::poll(fds, 3, timeout);
        // An interrupted poll goes round again; any other poll error ends the loop.
        if (n < 0 && errno != EINTR) break;
        // A stop signal ends the loop before another dispatch.
        if (fds[1].revents & POLLIN) break;
        // Reading the eventfd resets its count, so the descriptor is not readable again on the
        // next poll.
        if (fds[2].revents & POLLIN) {
            uint64_t v = 0;
            (void)!::read(g_control->wakeFd, &v, sizeof v);
        }
        if (g_control && g_control->stop) break;
        // Both run on every pass, whether an event or the timeout woke the poll.
        engine.Dispatch();
        engine.OnTimer();
        Report([](FollowLoopControl& c) { ++c.steps; });
    }
    // The devices keep the profile last written.
    std::printf("Stopped following\n");
    return 0;
}

}  // namespace

// A nonblocking eventfd; when it cannot be made, wakeFd is negative and the destructor leaves it
// alone.
FollowLoopControl::FollowLoopControl() { wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }
FollowLoopControl::~FollowLoopControl() {
    if (wakeFd >= 0) ::close(wakeFd);
}

// Adds one to the eventfd's count, making wakeFd readable; several kicks before the loop reads
// come out as one wake.
void FollowLoopControl::Kick() {
    const uint64_t one = 1;
    (void)!::write(wakeFd, &one, sizeof one);
}

// The flag is set before the kick, so the woken loop finds it.
void FollowLoopControl::Stop() {
    stop = true;
    Kick();
}

// Waits up to limit for done to hold, checking it under the mutex Report takes; returns done's
// result when the time is up.
bool FollowLoopControl::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, limit, done);
}

void SetFollowLoopControl(FollowLoopControl* control) { g_control = control; }

Command FollowCommand() {
    return {kName, "switch profiles by the application in use, without the window",
            "usage: tarselctl [--sim[=DIR]] follow [--source x11|sway|kde|processes] [--settle MS]\n"
            "Runs until interrupted (Ctrl+C, SIGTERM or SIGHUP). While an application linked to a profile\n"
            "(tarselctl profiles link) is in use for the settle time (default: the links file's, 1000\n"
            "ms), that profile becomes current and is written to the devices; when no link matches,\n"
            "the desktop profile, else the profile that was current before. The source is chosen for\n"
            "the desktop: KDE Plasma (KWin script), sway (IPC), X11, else the running programs (only\n"
            "exe links match then). Do not run it beside the window, which switches by itself.\n"
            "It prints each switch as it happens and has no --json output.\n",
            Run, "", "--source=x11|sway|kde|processes --settle=MS", ""};
}

}  // namespace tarsel::cli
