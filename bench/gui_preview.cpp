// Lighting preview cost in the real window: the window runs on the emulated demo mouse with the
// lighting page shown; the mouse picture previews the wave (the effect that lights every zone with
// its own colour) at 30 frames a second for 10 s, then the same window stands idle for 10 s. The
// figure is the process's CPU time during the preview minus the idle time, as a share of one core
// (goal: at most 2 %). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/config/VeskVariant.h"
#include "core/device/transport/HidTransport.h"
#include "core/keys/LightPreviewBuild.h"
#include "gui/app/TarselDlg.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/ui/SkinPaths.h"
#include "helpers/BenchProcess.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/VeskEmulator.h"

namespace {

using namespace tarsel;

constexpr int kFramePeriodMs = 33;  // 30 frames a second
constexpr int kSampleMs = 10000;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms` and returns the CPU seconds the process used meanwhile.
double RunFor(int ms) {
    const double before = CpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return CpuSeconds() - before;
}

void PreviewCpu(benchmark::State& state) {
    for (auto _ : state) {
        bench::ScratchDir dir;
        app::StartupOptions so;
        so.programDir = TARSEL_SOURCE_DIR "/data/";
        so.dataDir = dir.path + "/data";
        so.logDir = dir.path;
        if (!app::RunStartup(so).ok) {
            state.SkipWithError("start-up failed");
            return;
        }
        gui::SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
        auto hub = std::make_shared<sim::SimHub>(dir.path + "/sim");
        hub->AddDevice(std::make_unique<sim::VeskEmulator>(sim::VeskSimConfigFromGlobals()));
        device::BackendTransport transport(std::make_unique<sim::SimBackend>(hub));
        device::ScopedTransport scoped(&transport);
        gui::CTarselDlg dlg(hub->CreateHotplugMonitor());
        dlg.SetQuitOnClose(false);
        dlg.Dialogs().trayAvailable = [] { return false; };
        if (!dlg.Init()) {
            state.SkipWithError("window failed");
            return;
        }
        dlg.SelectPage(gui::CTarselDlg::kPageLight);
        gui::CKeyMarkDlg* view = dlg.MsSettings()->MarkView();

        // The wave as the lighting page builds it, stepped every 33 ms.
        keys::MouseLightView v;
        v.effect = 0;
        v.effectCount = 11;
        v.colours = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF};
        v.speed = 3;
        std::vector<uint32_t> wave = keys::BuildMousePreview(v);
        wave[keys::kWordPeriod] = kFramePeriodMs;
        RunFor(1000);  // start-up's own work settles
        const int steps0 = view->Preview().Steps();
        view->StartPreview(wave);
        const double busy = RunFor(kSampleMs);
        const int frames = view->Preview().Steps() - steps0;
        view->StartPreview(keys::DarkPreview());
        const double idle = RunFor(kSampleMs);
        const double share = (busy - idle) * 100.0 / (kSampleMs / 1000.0);
        std::printf("preview: %d frames in %d s (%.1f a second); CPU %.3f s previewing, %.3f s idle\n",
                    frames, kSampleMs / 1000, frames * 1000.0 / kSampleMs, busy, idle);
        std::printf("preview cost: %.2f %% of one core (goal: at most 2 %%)\n", share);
        state.counters["preview_percent_of_core"] = share;
        state.counters["frames_per_s"] = frames * 1000.0 / kSampleMs;
    }
}
BENCHMARK(PreviewCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
