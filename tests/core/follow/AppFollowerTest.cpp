// The switching decisions on a fake desktop and the virtual clock.
#include <gtest/gtest.h>

#include <set>

#include "core/app/AppFollower.h"
#include "core/platform/Clock.h"

namespace tarsel::app {
namespace {

using platform::ActiveApp;
using profiles::AppLink;
using profiles::LinkKind;

ActiveApp Window(const char* cls, int pid = 100) {
    ActiveApp a;
    a.pid = pid;
    a.windowClass = cls;
    a.exeName = cls;
    return a;
}

// A host with profiles 1 (the user's), 2 (game), 3 (browser) and 4 (desktop).
struct FakeHost {
    uint32_t current = 1;
    bool busy = false;
    std::set<uint32_t> profiles{1, 2, 3, 4};
    std::vector<uint32_t> switches;

    FollowHost Host() {
        FollowHost h;
        h.busy = [this] { return busy; };
        h.currentProfile = [this] { return current; };
        h.profileExists = [this](uint32_t id) { return profiles.count(id) != 0; };
        h.switchTo = [this](uint32_t id, const ActiveApp&) {
            if (!profiles.count(id)) return false;
            current = id;
            switches.push_back(id);
            return true;
        };
        return h;
    }
};

class FollowerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        links.links = {{2, "Game", LinkKind::kClass, "game"}, {3, "Web", LinkKind::kClass, "browser"}};
        follower.SetLinks(links, Now());
    }
    uint64_t Now() const { return clock.clock.NowMs(); }
    // Moves the clock on by `ms`, running the follower's timer wherever it falls due.
    void Pass(uint64_t ms) {
        const uint64_t end = Now() + ms;
        while (follower.NextDeadline() <= end) {
            if (follower.NextDeadline() > Now()) clock.clock.Advance(follower.NextDeadline() - Now());
            follower.OnTimer(Now());
        }
        clock.clock.Advance(end - Now());
    }
    void Use(const char* cls, int pid = 100) { follower.OnActiveApp(Window(cls, pid), Now()); }

    platform::ScopedVirtualClock clock;
    FakeHost host;
    profiles::AppLinks links;
    AppFollower follower{host.Host()};
};

TEST_F(FollowerTest, AnApplicationMustStayInUseForTheSettleTime) {
    Use("game");
    Pass(999);
    EXPECT_TRUE(host.switches.empty());
    Pass(1);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2}));
    // Alt+Tab through windows: none stays long enough, nothing flashes.
    Pass(5000);
    for (const char* cls : {"browser", "editor", "browser", "game", "browser"}) {
        Use(cls, 200);
        Pass(400);
    }
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2}));
    Pass(600);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(follower.NextDeadline(), platform::kNoDeadline);  // nothing to do: no timer
}

TEST_F(FollowerTest, WithoutADesktopProfileTheUsersProfileComesBackAndWithOneTheDesktopProfile) {
    Use("game");
    Pass(1000);
    Use("editor");  // no link
    Pass(5000);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2, 1}));
    links.desktopId = 4;
    links.desktopName = "Desk";
    follower.SetLinks(links, Now());
    Pass(0);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2, 1, 4}));
    Use("game");
    Pass(3000);
    Use("");  // nothing in use (an empty workspace)
    Pass(3000);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2, 1, 4, 2, 4}));
}

TEST_F(FollowerTest, ASwitchWaitsForTheApplyOrDialogAndForTheDevice) {
    host.busy = true;  // an apply or a modal dialog
    Use("game");
    Pass(5000);
    EXPECT_TRUE(host.switches.empty());
    EXPECT_NE(follower.NextDeadline(), platform::kNoDeadline);  // queued, not forgotten
    host.busy = false;
    Pass(kBusyRetryMs);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2}));
    // A quick change right after: the device gets a pause between two writes.
    links.settleMs = 0;
    follower.SetLinks(links, Now());
    Use("browser");
    Pass(0);
    EXPECT_EQ(host.switches.size(), 1u);
    Pass(kMinSwitchGapMs);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2, 3}));
}

TEST_F(FollowerTest, AProfileTheUserChoosesHoldsUntilAnotherApplicationIsInUse) {
    Use("game");
    Pass(2000);
    follower.OnManualChoice(3);  // the user picks "Web" while playing
    host.current = 3;
    Pass(10000);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2}));
    EXPECT_TRUE(follower.HeldByChoice());
    ActiveApp retitled = Window("game");
    retitled.title = "Level 2";
    follower.OnActiveApp(retitled, Now());  // the same window: still held
    Pass(5000);
    EXPECT_EQ(host.switches.size(), 1u);
    Use("editor", 300);  // another application: switching resumes; back to the user's choice
    Pass(1000);
    EXPECT_FALSE(follower.HeldByChoice());
    Use("game");
    Pass(3000);
    Use("editor", 300);
    Pass(3000);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{2, 2, 3}));

    // The tray's pause stops everything until resumed; resuming looks at once.
    follower.SetPaused(true, Now());
    Use("game");
    Pass(5000);
    EXPECT_EQ(host.switches.size(), 3u);
    follower.SetPaused(false, Now());
    Pass(0);
    EXPECT_EQ(host.switches.back(), 2u);
}

TEST_F(FollowerTest, ALinkOfADeletedProfileSwitchesNothing) {
    host.profiles.erase(2);
    Use("game");
    Pass(5000);
    EXPECT_TRUE(host.switches.empty());
    // The profile the user had goes too: nothing to come back to, the current one stays.
    Use("browser");
    Pass(3000);
    host.profiles.erase(1);
    Use("editor");
    Pass(5000);
    EXPECT_EQ(host.switches, (std::vector<uint32_t>{3}));
    EXPECT_EQ(host.current, 3u);
}

}  // namespace
}  // namespace tarsel::app
