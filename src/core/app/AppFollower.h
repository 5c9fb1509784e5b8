#pragma once
// The decisions of automatic profile switching, free of any source, window or device: which
// profile the application in use asks for, and when to switch to it.
//
// - An application must stay in use for the settle time before its profile is chosen, so that
//   going through windows with Alt+Tab does not make the device flash.
// - No switch starts while the host is busy (an apply, a recording, a modal dialog): it waits and
//   is tried again shortly after, with the application then in use.
// - Two switches are at least kMinSwitchGapMs apart, so the device's memory is not rewritten in
//   a rush.
// - With no link matching, the desktop profile is used; without one, the profile that was in use
//   before the first automatic switch (the one the user chose).
// - A profile chosen by the user pauses switching until another application comes into use.
//
// Time is the program's clock in milliseconds (platform::GetClock().NowMs()); the host calls
// OnTimer when NextDeadline has come, and nothing else is needed while nothing changes.
#include <cstdint>
#include <functional>
#include <string>

#include "core/platform/activeapp/ActiveApp.h"
#include "core/profiles/AppLinks.h"

namespace tarsel::app {

constexpr uint32_t kMinSwitchGapMs = 2000;
constexpr uint32_t kBusyRetryMs = 250;

struct FollowHost {
    // True while an apply, a recording or a modal dialog is in progress.
    std::function<bool()> busy;
    // Identifier of the profile in use (0: none).
    std::function<uint32_t()> currentProfile;
    // Whether a profile with this identifier exists.
    std::function<bool(uint32_t id)> profileExists;
    // Makes profile `id` current and applies it; `app` is what asked for it (empty for the fallback).
    // False when it could not (then nothing changed).
    std::function<bool(uint32_t id, const platform::ActiveApp& app)> switchTo;
};

class AppFollower {
  public:
    explicit AppFollower(FollowHost host) : m_host(std::move(host)) {}

    void SetLinks(const profiles::AppLinks& links, uint64_t nowMs);
    const profiles::AppLinks& Links() const { return m_links; }

    // The application in use changed (or its title did).
    void OnActiveApp(const platform::ActiveApp& app, uint64_t nowMs);
    // The user chose profile `id`: switching waits until another application is in use.
    void OnManualChoice(uint32_t id);
    // The pause of the tray menu; resuming looks at the application in use again at once.
    void SetPaused(bool paused, uint64_t nowMs);
    bool Paused() const { return m_paused; }
    // Paused by a profile the user chose (until the application changes).
    bool HeldByChoice() const { return m_heldByChoice; }

    void OnTimer(uint64_t nowMs);
    uint64_t NextDeadline() const { return m_due; }

    const platform::ActiveApp& ActiveApplication() const { return m_app; }
    // The profile the application in use asks for now (0: none), and the link that asks.
    uint32_t Wanted(const profiles::AppLink** link = nullptr) const;
    uint64_t Switches() const { return m_switches; }

  private:
    void Evaluate(uint64_t nowMs);

    FollowHost m_host;
    profiles::AppLinks m_links;
    platform::ActiveApp m_app;
    uint64_t m_appSince = 0;  // when m_app came into use
    bool m_paused = false;
    bool m_heldByChoice = false;
    platform::ActiveApp m_heldApp;
    uint32_t m_base = 0;        // the user's own profile, to go back to when no link matches
    bool m_autoActive = false;  // the profile in use was chosen by a link
    uint64_t m_due = platform::kNoDeadline;
    uint64_t m_lastSwitch = 0;
    bool m_switched = false;
    uint64_t m_switches = 0;
};

}  // namespace tarsel::app
