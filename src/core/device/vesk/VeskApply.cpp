// CDevVesk::Apply: the order in which a profile's mouse settings reach the device (see VeskApply.h).
#include "core/device/vesk/VeskApply.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/device/vesk/VeskGeneralBlock.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/PointerSettings.h"

namespace tarsel::device {

namespace {

constexpr size_t kGeneralLoadDump = 140;
constexpr int kDumpPerLine = 16;
// Function id of keys whose Param fills the sniper entry of the gun table.
constexpr uint32_t kFunKeySnipe = 0x080000AF;

// Byte n of a code, counted from the low end. Example: 0x080000AF gives 0xAF for n=0 and 0x08 for
// n=3.
uint8_t CodeByte(uint32_t code, int n) { return static_cast<uint8_t>(code >> (8 * n)); }

// Switches off every key whose macro buffer (kind 0x70) or recoil buffer (kind 0x6n with bit 7 of
// byte 1) has a number from `firstDropped` on: those buffers are not sent, and a key must not
// play whatever an earlier apply left in the device's buffer.
void DropBuffers(VeskMatrixRow rows[], int nModes, bool bullets, int firstDropped) {
    for (int m = 0; m < nModes; ++m)
        for (int s = 0; s < kVeskMatrixSlots; ++s) {
            uint32_t& code = rows[m][s];
            const uint8_t b0 = CodeByte(code, 0), b1 = CodeByte(code, 1);
            // A recoil code needs the high nibble of byte 0 equal to kVeskKindPreset and the
            // buffer flag in byte 1; its buffer number is byte 1 & 0x7F. A macro code needs byte 0
            // equal to kVeskKindMacro, and byte 1 is its number. Example: with firstDropped 4, a
            // macro code whose byte 1 is 5 is switched off and one with 3 is kept.
            const bool hit = bullets ? ((b0 & 0xF0) == kVeskKindPreset && (b1 & kVeskBulletBufferFlag) &&
                                        (b1 & 0x7F) >= firstDropped)
                                     : (b0 == kVeskKindMacro && b1 >= firstDropped);
            if (!hit) continue;
            app::Log("Macro buffer %d not sent: Matrix[%d][%d] key off", bullets ? (b1 & 0x7F) : b1, m, s);
            code = kVeskKeyOffCode;
        }
}

// One run of the sequence: the driver, where progress goes and what a failed step does.
struct ApplyRun {
    CDrvVesk& drv;
    IMessageTarget* wnd;  // null: no progress
    uint32_t msg;
    // goNoDev true: failed steps are logged and the sequence goes on.
    bool goNoDev;

