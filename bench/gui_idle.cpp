// Idle wake-ups: the program runs on the emulated demo mouse, left alone; every thread's context
// switches are counted over a few seconds with the mouse plugged, then unplugged (through the
// emulator's control channel). Prints wake-ups per second per thread and in all (goal: 0).
// IdleWakeupsFollowingX11: the same while profiles follow the application in use on an X server
// (a private Xvfb with two windows and a link to one of them), before and after a switch: the X11
// source listens to property events only (goal: 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/TestXServer.h"
#include "helpers/BenchProcess.h"
#include "sim/SimControl.h"

namespace {

using namespace tarsel::bench;

constexpr int kSettleMs = 3000;  // start-up, the search and the first paint are over by then
constexpr int kSampleMs = 5000;

double Sample(pid_t pid, const char* what) {
    const auto before = ThreadSwitches(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
    const auto after = ThreadSwitches(pid);
    double total = 0;
    for (const auto& [tid, c] : after) {
        auto it = before.find(tid);
        const long long d = c.switches - (it == before.end() ? 0 : it->second.switches);
        const double perSecond = d * 1000.0 / kSampleMs;
        total += perSecond;
        std::printf("  %s: thread %d (%s): %.1f wake-ups/s\n", what, tid, c.name.c_str(), perSecond);
    }
    std::printf("%s: %.1f wake-ups/s in all\n", what, total);
    return total;
}

void IdleWakeups(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir;
        std::vector<std::string> env{"XDG_RUNTIME_DIR=" + dir.path};
        if (!std::getenv("QT_QPA_PLATFORM")) env.push_back("QT_QPA_PLATFORM=offscreen");
        const std::string sim = dir.path + "/sim";
        Child c({Bin("tarsel"), "--program-dir", std::string(TARSEL_SOURCE_DIR) + "/data", "--sim=" + sim,
                 "--data-dir=" + dir.path + "/data"},
                env);
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        state.counters["plugged_per_s"] = Sample(c.pid, "plugged");
        std::string reply;
        bool connected = false;
        if (!tarsel::sim::SendSimControl(sim + "/", {"unplug"}, &reply, &connected)) {
            state.SkipWithError(("unplug failed: " + reply).c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        state.counters["unplugged_per_s"] = Sample(c.pid, "unplugged");
        ::kill(c.pid, SIGTERM);
        c.Wait();
    }
}
BENCHMARK(IdleWakeups)->Iterations(1)->Unit(benchmark::kSecond);

void IdleWakeupsFollowingX11(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir;
        tarsel::testutil::TestXServer x;
        if (x.Display().empty()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        const auto game = x.Window("shooter", "Shooter", "Shooter", 0);
        const auto shell = x.Window("term", "Terminal", "shell", 0);
        x.Activate(shell);
        // The link lives beside the profiles when the data folder is given.
        std::filesystem::create_directories(dir.path + "/data/TarselDemo");
        std::ofstream(dir.path + "/data/TarselDemo/app-links.conf")
            << "link 0 \"Profile 2\" class \"Shooter\"\n";
        ::setenv("DISPLAY", x.Display().c_str(), 1);  // the window itself stays off screen
        std::vector<std::string> env{"XDG_RUNTIME_DIR=" + dir.path};
        if (!std::getenv("QT_QPA_PLATFORM")) env.push_back("QT_QPA_PLATFORM=offscreen");
        Child c({Bin("tarsel"), "--program-dir", std::string(TARSEL_SOURCE_DIR) + "/data",
                 "--sim=" + dir.path + "/sim", "--data-dir=" + dir.path + "/data"},
                env);
        ::unsetenv("DISPLAY");
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        state.counters["following_per_s"] = Sample(c.pid, "following (X11)");
        const auto wire = [&] {
            std::error_code ec;
            const auto n = std::filesystem::file_size(dir.path + "/sim/wire.log", ec);
            return ec ? 0.0 : static_cast<double>(n);
        };
        const double before = wire();
        x.Activate(game);  // a switch: the settle time, the apply, then rest again
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        state.counters["switch_wire_bytes"] = wire() - before;  // the apply reached the mouse
        state.counters["after_switch_per_s"] = Sample(c.pid, "after a switch (X11)");
        ::kill(c.pid, SIGTERM);
        c.Wait();
    }
}
BENCHMARK(IdleWakeupsFollowingX11)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
