/*
 * Each input (OnActiveApp, SetLinks, SetPaused) sets the deadline m_due. OnTimer runs Evaluate
 * once that deadline has passed. Evaluate asks Wanted for a target and calls the host's switchTo.
 * m_base and m_autoActive remember the user's own profile, so that a fallback can go back to it.
 * OnManualChoice holds switching until a different application comes into use.
 */
#include "core/app/AppFollower.h"

#include <algorithm>

#include "core/platform/Log.h"

namespace tarsel::app {

void AppFollower::SetLinks(const profiles::AppLinks& links, uint64_t nowMs) {
    m_links = links;
    // The application in use may ask for another profile now; its settle time still counts.
    m_due = std::max(nowMs, m_appSince + m_links.settleMs);
}

void AppFollower::OnActiveApp(const platform::ActiveApp& app, uint64_t nowMs) {
    if (app == m_app) return;
    // A new title for the same application restarts the settle time but does not end a hold.
    const bool other = !app.SameApplication(m_app);
    m_app = app;
    m_appSince = nowMs;
    if (m_heldByChoice && other && !app.SameApplication(m_heldApp)) {
        m_heldByChoice = false;
        Log("Follow: %s in use; switching resumes", app.Describe().c_str());
    }
    m_due = nowMs + m_links.settleMs;
}

void AppFollower::OnManualChoice(uint32_t id) {
    m_base = id;
    m_autoActive = false;
    m_heldByChoice = true;
    m_heldApp = m_app;
    // With no deadline nothing is evaluated until OnActiveApp or SetPaused sets a new one.
    m_due = platform::kNoDeadline;
}

void AppFollower::SetPaused(bool paused, uint64_t nowMs) {
    m_paused = paused;
    m_heldByChoice = false;
    m_due = paused ? platform::kNoDeadline : std::max(nowMs, m_appSince + m_links.settleMs);
    Log("Follow: %s", paused ? "paused" : "resumed");
}

uint32_t AppFollower::Wanted(const profiles::AppLink** link) const {
    const profiles::AppLink* l = m_links.Match(m_app);
    if (link) *link = l;
    // Without a profileExists hook, any nonzero identifier counts as existing.
    auto exists = [&](uint32_t id) { return id != 0 && (!m_host.profileExists || m_host.profileExists(id)); };
    // A link whose profile is gone gives 0, not the desktop profile, so nothing switches.
    if (l) return exists(l->profileId) ? l->profileId : 0;
    if (exists(m_links.desktopId)) return m_links.desktopId;
    // m_base counts only after an automatic switch; while the user's own profile is in use there
    // is nothing to return to.
    if (m_autoActive && exists(m_base)) return m_base;
    return 0;
}

void AppFollower::OnTimer(uint64_t nowMs) {
    if (nowMs < m_due) return;
    Evaluate(nowMs);
}

void AppFollower::Evaluate(uint64_t nowMs) {
    // The deadline is cleared first, so each early return leaves the follower idle until the next
    // event, except for the two retries below.
    m_due = platform::kNoDeadline;
    if (m_paused || m_heldByChoice) return;
    const profiles::AppLink* link = nullptr;
    const uint32_t target = Wanted(&link);
    const uint32_t current = m_host.currentProfile ? m_host.currentProfile() : 0;
    if (target == 0 || target == current) return;
    if (m_host.busy && m_host.busy()) {
        m_due = nowMs + kBusyRetryMs;  // queued: tried again when the apply or dialog is over
        return;
    }
    // Last switch at 10000 and now 11200: the next try is at 12000.
    if (m_switched && nowMs < m_lastSwitch + kMinSwitchGapMs) {
        m_due = m_lastSwitch + kMinSwitchGapMs;
        return;
    }
    // Recorded only before the first automatic switch, so a chain of linked switches keeps the
    // user's original profile.
    if (!m_autoActive) m_base = current;  // the user's own profile, to come back to
    Log("Follow: %s in use: profile 0x%06X%s", m_app.Describe().c_str(), target,
        link ? "" : (target == m_links.desktopId ? " (desktop)" : " (back)"));
    if (!m_host.switchTo || !m_host.switchTo(target, link ? m_app : platform::ActiveApp{})) {
        Log("Follow: profile 0x%06X could not be used", target);
        // A failed return to the user's profile clears m_base, so Wanted stops asking for it.
        if (target == m_base) m_base = 0;
        return;
    }
    m_lastSwitch = nowMs;
    m_switched = true;
    ++m_switches;
    // Arriving on the base profile ends automatic mode, and the next automatic switch records the
    // base anew.
    m_autoActive = target != m_base;
}

}  // namespace tarsel::app
