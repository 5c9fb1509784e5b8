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
    auto run = [&](double* slept, double* cpu) {
        Child c(argv, env);
        const int rc = c.Wait();
        const double wall = MsSince(c.start);
        *cpu = c.cpuMs;
        std::ifstream in(report);
        *slept = 0;
        in >> *slept;
        return rc == 0 ? wall : -1;
    };
    double slept = 0, cpu = 0;
    run(&slept, &cpu);  // the first run makes the profiles and the emulator's state
    std::vector<double> walls, sleeps, cpus;
    for (auto _ : state) {
        const double wall = run(&slept, &cpu);
        if (wall < 0 || slept <= 0) {
            state.SkipWithError("the command failed");
            return;
        }
        walls.push_back(wall), sleeps.push_back(slept), cpus.push_back(cpu);
        state.SetIterationTime(wall / 1000.0);
    }
    const double w = Median(walls), s = Median(sleeps), c = Median(cpus);
    state.counters["wall_ms"] = w;
    state.counters["sleeps_ms"] = s;
    state.counters["cpu_ms"] = c;
    state.counters["ratio"] = w / s;
    // What the ratio comes to without other work on the machine: the sleeps and the program's own
    // processor time (a loaded machine adds the waits for a processor after every sleep).
    state.counters["ratio_own"] = (s + c) / s;
    std::printf(
        "tarselctl --sim %s: %.1f ms wall, %.1f ms of sleeps asked, %.1f ms processor, ratio %.3f "
        "(own work only %.3f)\n",
        command.c_str(), w, s, c, w / s, (s + c) / s);
}

void Read(benchmark::State& state) { Command(state, "read"); }
void Apply(benchmark::State& state) { Command(state, "apply"); }
BENCHMARK(Read)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Apply)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
