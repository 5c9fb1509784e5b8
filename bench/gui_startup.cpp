// Start to first frame: the program on the emulated demo mouse against a bare Qt window of the same
// size built with the same flags, started alternately, each as a new process. Counters: median
// milliseconds from the start of each process to its first frame, and their ratio (goal: at most 2).
// QT_QPA_PLATFORM decides where the windows show (default: offscreen).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "helpers/BenchProcess.h"

namespace {

using namespace tarsel::bench;

std::vector<std::string> Env(const ScratchDir& dir) {
    std::vector<std::string> env{"XDG_RUNTIME_DIR=" + dir.path};
    if (!std::getenv("QT_QPA_PLATFORM")) env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

// Milliseconds until the first frame line, measured by this process; -1 when none came. `cpu`: the
// processor time of the whole run (both programs end after their first frame).
double FirstFrame(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  double* cpu = nullptr) {
    Child c(argv, env);
    if (!c.WaitLine("first frame")) return -1;
    const double ms = MsSince(c.start);
    c.Wait();
    if (cpu) *cpu = c.cpuMs;
    return ms;
}

void StartToFirstFrame(benchmark::State& state) {
    ScratchDir dir;
    const auto env = Env(dir);
    const std::vector<std::string> tarsel{Bin("tarsel"),
                                          "--first-frame",
                                          "--program-dir",
                                          std::string(TARSEL_SOURCE_DIR) + "/data",
                                          "--sim=" + dir.path + "/sim",
                                          "--data-dir=" + dir.path + "/data"};
    const std::vector<std::string> bare{Bin("bench_bare_window"), "1067", "800"};
    FirstFrame(tarsel, env);  // the first run makes the profiles and the emulator's state
    FirstFrame(bare, env);
    std::vector<double> t, b, tc, bc;
    for (auto _ : state) {
        double ac = 0, cc = 0;
        const double a = FirstFrame(tarsel, env, &ac), c = FirstFrame(bare, env, &cc);
        if (a < 0 || c < 0) {
            state.SkipWithError("no first frame reported");
            return;
        }
        t.push_back(a), b.push_back(c), tc.push_back(ac), bc.push_back(cc);
        state.SetIterationTime((a + c) / 1000.0);
    }
    const double mt = Median(t), mb = Median(b), mtc = Median(tc), mbc = Median(bc);
    state.counters["tarsel_ms"] = mt;
    state.counters["bare_ms"] = mb;
    state.counters["ratio"] = mt / mb;
    // Processor time of each whole run: on a machine busy with other work the wall times stretch by
    // the waits for a processor, which this leaves out.
    state.counters["tarsel_cpu_ms"] = mtc;
    state.counters["bare_cpu_ms"] = mbc;
    std::printf(
        "start to first frame: tarsel %.1f ms, bare Qt window %.1f ms, ratio %.2f; processor time of "
        "the runs %.1f and %.1f ms\n",
        mt, mb, mt / mb, mtc, mbc);
}
BENCHMARK(StartToFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
