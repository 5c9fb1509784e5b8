// tarselctl --sim read and apply: wall time of the whole command against the sleeps it asks for
// (what the device protocol needs), counted inside the process by a preloaded library. Counter
// "ratio" per command (goal: at most 1.10).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/BenchProcess.h"

namespace {

using namespace tarsel::bench;

void Command(benchmark::State& state, const std::string& command) {
    ScratchDir dir;
    const std::string report = dir.path + "/slept";
    const std::vector<std::string> env{"LD_PRELOAD=" + std::string(TARSEL_SLEEP_COUNT_LIB),
                                       "TARSEL_SLEEP_REPORT=" + report};
    const std::vector<std::string> argv{Bin("tarselctl"),
                                        "--program-dir",
                                        std::string(TARSEL_SOURCE_DIR) + "/data",
                                        "--sim=" + dir.path + "/sim",
                                        "--data-dir=" + dir.path + "/data",
                                        command};
    auto run = [&](double* slept) {
        Child c(argv, env);
        const int rc = c.Wait();
        const double wall = MsSince(c.start);
        std::ifstream in(report);
        *slept = 0;
        in >> *slept;
        return rc == 0 ? wall : -1;
    };
    double slept = 0;
    run(&slept);  // the first run makes the profiles and the emulator's state
    std::vector<double> walls, sleeps;
    for (auto _ : state) {
        const double wall = run(&slept);
        if (wall < 0 || slept <= 0) {
            state.SkipWithError("the command failed");
            return;
        }
        walls.push_back(wall), sleeps.push_back(slept);
        state.SetIterationTime(wall / 1000.0);
    }
    const double w = Median(walls), s = Median(sleeps);
    state.counters["wall_ms"] = w;
    state.counters["sleeps_ms"] = s;
    state.counters["ratio"] = w / s;
    std::printf("tarselctl --sim %s: %.1f ms wall, %.1f ms of sleeps asked, ratio %.3f\n", command.c_str(), w,
                s, w / s);
}

void Read(benchmark::State& state) { Command(state, "read"); }
void Apply(benchmark::State& state) { Command(state, "apply"); }
BENCHMARK(Read)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Apply)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
