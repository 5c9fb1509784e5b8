// tarselctl devices, sim show and sim log on the emulated mouse of a private folder.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "cli/CliTestUtil.h"

using tarsel::testutil::ReadAll;
using tarsel::testutil::TempDir;

using namespace clitest;

TEST(TarselctlDevices, ListsTheThreeVeskInterfacesWithTheirLengthsAndFamily) {
    Ctl c;
    Result r = c.Run("devices");
    ASSERT_EQ(r.status, 0) << r.err;
    // path, vid:pid, page, usage, input, output, feature, family, product
    auto line = [](const char* path, const char* in, const char* feature, const char* family) {
        return std::regex(std::string("\n") + path + R"( +258a:1007 ff00 1 +)" + in + " +0 +" + feature +
                          "  " + family + R"( +"Vesk Gaming Mouse"\n)");
    };
    EXPECT_TRUE(std::regex_search(r.out, line("sim:vesk/1", "0", "6", "vesk command"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, line("sim:vesk/2", "0", "520", "vesk data"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, line("sim:vesk/1", "8", "0", "vesk notify"))) << r.out;
    // The plain mouse collection is seen but belongs to no family.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\nsim:vesk/0 +258a:1007 0001 2 .* -  +"Vesk)")))
        << r.out;

    r = c.Run("--json devices");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"featureLen\": 520,\n          \"family\": \"vesk data\"")) << r.out;

    // An unplugged mouse is not seen; a bad argument is a usage error.
    ASSERT_EQ(c.Run("sim unplug").status, 0);
    r = c.Run("devices");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r.out, "no HID interface found (emulated, ")) << r.out;
    r = c.Run("devices extra");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarselctl devices: unknown argument 'extra' (try tarselctl devices --help)\n");
}

TEST(TarselctlDevices, AConfiguredCompanionKeyboardMatchesTheKeyboardMonitor) {
    Ctl c;
    namespace fs = std::filesystem;
    const std::string prog = c.home.Path() + "prog";
    fs::copy(TARSEL_BINARY_DIR "/share/tarsel", prog, fs::copy_options::recursive);
    std::string cfg = ReadAll(prog + "/cfg.ini");
    const size_t at = cfg.find("\nKeySwVk=0\n");
    ASSERT_NE(at, std::string::npos);
    cfg.replace(at, 12, "\nKeySwVk=0x31,0x32,0x33\n");
    std::ofstream(prog + "/cfg.ini", std::ios::trunc) << cfg;

    Result r = c.Run("--program-dir " + prog + " devices");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_search(
        r.out,
        std::regex(R"(\nsim:kbsw/0 +258a:0016 000c 1 +3 +0 +0  keyboard monitor "Vesk Switch Keyboard"\n)")))
        << r.out;
    // Its keyboard collection is seen but taken by no family, nor is the mouse's plain collection.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\nsim:kbsw/0 +258a:0016 0001 6 .* -  +"Vesk Switch)")))
        << r.out;
    EXPECT_TRUE(Has(r.out, "vesk command")) << r.out;
}