    void Progress(int percent) const {
        // The percentage travels in the first message parameter. There is no message when the
        // window is null.
        if (wnd) wnd->PostMessage(msg, static_cast<uintptr_t>(percent), 0);
    }
    static void Pause(uint32_t ms) { platform::GetClock().SleepMs(ms); }
    // Logs "<what>, err=0x%x"; true when the sequence has to stop (errors are not ignored).
    bool Failed(const char* what) const {
        app::Log("%s, err=0x%x", what, static_cast<unsigned>(drv.LastError()));
        return !goNoDev;
    }
};

}  // namespace

int VeskKeyModeCount() {
    const VeskVariant v = ConfiguredVeskVariant();
    // The gun variant or PopByte1 3 gives two key modes. Otherwise the sensor's mode count is
    // clamped to 1..kVeskModes, and kVeskModes is used when no sensor configuration is loaded.
    if (v.IsGun() || app::gVar.ms.PopByte1 == 3) return 2;
    const config::SensorCfg* cfg = config::pSensorCfg.load();
    return cfg ? std::clamp(cfg->nModes, 1, kVeskModes) : kVeskModes;
}

std::array<uint8_t, 10> VeskLodBlockOf(const VeskModeRecord& mode, int curLevel) {
    const auto& ms = app::gVar.ms;
    std::array<uint8_t, 10> b{};
    // The first byte is inverted: lodOff 0 (lift-off on) is sent as 1.
    b[0] = mode.lodOff == 0 ? 1 : 0;
    // Example: curLevel 1 with 3 levels gives (2 << 4) | 3 = 0x23. The level count keeps only its
    // low 4 bits.
    b[1] = static_cast<uint8_t>(((curLevel + 1) << 4) | (mode.lodLevelCount & 0x0F));
    const int n = std::min<int>(mode.lodLevelCount, kVeskLodBlockValues);
    if (mode.lodLevelCount > kVeskLodBlockValues)
        app::Log("SetLOD: %d lift-off levels, the block holds %d", mode.lodLevelCount, kVeskLodBlockValues);
    // The pair count is bounded by both lists, so every j indexes both LODSet and LODHw.
    const int pairs = std::min(ms.nLODSet, ms.nLODHw);
    for (int i = 0; i < n; ++i) {
        // A value with no LODSet match is sent as code 1. Example: LODSet {1, 2} and LODHw {5, 6}
        // turn a value of 2 into 6.
        uint8_t code = 1;
        for (int j = 0; j < pairs; ++j)
            if (ms.LODSet[j] == mode.lodValues[i]) {
                code = ms.LODHw[j];
                break;
            }
        b[2 + i] = code;
    }
    return b;
}

// Same lookup as in VeskLodBlockOf, but for the first lift-off value only; the bar variant sends
// it with SetLOD2.
uint8_t VeskLod2CodeOf(const VeskModeRecord& mode) {
    const auto& ms = app::gVar.ms;
    const int pairs = std::min(ms.nLODSet, ms.nLODHw);
    for (int j = 0; j < pairs; ++j)
        if (ms.LODSet[j] == mode.lodValues[0]) return ms.LODHw[j];
    return 1;
}

VeskGunTable VeskGunTableOf(const VeskModeRecord& mode, int m, bool gunVariant, const VeskMatrixRow* row) {
    VeskGunTable t;
    // An active set index out of range falls back to set 0.
    const uint32_t set = mode.activeKeySet < kVeskKeySets ? mode.activeKeySet : 0;
    const keys::KeyInfo* keys = mode.keySets[set];
    auto put = [&](size_t entry, uint32_t v) {
        t.bytes[entry * 3] = CodeByte(v, 0);
        t.bytes[entry * 3 + 1] = CodeByte(v, 1);
        t.bytes[entry * 3 + 2] = CodeByte(v, 2);
        t.used = true;
    };
    // Preset entries are filled only for the gun variant's second mode (index 1), and only when
    // the key stage built its matrix row.
    if (gunVariant && m == 1 && row) {
        for (int k = 0; k < kVeskKeysPerSet; ++k) {
            const keys::KeyInfo& ki = keys[k];
            if (ki.FunID != keys::kFunGamePreset && ki.Group() != keys::kGroupRecoil) continue;
            // HwIndex counts slots from 1; 0 or a value past the row is skipped.
            if (ki.HwIndex < 1 || ki.HwIndex > static_cast<uint32_t>(kVeskMatrixSlots)) continue;
            const uint32_t code = (*row)[ki.HwIndex - 1];
            // The low nibble of the slot's byte 0 is the entry number: entry n fills bytes (n-1)*3
            // to (n-1)*3+2 with the low three bytes of PresetValue.
            const int n = CodeByte(code, 0) & 0x0F;
            if (n >= 1 && n <= static_cast<int>(kVeskGunEntries))
                put(static_cast<size_t>(n - 1), ki.PresetValue);
        }
    }
    for (int k = 0; k < kVeskKeysPerSet; ++k)
        if (keys[k].FunID == kFunKeySnipe) put(kVeskGunSniperEntry, keys[k].Param);
    return t;
}

int ApplyPointerSettings(const VeskPointerSettings& p, platform::PointerSettings& settings) {
    using platform::PointerParam;
    const struct {
        PointerParam param;
        platform::PointerValue value;
    } wanted[] = {
        {PointerParam::DoubleClickTime, {p.doubleClickMs, 0, 0}},
        {PointerParam::WheelScrollLines, {p.wheelLines, 0, 0}},
        {PointerParam::MouseAccel,
         p.enhancePrecision ? platform::PointerValue{6, 10, 1} : platform::PointerValue{0, 0, 0}},
        {PointerParam::MouseSpeed, {p.speed, 0, 0}},
        {PointerParam::MouseTrails, {p.trails, 0, 0}},
    };
    int changed = 0;
    for (const auto& w : wanted) {
        const auto current = settings.Get(w.param);
        // Values already set are skipped, so only real changes are counted. A parameter that
        // cannot be read is still set.
        if (current && *current == w.value) continue;
        if (settings.Set(w.param, w.value))
            ++changed;
        else
            app::Log("Set %s failed", platform::PointerParamName(w.param));
    }
    return changed;
}

SystemPointerQuery QueryPointerSettings(platform::PointerSettings& settings) {
    using platform::PointerParam;
    SystemPointerQuery q;
    // A parameter that cannot be read keeps its SystemPointerQuery default.
    if (auto v = settings.Get(PointerParam::DoubleClickTime)) q.doubleClickMs = (*v)[0];
    if (auto v = settings.Get(PointerParam::WheelScrollLines)) q.wheelLines = (*v)[0];
    if (auto v = settings.Get(PointerParam::MouseTrails)) q.trails = (*v)[0];
    if (auto v = settings.Get(PointerParam::MouseSpeed)) q.speed = (*v)[0];
    if (auto v = settings.Get(PointerParam::MouseAccel)) q.thresholdsAccel = *v;
    return q;
}

int CDevVesk::Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t flags) {
    CDrvVesk* drv = Driver();
    const bool goNoDev = app::gVar.opt.GoWithNoDev != 0;
    // Removing this bit lets the single-step tests below (flags == one step flag) work.
    flags &= ~kVeskApplyShowProgress;  // the worker's own request bit
    // With no handle the apply stops here unless GoWithNoDev is set. A missing driver is caught
    // below.
    if (drv && drv->GetCmdHandle() == kNoHandle && !goNoDev) return 0;  // no device to write to
    app::Log("Apply_M_STD_Vesk_1");
    uint32_t profileId = 0;
    // memcpy reads the id whatever the alignment of the record. Id 0 counts as no profile.
    if (profile) std::memcpy(&profileId, profile + kProfileIdOffset, sizeof profileId);
    VeskProfileArea* area = VeskArea(profile);
    if (!drv || !area || profileId == 0) return 0;

    // An invalid window only turns progress off; the sequence still runs.
    if (!wnd || !wnd->IsWindow()) {
        app::Log("hWnd=0");
        wnd = nullptr;
    }
    // Whatever way the sequence ends: the write-all request is used up and the macro records lose
    // the buffer numbers of this apply.
    struct Cleanup {
        CDevVesk& dev;
        ~Cleanup() {
            // The destructor runs on every return below, including the early failure returns.
            dev.m_bWriteAllModes = 0;
            ClearMacroBufferIds();
        }
    } cleanup{*this};

    const ApplyRun run{*drv, wnd, msg, goNoDev};
    const VeskVariant v = drv->Variant();
    const auto& ms = app::gVar.ms;
    // Read before any return, since Cleanup clears m_bWriteAllModes when Apply ends.
    const bool writeAll = m_bWriteAllModes != 0;
    const config::SensorCfg* sensorCfg = config::pSensorCfg.load();

    // Modes to write.
    std::vector<int> modes;
    if (writeAll) {
        app::Log("Apply Reset...");
        for (int m = 0; m < VeskAllModeCount(); ++m) modes.push_back(m);
    } else {
        // Only the current mode is written. An index outside 0..kVeskModes-1 falls back to index
        // 0.
        int cur = static_cast<int>(area->currentMode);
        if (cur < 0 || cur >= kVeskModes) {
            app::Log("Apply: current mode %d out of range, mode 1 written", cur);
            cur = 0;
        }
        modes.push_back(cur);
    }

    // Key stage.
    const int keyModes = VeskKeyModeCount();
    VeskMatrixRow rows[kVeskMaxKeyModes] = {};
    // haveRows tells the gun stage below whether rows holds built matrices.
    bool haveRows = false;
    if (flags & kVeskApplyKeys) {
        // Zeroed buffers make the unused bytes of every sent buffer zero.
        std::vector<VeskMacroBuffer> macroArea(kVeskMacroAreaBuffers), bulletArea(kVeskBulletAreaBuffers);
        for (auto& b : macroArea) b.fill(0);
        for (auto& b : bulletArea) b.fill(0);
        const VeskMatrixResult res = BuildKeyMatrices(*area, keyModes, rows, macroArea, bulletArea);
        haveRows = true;
        int nMacros = res.nMacros, nBullets = res.nBullets;
        auto limitLog = [&] {
            app::Log("Macro number error!!!, nMacroNum=%d, nBulletNum=%d", res.nMacros, res.nBullets);
        };
        // The V2 variant limits macros and recoil buffers separately. Type 4 limits their sum and
        // drops recoil buffers first. Other variants cap recoil buffers and only log a sum over
        // the limit.
        if (v.LowNibble() == 2) {
            if (nMacros > kVeskMacroLimitV2 || nBullets > kVeskMacroLimitV2) limitLog();
            if (nMacros > kVeskMacroLimitV2) {
                nMacros = kVeskMacroLimitV2;
                // Macro buffers are numbered from 1, so keys on the buffers from nMacros + 1 on
                // are switched off.
                DropBuffers(rows, keyModes, false, nMacros + 1);
            }
            if (nBullets > kVeskMacroLimitV2) {
                nBullets = kVeskMacroLimitV2;
                DropBuffers(rows, keyModes, true, res.firstBullet + nBullets);
            }
        } else if (v.IsType4()) {
            if (nMacros + nBullets > kVeskTotalLimitType4) {
                limitLog();
                // The device holds 20 buffers: the recoil macros past them are not sent.
                nBullets = std::max(0, kVeskTotalLimitType4 - nMacros);
                DropBuffers(rows, keyModes, true, res.firstBullet + nBullets);
            }
        } else if (nBullets > kVeskBulletLimit) {
            limitLog();
            nBullets = kVeskBulletLimit;
            DropBuffers(rows, keyModes, true, res.firstBullet + nBullets);
        } else if (nMacros + nBullets > kVeskTotalLimitOther) {
            limitLog();
        }
        for (int m = 0; m < keyModes; ++m) {
            app::Log("-------KeyMode%d-------", m + 1);
            for (int s = 0; s < kVeskMatrixSlots; ++s) app::Log("Matrix[%d][%d] = 0x%08x", m, s, rows[m][s]);
        }

        run.Progress(10);
        for (int i = 0; i < nMacros; ++i) {
            if (!drv->SetMacro(i + 1, macroArea[static_cast<size_t>(i)].data()) && run.Failed("SetMacro"))
                return 0;
            ApplyRun::Pause(kVeskBufferPauseMs);
        }
        run.Progress(20);
        // V2 recoil buffers start at a fixed base. Other variants number them right after the
        // macros, for example from 4 when there are 3 macros.
        const int firstBuffer = v.LowNibble() == 2 ? kVeskBulletBaseV2 : nMacros + 1;
        for (int i = 0; i < nBullets; ++i) {
            if (!drv->SetMacro(firstBuffer + i, bulletArea[static_cast<size_t>(i)].data()) &&
                run.Failed("SetMacro"))
                return 0;
            ApplyRun::Pause(kVeskBufferPauseMs);
        }
        run.Progress(30);
        // The matrices go after the buffers, so a key never points at a buffer that has not been
        // written yet.
        for (int m = 0; m < keyModes; ++m) {
            const VeskMatrixBytes bytes = MatrixRowBytes(rows[m]);
            if (!drv->SetMatrix(m + 1, bytes.data()) && run.Failed("SetMatrix")) return 0;
            ApplyRun::Pause(kVeskBufferPauseMs);
        }
    }

    // The sequence ends right after the one step asked for alone.
    auto finish = [&] {
        run.Progress(100);
        ApplyRun::Pause(kVeskApplyEndPauseMs);
        return 1;
    };

    run.Progress(40);
    // Example: 3 modes give a step of 16, so progress goes 56, 72, 88, and finish posts 100.
    const int step = 50 / static_cast<int>(modes.size());
    for (size_t i = 0; i < modes.size(); ++i) {
        const int m = modes[i];
        VeskModeRecord& mode = area->modes[m];
        app::Log("Writing Mode %x -----------", m + 1);

        if (flags & kVeskApplyPointer) {
            ApplyPointerSettings(mode.pointer, platform::GetPointerSettings());
            // When the pointer flag is the only flag, the sequence ends after the first mode's
            // pointer settings.
            if (flags == kVeskApplyPointer) return finish();
        }

        if (ms.ShowDebounce && (flags & kVeskApplyDebounce)) {
            const int debounce = app::g_nCurDebounce;  // one value for the log and the device
            app::Log("SetDebounce: %d", debounce);
            if (!drv->SetDebounce(debounce) && run.Failed("SetDebounce")) return 0;
            ApplyRun::Pause(kVeskStepPauseMs);
            if (flags == kVeskApplyDebounce) return finish();
        }

        // Lift-off is written only for type 4. The bar variant sends a hardware code and
        // calibration line; the others send the full block with the mode's current level.
        if ((flags & kVeskApplyLiftOff) && v.IsType4()) {
            if (ms.LODBar) {
                const uint8_t lod = VeskLod2CodeOf(mode);
                app::Log("SetLOD2: lod=%d, calline=%d", lod, mode.calLine);
                if (!drv->SetLOD2(lod, static_cast<uint8_t>(mode.calLine)) && run.Failed("SetLOD2")) return 0;
            } else {
                const auto block = VeskLodBlockOf(mode, app::g_nCurLODLevel[m]);
                ApplyRun::Pause(kVeskStepPauseMs);
                app::HexDump(block.data(), block.size(), 0, "SetLOD:");
                if (!drv->SetLOD(m + 1, block.data()) && run.Failed("SetLOD")) return 0;
            }
            ApplyRun::Pause(kVeskStepPauseMs);
            if (flags == kVeskApplyLiftOff) return finish();
        }

        if (flags & kVeskApplyGeneral) {
            std::array<uint8_t, kVeskReadSize> general{};
            // EncodeGeneralBlock works on the block read back from the device, so bytes it leaves
            // alone go back as the device had them.
            if (!drv->GetGeneralData(m + 1, general.data())) {
                app::Log("Get general data error, err=0x%x", static_cast<unsigned>(drv->LastError()));
                if (!goNoDev) return 0;
                // With GoWithNoDev set, a failed read is encoded over zeros and the sensor check
                // is skipped.
                general.fill(0);
            }
            app::Log("General(Load):-------------");
            app::HexDump(general.data(), kGeneralLoadDump, kDumpPerLine, "");
            if (!goNoDev) {
                const int dev = config::GetSenosr(VeskSensorType(general.data()));
                const int cfg = config::g_nCurSensor.load();
                if (dev != cfg) {
                    char text[96];
                    std::snprintf(text, sizeof text, "Sensor unmatch: dev=0x%04x, cfg=0x%04x", dev, cfg);
                    app::Log("%s", text);
                    platform::ShowMessage(text, "Error");
                    return 0;
                }
            }
            EncodeGeneralBlock(general.data(), mode, m + 1, writeAll);
            // Gun variant, second mode, without a USB-rate option: the mask 0xF2 clears bits 0, 2
            // and 3, then bit 1 is set. Example: 0x0D becomes 0x02.
            if (v.IsGun() && m == 1 && (ms.nShowUsbRateForPUBG == 0 || ms.ShowUsbRateForPUBG[0] == 0))
                general[kGenRate] = static_cast<uint8_t>((general[kGenRate] & 0xF2) | 2);
            app::Log("General(Save):-------------");
            app::HexDump(general.data(), v.GeneralWriteSize(), kDumpPerLine, "");
            // Only GeneralWriteSize bytes are sent, not the whole read block.
            if (!drv->SetProfile(m + 1, general.data(), v.GeneralWriteSize()) && run.Failed("SetProfile"))
                return 0;
            ApplyRun::Pause(kVeskStepPauseMs);
        }

        if (flags & kVeskApplyKeys) {
            const VeskGunTable gun =
                VeskGunTableOf(mode, m, v.IsGun(), haveRows && m < keyModes ? &rows[m] : nullptr);
            if (gun.used) {
                app::Log("SetGunData------");
                app::HexDump(gun.bytes.data(), gun.bytes.size(), kDumpPerLine, "");
                if (!drv->SetGunData(gun.bytes.data(), mode.gunValue) && run.Failed("SetGunData")) return 0;
                ApplyRun::Pause(kVeskStepPauseMs);
            }
        }
        run.Progress(static_cast<int>(i + 1) * step + 40);
    }

    // SetMode is skipped only when the sensor has a single mode. currentMode is 0-based, and
    // SetMode sends it plus 1.
    if (!sensorCfg || sensorCfg->nModes > 1) {
        app::Log("SetMode nCurMd=0x%x", area->currentMode);
        if (!drv->SetMode(static_cast<int>(area->currentMode)) && run.Failed("SetMode")) return 0;
    }
    return finish();
}

}  // namespace tarsel::device
