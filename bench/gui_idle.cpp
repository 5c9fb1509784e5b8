// Idle wake-ups: the program runs on the emulated demo mouse, left alone; every thread's context
// switches are counted over a few seconds with the mouse plugged, then unplugged (through the
// emulator's control channel). Prints wake-ups per second per thread and in all (goal: 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