TEST(TarselctlDevices, SimShowAndSimLog) {
    Ctl c;
    Result r = c.Run("sim log");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "no wire log in ")) << r.err;

    ASSERT_EQ(c.Run("read").status, 0);
    ASSERT_EQ(c.Run("read").status, 0);  // two reads leave more than the default 20 lines
    r = c.Run("sim log -n 2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    r = c.Run("sim log");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20) << r.out;
    r = c.Run("sim log -n 1000");
    // The first command of a read asks for the identity, and the mouse answers it.
    EXPECT_TRUE(
        std::regex_search(r.out, std::regex(R"(^\d\d:\d\d:\d\d\.\d{3} H>D vesk/cmd 05 01 00 00 00 00\n)")))
        << r.out;
    EXPECT_TRUE(Has(r.out, " D>H vesk/cmd 05 01 51 a7 3c 12\n")) << r.out;

    for (const char* bad : {"sim log -n 0", "sim log -n x", "sim log -n", "sim log 5"}) {
        r = c.Run(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(Has(r.err, "tarselctl sim: ")) << bad;
    }

    // The bridge into the kernel names its emulators like the other sim commands.
    r = c.Run("sim uhid --device mice");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "tarselctl sim uhid: unknown device \"mice\" (mouse, key-switch, keyboard, pirn or pad)\n");

    r = c.Run("sim show");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "vesk 258a:1007 \"Vesk Gaming Mouse\" plugged\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "identity=51a73c12")) << r.out;
    EXPECT_TRUE(Has(r.out, "interface 2 (data): page ff00 usage 1 input 0 output 0 feature 520\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "faults: none\n")) << r.out;
    ASSERT_EQ(c.Run("sim fault short 2").status, 0);
    ASSERT_EQ(c.Run("sim unplug").status, 0);
    r = c.Run("sim show");
    EXPECT_TRUE(Has(r.out, "\"Vesk Gaming Mouse\" unplugged\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "fault vesk short 2\n")) << r.out;
}

namespace {

// tarselctl running in the background with its standard output on a pipe.
struct Background {
    pid_t pid = -1;
    int fd = -1;
    std::string out;
    Background(const Ctl& c, const std::string& args) {
        int p[2];
        if (::pipe(p) < 0) return;
        const std::string line = "exec env HOME=" + c.home.Path() + "home XDG_DATA_HOME=" + c.home.Path() +
                                 "xdg " TARSEL_BINARY_DIR "/bin/tarselctl --sim=" + c.home.Path() +
                                 "sim --data-dir " + c.home.Path() + "data " + args;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(p[1], STDOUT_FILENO);
            ::close(p[0]);
            ::close(p[1]);
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(p[1]);
        fd = p[0];
    }
    ~Background() {
        if (pid > 0) Stop();
        if (fd >= 0) ::close(fd);
    }
    // Reads until `text` was printed `count` times (at most 20 s, so that a fault cannot hang the run).
    bool WaitFor(const std::string& text, size_t count = 1) {
        for (int rounds = 0; rounds < 200; ++rounds) {
            size_t seen = 0;
            for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++seen;
            if (seen >= count) return true;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            out.append(buf, static_cast<size_t>(n));
        }
        return false;
    }
    // Ends it as Ctrl-C would; its exit status, -1 when a signal killed it.
    int Stop() {
        ::kill(pid, SIGTERM);
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

}  // namespace

TEST(TarselctlDevices, WatchPrintsUnplugReplugAndTheReportsTheMouseSends) {
    Ctl c;
    ASSERT_EQ(c.Run("read").status, 0);  // the emulator folder exists
    Background watch(c, "devices --watch");
    ASSERT_TRUE(watch.WaitFor("watching device events (Ctrl-C ends it)\n")) << watch.out;
    EXPECT_TRUE(Has(watch.out, "sim:vesk/2 ")) << watch.out;  // the list comes first

    // The watcher serves the folder: the control commands reach it, a second watcher is refused.
    ASSERT_EQ(c.Run("sim press dpi-up").status, 0);
    EXPECT_TRUE(watch.WaitFor("report vesk notify: 07 01 02 00 01 04 00 00\n")) << watch.out;
    // The report read as the window reads it: mode 1, the second enabled level, rate code 4.
    EXPECT_TRUE(watch.WaitFor("behaviour vesk notify: mode 1, DPI step 2, rate 1000 Hz\n")) << watch.out;
    const Result second = c.Run("devices --watch");
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(Has(second.err, "a program already serves the emulators of ")) << second.err;

    ASSERT_EQ(c.Run("sim unplug").status, 0);
    EXPECT_TRUE(watch.WaitFor("removal USB#VID_258a&PID_1007&MI_0", 3)) << watch.out;
    ASSERT_EQ(c.Run("sim plug").status, 0);
    EXPECT_TRUE(watch.WaitFor("arrival USB#VID_258a&PID_1007&MI_0", 3)) << watch.out;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            Has(watch.out, "arrival USB#VID_258a&PID_1007&MI_0" + std::to_string(i) + "#sim-vesk (mouse)\n"));
    // The notification channel was opened again with the replugged mouse.
    ASSERT_EQ(c.Run("sim press dpi-down").status, 0);
    EXPECT_TRUE(watch.WaitFor("report vesk notify: ", 2)) << watch.out;
    EXPECT_EQ(watch.Stop(), 0);
}
