#pragma once
// Automatic profile switching as one piece for a host (the window, or `tarselctl follow`): the
// application links and their file, the source that tells what is in use, and the decisions
// (AppFollower). The host waits on one descriptor (Fd) and keeps one timer for NextDeadline;
// while nothing happens on the desktop and no file changes, neither wakes it.
//
// The links file is watched (inotify on its folder), so links made by the other front end while
// this one runs are taken at once. Reports about the program itself (its own window in use) are
// ignored: opening the program's window to change something must not switch the profile away.
// The source is made only once there is a link (or someone asks what it sees): without links the
// program does not even listen to the desktop.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/AppFollower.h"
#include "core/platform/activeapp/ActiveApp.h"
#include "core/profiles/AppLinks.h"

namespace tarsel::app {

struct FollowEngineHooks {
    FollowHost host;
    // The profile list the links name (null: none yet).
    std::function<const profiles::CProList*()> profiles;
    // Whether that list is the user's own store. While its file is missing or was damaged and only
    // default profiles exist, links of profiles not in the list are kept instead of dropped.
    std::function<bool()> storeIsUsers;
    // Messages for the user (links dropped because their profile was deleted).
    std::function<void(const std::vector<std::string>&)> tell;
    // The links changed (file reloaded or committed): lists showing them are refreshed.
    std::function<void()> linksChanged;
    // The application in use changed (what the window shows as "what the source sees").
    std::function<void()> activeChanged;
    // Makes the source when it is first needed (default: the one chosen for this desktop).
    std::function<std::unique_ptr<platform::ActiveAppSource>()> makeSource;
};

class FollowEngine {
  public:
    // `configFolder` holds app-links.conf.
    FollowEngine(std::string configFolder, FollowEngineHooks hooks);
    ~FollowEngine();
    FollowEngine(const FollowEngine&) = delete;
    FollowEngine& operator=(const FollowEngine&) = delete;

    // Loads the links, checks them against the profiles and starts following (with a source when
    // there are links).
    void Start();
    // Makes the source now when there is none yet; returns it.
    platform::ActiveAppSource& EnsureSource();

    // A settle time for this run instead of the file's (tarselctl follow --settle).
    void SetSettleOverride(std::optional<uint32_t> ms);

    int Fd() const { return m_ep; }
    // Handles what is readable (the source, the links file). Never blocks.
    void Dispatch();
    uint64_t NextDeadline() const;
    void OnTimer();

    profiles::AppLinkStore& Store() { return m_store; }
    // Saves Store().Links() and hands them to the follower and the source; the reason when the
    // file could not be written (the links then stay in use anyway until the program ends).
    bool Commit(std::string* error = nullptr);
    // After a profile was deleted or renamed: links of deleted profiles are dropped (and the user
    // told), names refreshed, the file saved when anything changed.
    void ProfilesChanged();

    // The applications running now, to choose one to link (windows where the desktop tells).
    std::vector<platform::ActiveApp> RunningApps();

    AppFollower& Follower() { return m_follower; }
    // The source, or null while none was needed.
    platform::ActiveAppSource* Source() { return m_source.get(); }
    // The source's name and what it sees now: "X11: firefox-esr (firefox-esr) - Start Page"; empty
    // without a source.
    std::string Status() const;

  private:
    void LoadLinks();
    bool StoreIsUsers() const;
    void TakeLinks();
    void WatchSource();
    void OnActive();
    void CheckLost();

    std::string m_folder;
    std::unique_ptr<platform::ActiveAppSource> m_source;
    FollowEngineHooks m_hooks;
    profiles::AppLinkStore m_store;
    AppFollower m_follower;
    int m_ep = -1;
    int m_inotify = -1;
    int m_watchedSourceFd = -1;
    std::optional<uint32_t> m_settleOverride;
};

// The folder of app-links.conf: the product's settings folder, where lang.ini is too
// (platform::ProductConfigFolder): $XDG_CONFIG_HOME/tarsel/<appdir>/ (default ~/.config/...), or
// `dataFolder` itself when the user data folder was given on the command line (--data-dir), so
// that every file of such a run stays in one place.
std::string AppLinksFolder(const std::string& appdir, const std::string& dataFolder, bool dataDirGiven);

}  // namespace tarsel::app
