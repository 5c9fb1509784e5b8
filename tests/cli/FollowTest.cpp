// tarselctl profiles link/unlink/links and tarselctl follow. The follow loop runs in a thread of
// this process on the virtual clock: only the desktop's deliveries (X events, process events) are
// waited for, the settle time and the device's pauses cost no real time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "cli/CliTestUtil.h"
#include "cli/FollowCommand.h"
#include "core/platform/Clock.h"
#include "support/TestXServer.h"

using namespace clitest;
using tarsel::cli::FollowLoopControl;
using tarsel::testutil::ReadAll;

namespace {

constexpr const char* kState = "sim/vesk-258a-1007.state";

// One `follow` run: `steps` drive the desktop and the clock while the loop runs; then it stops.
Result Follow(const Ctl& c, const std::string& args, const std::function<void(FollowLoopControl&)>& steps) {
    FollowLoopControl ctl;
    tarsel::cli::SetFollowLoopControl(&ctl);
    Result r;
    std::thread loop([&] { r = c.Run("follow " + args); });
    EXPECT_TRUE(ctl.WaitUntil([&] { return ctl.started; }));
    steps(ctl);
    ctl.Stop();
    loop.join();
    tarsel::cli::SetFollowLoopControl(nullptr);
    return r;
}

int Count(FollowLoopControl& ctl, int FollowLoopControl::*field) {
    std::lock_guard<std::mutex> lock(ctl.mutex);
    return ctl.*field;
}

// Moves the program's clock on by a scan interval at a time until the follow loop has seen the
// application in use change from `seen` changes (real time only passes while the kernel delivers).
bool AdvanceUntilSeen(tarsel::platform::ScopedVirtualClock& clock, FollowLoopControl& ctl, int seen) {
    for (int i = 0; i < 20; ++i) {
        if (ctl.WaitUntil([&] { return ctl.activeChanges > seen; }, std::chrono::milliseconds(500)))
            return true;
        clock.clock.Advance(2000);
        ctl.Kick();
    }
    return ctl.WaitUntil([&] { return ctl.activeChanges > seen; }, std::chrono::milliseconds(500));
}

// The mouse holds exactly what applying `profile` writes: applying it once more changes nothing.
void ExpectMouseHolds(const Ctl& c, const std::string& profile) {
    const std::string before = ReadAll(c.home.Path() + kState);
    const Result r = c.Run("apply --profile \"" + profile + "\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(c.home.Path() + kState), before) << profile;
}

}  // namespace

TEST(TarselctlFollow, LinksAreMadeListedAndRemovedAndGoWithTheirProfile) {
    tarsel::platform::ScopedVirtualClock clock;
    Ctl c;
    c.inProcess = true;
    struct Step {
        const char* args;
        int status;
        const char* out;
        const char* err;
    } steps[] = {
        {"profiles link \"Profile 2\" --class Shooter", 0, "Linked \"Profile 2\" to class \"Shooter\"\n", ""},
        {"profiles link \"Profile 3\" --exe game.exe", 0, "Linked \"Profile 3\" to exe \"game.exe\"\n", ""},
        {"profiles link \"Profile 1\" --desktop", 0, "\"Profile 1\" is the desktop profile\n", ""},
        {"profiles link \"Profile 3\" --class SHOOTER", 1, "",
         "tarselctl profiles: class \"SHOOTER\" is already linked to \"Profile 2\"\n"},
        {"profiles link Nobody --exe x", 1, "", "tarselctl profiles: no profile named \"Nobody\"\n"},
        {"profiles link \"Profile 2\" --window x", 2, "", nullptr},
        {"profiles unlink \"Profile 2\" --exe nothing", 1, "",
         "tarselctl profiles: \"Profile 2\" is not linked to exe \"nothing\"\n"},
        {"profiles delete \"Profile 3\"", 0, "Deleted \"Profile 3\"\n",
         "tarselctl profiles: The link of the profile \"Profile 3\" to exe \"game.exe\" was removed: the "
         "profile no longer "
         "exists.\n"},
    };
    for (const Step& s : steps) {
        const Result r = c.Run(s.args);
        EXPECT_EQ(r.status, s.status) << s.args << "\n" << r.err;
        EXPECT_EQ(r.out, s.out) << s.args;
        if (s.err) {
            EXPECT_EQ(r.err, s.err) << s.args;
        }
    }
    Result r = c.Run("profiles links");
    EXPECT_TRUE(Has(r.out,
                    "app-links.conf: 1 link(s), settle time 1000 ms\ndesktop profile: \"Profile 1\"\n"
                    "  class  \"Shooter\"                      -> \"Profile 2\"\n"))
        << r.out;
    r = c.Run("--json profiles links");
    EXPECT_TRUE(Has(r.out, "\"kind\": \"class\",\n      \"pattern\": \"Shooter\"")) << r.out;
    // With --data-dir the links live beside the profiles.
    EXPECT_TRUE(std::filesystem::exists(c.Data("app-links.conf")));
}

TEST(TarselctlFollow, TheMouseFollowsTheActiveWindowBothWaysOnX11) {
    tarsel::platform::ScopedVirtualClock clock;
    tarsel::testutil::TestXServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    Ctl c;
    c.inProcess = true;
    for (const char* prep :
         {"set dpi --level 1 --dpi 3200 --profile \"Profile 2\"",
          "profiles link \"Profile 2\" --class Shooter", "profiles link \"Profile 1\" --desktop"})
        ASSERT_EQ(c.Run(prep).status, 0) << prep;
    // Windows of other programs (no process id: the program's own windows would be ignored).
    const xcb_window_t game = x.Window("shooter", "Shooter", "Shooter", 0);
    const xcb_window_t shell = x.Window("term", "Terminal", "shell", 0);
    tarsel::testutil::ScopedEnv display("DISPLAY", x.Display());

    Result r = Follow(c, "--source x11", [&](FollowLoopControl& ctl) {
        const int seen = Count(ctl, &FollowLoopControl::activeChanges);
        x.Activate(game);
        ASSERT_TRUE(ctl.WaitUntil([&] { return ctl.activeChanges > seen; }));
        clock.clock.Advance(999);
        ctl.Kick();
        ASSERT_TRUE(ctl.WaitUntil([&] { return ctl.steps > 0 && ctl.activeChanges > seen; }));
        EXPECT_EQ(Count(ctl, &FollowLoopControl::switches), 0);  // not yet: the settle time
        clock.clock.Advance(1);
        ctl.Kick();
        ASSERT_TRUE(ctl.WaitUntil([&] { return ctl.switches == 1; }));
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Following the application in use through X11: 1 link(s) in ")) << r.out;
    EXPECT_TRUE(Has(r.out, "Profile \"Profile 2\" for Shooter - Shooter (X11)\n")) << r.out;
    ExpectMouseHolds(c, "Profile 2");
    EXPECT_TRUE(Has(c.Run("--json read").out, "\"dpi\": 3200"));

    // The game still in front at the next start; then the shell: the desktop profile.
    r = Follow(c, "--source x11", [&](FollowLoopControl& ctl) {
        const int seen = Count(ctl, &FollowLoopControl::activeChanges);
        x.Activate(shell);
        ASSERT_TRUE(ctl.WaitUntil([&] { return ctl.activeChanges > seen; }));
        clock.clock.Advance(1000);
        ctl.Kick();
        ASSERT_TRUE(ctl.WaitUntil([&] { return ctl.switches == 1; }));
    });
    EXPECT_TRUE(Has(r.out, "Profile \"Profile 1\" (no link matches)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Stopped following\n"));
    ExpectMouseHolds(c, "Profile 1");
}

TEST(TarselctlFollow, WithoutWindowsTheMouseFollowsAProgramFromItsStartToItsEnd) {
    tarsel::platform::ScopedVirtualClock clock;
    Ctl c;
    c.inProcess = true;
    // A program of a name no other process has (the name of the test's own folder).
    const std::string name = "game-" + std::filesystem::path(c.home.Path()).parent_path().filename().string();
    const std::string game = c.home.Path() + name;
    std::filesystem::copy_file("/bin/sleep", game);
    for (const std::string& prep : {std::string("set dpi --level 1 --dpi 3200 --profile \"Profile 2\""),
                                    "profiles link \"Profile 2\" --exe " + name})
        ASSERT_EQ(c.Run(prep).status, 0) << prep;
    // The child ends with the test, whatever happens in it.
    struct Child {
        pid_t pid = -1;
        ~Child() {
            if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
        }
    } child;
    const Result r = Follow(c, "--source processes", [&](FollowLoopControl& ctl) {
        const int seen = Count(ctl, &FollowLoopControl::activeChanges);
        child.pid = ::fork();
        if (child.pid == 0) {
            ::execl(game.c_str(), name.c_str(), "60", nullptr);
            ::_exit(127);
        }
        // The kernel's process events tell once the program has started, which takes real time;
        // where they cannot be used, the slow scan finds it at its next round, two seconds of the
        // program's clock later. Either way the program's clock moves on until it is seen.
        ASSERT_TRUE(AdvanceUntilSeen(clock, ctl, seen)) << "the program was not noticed";
        clock.clock.Advance(1000);
        ctl.Kick();
        ASSERT_TRUE(ctl.WaitUntil([&] { return ctl.switches == 1; }));
        const int before = Count(ctl, &FollowLoopControl::activeChanges);
        ::kill(child.pid, SIGTERM);
        ::waitpid(child.pid, nullptr, 0);
        child.pid = -1;
        ASSERT_TRUE(AdvanceUntilSeen(clock, ctl, before)) << "the end of the program was not noticed";
        clock.clock.Advance(2000);
        ctl.Kick();
        ASSERT_TRUE(ctl.WaitUntil([&] { return ctl.switches == 2; }));
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Only links to programs (exe) can match")) << r.out;
    EXPECT_TRUE(Has(r.out, "Profile \"Profile 2\" for " + name + " (processes)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Profile \"Profile 1\" (no link matches)\n")) << r.out;  // back to the user's
    ExpectMouseHolds(c, "Profile 1");
}
