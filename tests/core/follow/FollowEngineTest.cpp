// The follow engine as its hosts use it: links written by the other front end are taken while it
// runs, the program's own window never switches a profile, and a source that goes away is replaced
// by the running programs.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "core/app/AppTestUtil.h"
#include "core/app/FollowEngine.h"
#include "core/platform/Clock.h"

namespace tarsel::app {
namespace {

using platform::ActiveApp;
using testutil::ScopedEnv;
using testutil::TempDir;

// A source the test drives: Set puts an application in use and makes the descriptor readable.
class DrivenSource final : public platform::ActiveAppSource {
  public:
    DrivenSource() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~DrivenSource() override { ::close(m_fd); }
    platform::SourceKind Kind() const override { return platform::SourceKind::kSway; }
    std::string Name() const override { return "driven"; }
    int Fd() const override { return m_fd; }
    bool Dispatch() override {
        uint64_t v = 0;
        (void)!::read(m_fd, &v, sizeof v);
        const bool changed = !(m_app == m_next);
        m_app = m_next;
        return changed;
    }
    ActiveApp Current() const override { return m_app; }
    std::vector<ActiveApp> Running() override { return {}; }
    bool Lost() const override { return lost; }
    void Set(const ActiveApp& a) {
        m_next = a;
        const uint64_t one = 1;
        (void)!::write(m_fd, &one, sizeof one);
    }
    bool lost = false;

  private:
    int m_fd;
    ActiveApp m_app, m_next;
};

ActiveApp App(const char* cls, int pid) {
    ActiveApp a;
    a.windowClass = cls;
    a.pid = pid;
    return a;
}

class FollowEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hooks.host.currentProfile = [this] { return current; };
        hooks.host.profileExists = [](uint32_t id) { return id == 1 || id == 2; };
        hooks.host.switchTo = [this](uint32_t id, const ActiveApp&) {
            current = id;
            switches.push_back(id);
            return true;
        };
        hooks.makeSource = [this] {
            auto s = std::make_unique<DrivenSource>();
            source = s.get();
            return s;
        };
        engine = std::make_unique<FollowEngine>(dir.Path() + "cfg/", hooks);
        engine->Start();
    }
    // Waits (for real, bounded) for the engine's descriptor and handles what came.
    void Deliver() {
        pollfd p{engine->Fd(), POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 5000), 0);
        engine->Dispatch();
    }
    void Pass(uint64_t ms) {
        clock.clock.Advance(ms);
        engine->OnTimer();
    }

    TempDir dir;
    platform::ScopedVirtualClock clock;
    testutil::RecordMessages messages;
    FollowEngineHooks hooks;
    uint32_t current = 1;
    std::vector<uint32_t> switches;
    DrivenSource* source = nullptr;
    std::unique_ptr<FollowEngine> engine;
};

TEST_F(FollowEngineTest, LinksWrittenElsewhereAreTakenAtOnceAndTheProgramsOwnWindowSwitchesNothing) {
    EXPECT_EQ(engine->Source(), nullptr);  // no link: the desktop is not listened to
    // tarselctl writes a link while the window runs.
    dir.Write("cfg/app-links.conf", "link 0x2 \"Game\" class \"game\"\n");
    Deliver();
    ASSERT_EQ(engine->Store().Links().links.size(), 1u);
    ASSERT_NE(source, nullptr);  // now it listens

    source->Set(App("game", 4242));
    Deliver();
    Pass(1000);
    EXPECT_EQ(switches, (std::vector<uint32_t>{2}));
    // The program's own window comes to the front: the game's profile stays.
    source->Set(App("tarsel", ::getpid()));
    Deliver();
    Pass(5000);
    EXPECT_EQ(switches, (std::vector<uint32_t>{2}));
    EXPECT_EQ(engine->Follower().ActiveApplication().windowClass, "game");

    // A file that does not parse, written while it runs: kept aside, the links are empty.
    dir.Write("cfg/app-links.conf", "link oops\n");
    Deliver();
    EXPECT_TRUE(engine->Store().Links().links.empty());
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages.back().text.find("could not be read (line 1: link takes"), std::string::npos);
}

TEST_F(FollowEngineTest, ASourceThatGoesAwayIsReplacedByTheRunningPrograms) {
    profiles::ProfileRecord game;
    game.dwID = 2;
    game.SetName("Game");
    ASSERT_FALSE(engine->Store().Add(game, profiles::LinkKind::kExe, "game"));
    ASSERT_TRUE(engine->Commit());
    ASSERT_NE(source, nullptr);
    source->lost = true;  // the compositor ended
    source->Set({});
    Deliver();
    ASSERT_NE(engine->Source(), nullptr);
    EXPECT_EQ(engine->Source()->Kind(), platform::SourceKind::kProcesses);
    EXPECT_NE(engine->NextDeadline(), platform::kNoDeadline);  // it scans for the linked program
}

TEST(FollowFolder, TheLinksLiveInTheConfigurationFolderOrBesideTheGivenDataFolder) {
    ScopedEnv cfg("XDG_CONFIG_HOME", "/home/u/.cfg");
    EXPECT_EQ(AppLinksFolder("TarselDemo", "/data/TarselDemo/", false), "/home/u/.cfg/tarsel/TarselDemo/");
    EXPECT_EQ(AppLinksFolder("TarselDemo", "/data/TarselDemo/", true), "/data/TarselDemo/");
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv relative("XDG_CONFIG_HOME", "relative");  // not absolute: ignored, as XDG says
    EXPECT_EQ(AppLinksFolder("TarselDemo", "/d/", false), "/home/u/.config/tarsel/TarselDemo/");
}

}  // namespace
}  // namespace tarsel::app
