// Apply overhead: a full apply of all three modes with 14 macro buffers (10 macros and 4 recoil
// macros) to the emulated Vesk mouse, on a clock that really sleeps. The firmware needs the pauses
// the sequence makes (20 ms per step, 22 ms per buffer, 500 ms at the end); everything else is the
// program's own cost. Counter "ratio" = wall time of the apply / the sum of the pauses it asked
// for; goal: below 1.05.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/device/vesk/VeskApply.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/PointerSettings.h"
#include "core/profiles/ProfileRecord.h"
#include "sim/SimHub.h"
#include "sim/VeskEmulator.h"

namespace {

using namespace tarsel;

// Sleeps for real and counts what was asked for.
class CountingClock final : public platform::Clock {
  public:
    void SleepMs(uint32_t ms) override {
        asked += ms;
        real.SleepMs(ms);
    }
    uint64_t NowMs() const override { return real.NowMs(); }
    platform::LocalTime Local() const override { return real.Local(); }
    std::atomic<uint64_t> asked{0};

  private:
    platform::RealClock real;
};

constexpr int kMsFw = 2;  // macros and recoil macros in separate buffer ranges, 3 modes
constexpr int kMacros = 10, kRecoils = 4;

// The mouse configuration: one 0x3360 sensor with six DPI levels and three modes.
void ConfigureMouse() {
    app::ClearGlobalVars();
    app::gVar.opt.MsFw = kMsFw;
    app::gVar.ms.VID = 0x258A;
    app::gVar.ms.PID = 0x1007;
    app::gVar.ms.Sensor = 0x3360;
    config::SensorCfg& s = app::gVar.sensors[0];
    s.Sensor = 0x3360;
    s.DM = 6;
    s.nModes = 3;
    const int dpi[6] = {400, 800, 1600, 3200, 6400, 12000};
    for (int i = 0; i < 6; ++i) {
        s.DPI[i] = dpi[i];
        s.DC[i] = config::kDefaultLevelColours[i];
    }
    s.DR[0] = 0x1000, s.DR[1] = 0x500, s.DR[2] = 0x250;
    config::g_nCurSensor = 0x3360;
    config::pSensorCfg = config::FindSensorCfg(0x3360);
    for (int m = 0; m < 3; ++m)
        for (int k = 0; k < 21; ++k) app::gVar.keys.msKeys[m][k].HwIndex = static_cast<uint32_t>(k + 1);
}

keys::StMacro TypedMacro(int n) {
    keys::StMacro m = keys::NewMacro("M" + std::to_string(n));
    for (int e = 0; e < 40; e += 2) {
        m.events[e] = {static_cast<uint8_t>(0x41 + n), 0, 1, 15};  // key down, 15 ms
        m.events[e + 1] = {static_cast<uint8_t>(0x41 + n), 0, 0, 25};
    }
    return m;
}

keys::StMacro RecoilMacro(int n) {
    keys::StMacro m = keys::NewMacro("R" + std::to_string(n));
    for (int e = 0; e < 30; ++e) m.events[e] = {keys::kEvRecoilMove, 0, static_cast<uint16_t>(0x0301 + n), 10};
    return m;
}

void BM_VeskFullApplyThreeModes(benchmark::State& state) {
    ConfigureMouse();
    keys::MacroList.Clear();
    keys::BulletList.Clear();
    platform::ProgramPointerSettings pointer;  // the desktop's settings are left alone
    platform::SetPointerSettings(&pointer);

    auto hub = std::make_shared<sim::SimHub>();  // no state folder: no wire log on disk
    sim::VeskSimConfig mouseCfg;
    mouseCfg.msFw = kMsFw;
    hub->AddDevice(std::make_unique<sim::VeskEmulator>(mouseCfg), true);
    device::BackendTransport transport(std::make_unique<sim::SimBackend>(hub));
    device::ScopedTransport scope(&transport);

    device::CDrvVesk drv;
    drv.SetListenerEnabled(false);
    drv.Init(nullptr);
    if (drv.FindDev() != 1) {
        state.SkipWithError("the emulated mouse was not found");
        return;
    }
    device::CDevVesk dev;
    dev.m_nType = kMsFw;
    dev.m_pDrv = &drv;
    auto record = std::make_unique<profiles::ProfileRecord>();
    record->dwMagic = profiles::kProfileMagic;
    record->dwID = 0x5EED;
    dev.InitProfile(reinterpret_cast<uint8_t*>(record.get()));
    // Macros on the keys of all three modes, each in its own buffer.
    for (int n = 0; n < kMacros + kRecoils; ++n) {
        const bool recoil = n >= kMacros;
        const uint32_t id =
            recoil ? keys::BulletList.Add(RecoilMacro(n))->dwID : keys::MacroList.Add(TypedMacro(n))->dwID;
        keys::KeyInfo& key = record->ms.modes[n % 3].keySets[0][3 + n / 3];
        key.FunID = recoil ? 0x0C000000 : 0x05000000;
        key.MacroID = id;
    }

    CountingClock clock;
    platform::SetClock(&clock);
    uint64_t askedMs = 0;
    double elapsedMs = 0;
    for (auto _ : state) {
        dev.m_bWriteAllModes = 1;
        const uint64_t asked0 = clock.asked;
        const auto t0 = std::chrono::steady_clock::now();
        const int ok = dev.Apply(reinterpret_cast<uint8_t*>(record.get()), nullptr,
                                 device::kMsgApplyProgressVesk, device::kVeskApplyAll | device::kVeskApplyShowProgress);
        elapsedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        askedMs += clock.asked - asked0;
        if (ok != 1) {
            state.SkipWithError("the apply failed");
            break;
        }
    }
    platform::SetClock(nullptr);
    platform::SetPointerSettings(nullptr);
    // The last macro buffer and the last recoil buffer (buffers 11.. on this type) were written.
    const bool written = hub->WithDevice("vesk", [](sim::SimDevice* d) {
        const auto* mouse = static_cast<sim::VeskEmulator*>(d);
        return mouse->Macro(kMacros)[1] != 0 && mouse->Macro(device::kVeskBulletBaseV2 + kRecoils - 1)[1] != 0;
    });
    if (!written) state.SkipWithError("the macro buffers were not written");

    state.counters["ratio"] = askedMs ? elapsedMs / static_cast<double>(askedMs) : 0.0;
    state.counters["sleep_ms"] = static_cast<double>(askedMs) / static_cast<double>(state.iterations());
    state.counters["apply_ms"] = elapsedMs / static_cast<double>(state.iterations());
    keys::MacroList.Clear();
    keys::BulletList.Clear();
}
BENCHMARK(BM_VeskFullApplyThreeModes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
