// The apply sequence against the emulated mouse: what the mouse holds afterwards, the order of the
// reports, progress, the early ends and the failure rules.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "../vesk/VeskTestSupport.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/VeskApply.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/PointerSettings.h"
#include "core/profiles/ProfileRecord.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// Pointer settings that remember every change.
class FakePointer final : public platform::PointerSettings {
  public:
    std::map<platform::PointerParam, platform::PointerValue> values;
    std::vector<platform::PointerParam> sets;
    std::optional<platform::PointerValue> Get(platform::PointerParam p) override {
        auto it = values.find(p);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool Set(platform::PointerParam p, const platform::PointerValue& v) override {
        values[p] = v;
        sets.push_back(p);
        return true;
    }
    const char* Name() const override { return "fake"; }
};

keys::StMacro KeyMacro(const char* name) {
    keys::StMacro m = keys::NewMacro(name);
    m.events[0] = {0x41, 0, 1, 50};  // A down, 50 ms
    m.events[1] = {0x41, 0, 0, 0};   // A up
    return m;
}

keys::StMacro RecoilMacro(const char* name) {
    keys::StMacro m = keys::NewMacro(name);
    m.events[0] = {keys::kEvRecoilMove, 0, 0x0302, 10};  // x 2, y 3, 10 ms
    return m;
}

struct ApplyRig {
    explicit ApplyRig(int msFw, bool plugged = true) : cfg(msFw) {
        keys::MacroList.Clear();
        keys::BulletList.Clear();
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < 21; ++k) app::gVar.keys.msKeys[m][k].HwIndex = static_cast<uint32_t>(k + 1);
        rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(test::MouseConfig(msFw)), plugged);
        drv.SetListenerEnabled(false);
        drv.Init(nullptr);
        if (plugged) {
            EXPECT_EQ(drv.FindDev(), 1);
        }
        dev.m_nType = static_cast<uint32_t>(msFw);
        dev.m_pDrv = &drv;
        record.dwMagic = profiles::kProfileMagic;
        record.dwID = 0x123456;
        record.ms.modes[0].reportRate = 0x1000;
        platform::SetPointerSettings(&pointer);
    }
    ~ApplyRig() {
        platform::SetPointerSettings(nullptr);
        keys::MacroList.Clear();
        keys::BulletList.Clear();
    }
    keys::KeyInfo& Key(int mode, int k) { return record.ms.modes[mode].keySets[0][k]; }
    void SetKey(int mode, int k, uint32_t funId, uint32_t macroId = 0) {
        keys::KeyInfo& ki = Key(mode, k);
        ki = {};
        ki.FunID = funId;
        ki.MacroID = macroId;
        ki.HwIndex = static_cast<uint32_t>(k + 1);
    }
    int Apply(uint32_t flags) {
        return dev.Apply(reinterpret_cast<uint8_t*>(&record), &window, kMsgApplyProgressVesk, flags);
    }
    std::vector<int> Progress() {
        std::vector<int> v;
        PostedMessage m;
        while (window.TryPop(&m)) {
            EXPECT_EQ(m.msg, 0x42Bu);
            v.push_back(static_cast<int>(m.wParam));
        }
        return v;
    }
    sim::VeskEmulator& Mouse() { return test::Mouse(rig); }
    // Report id and first byte of every report the program sent, in order (from the wire log).
    std::vector<std::pair<int, int>> Sent() {
        std::ifstream in(rig.hub->WireLogPath());
        std::vector<std::pair<int, int>> out;
        for (std::string line; std::getline(in, line);) {
            std::istringstream w(line);
            std::string time, dir, label, id, first;
            if (!(w >> time >> dir >> label >> id >> first) || dir != "H>D") continue;
            out.emplace_back(std::stoi(id, nullptr, 16), std::stoi(first, nullptr, 16));
        }
        return out;
    }
    size_t WireMark() { return Sent().size(); }

    test::VeskConfig cfg;
    platform::ScopedVirtualClock clock;
    test::TempDir state;
    test::SimRig rig{state.path};
    test::LogRecorder log;
    CDrvVesk drv;
    CDevVesk dev;
    FakePointer pointer;
    MessageQueue window;
    profiles::ProfileRecord record;
};

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

std::vector<uint8_t> MatrixWith(std::map<int, std::vector<uint8_t>> slots) {
    std::vector<uint8_t> v;
    for (int s = 0; s < 20; ++s) {
        auto it = slots.find(s);
        const std::vector<uint8_t> code =
            it != slots.end() ? it->second : std::vector<uint8_t>{0x50, 0x01, 0, 0};
        v.insert(v.end(), code.begin(), code.end());
    }
    return v;
}

}  // namespace

TEST(VeskApply, FullApplyLeavesTheMouseHoldingTheProfile) {
    ApplyRig r(2);
    const uint32_t macroId = keys::MacroList.Add(KeyMacro("Reload"))->dwID;
    const uint32_t recoilId = keys::BulletList.Add(RecoilMacro("Spray"))->dwID;
    r.SetKey(0, 0, 0x01000011);  // left click
    r.SetKey(0, 1, 0x05000000, macroId);
    r.SetKey(0, 2, 0x0C000000, recoilId);
    r.SetKey(1, 0, 0x05000000, macroId);  // the same macro in mode 2: one buffer
    r.record.ms.currentMode = 1;
    const size_t before = r.WireMark();

    ASSERT_EQ(r.Apply(0x6F), 1);

    // Macro: count 2; A down (type 5, HID 04, 50 ms); A up (release bit, delay 0 sent as 1).
    std::vector<uint8_t> macro(510, 0);
    const uint8_t macroBytes[] = {0x00, 0x02, 0x50, 0x32, 0x04, 0xD0, 0x01, 0x04};
    std::copy(std::begin(macroBytes), std::end(macroBytes), macro.begin());
    EXPECT_EQ(Bytes(r.Mouse().Macro(1), 510), macro);
    // Recoil: count 2; X 2 with delay 0 (Y follows), then Y 3 after 10 ms; in buffer 11 on this type.
    std::vector<uint8_t> recoil(510, 0);
    const uint8_t recoilBytes[] = {0x00, 0x02, 0x20, 0x00, 0x02, 0x30, 0x0A, 0x03};
    std::copy(std::begin(recoilBytes), std::end(recoilBytes), recoil.begin());
    EXPECT_EQ(Bytes(r.Mouse().Macro(11), 510), recoil);
    EXPECT_EQ(Bytes(r.Mouse().Macro(2), 510), std::vector<uint8_t>(510, 0));

    // Mode 1: click 0x111, macro 0x70 buffer 1 loop bit 1 repeat 1, recoil 0x61 buffer 1|0x80.
    EXPECT_EQ(
        Bytes(r.Mouse().Matrix(1), 80),
        MatrixWith({{0, {0x11, 0x01, 0, 0}}, {1, {0x70, 0x01, 0x01, 0x01}}, {2, {0x61, 0x81, 0x01, 0x01}}}));
    EXPECT_EQ(Bytes(r.Mouse().Matrix(2), 80), MatrixWith({{0, {0x70, 0x01, 0x01, 0x01}}}));
    EXPECT_EQ(Bytes(r.Mouse().Matrix(3), 80), MatrixWith({}));
    EXPECT_EQ(r.Mouse().General(2)[0], 0x64);
    EXPECT_EQ(r.Mouse().Mode(), 2);

    // Buffers, matrices, the general block of the current mode (read, then written), the mode.
    const std::vector<std::pair<int, int>> expected = {{4, 0x30}, {4, 0x30}, {4, 0x12}, {4, 0x22},
                                                       {4, 0x32}, {5, 0x21}, {4, 0x21}, {5, 0x02}};
    const auto sent = r.Sent();
    const std::vector<std::pair<int, int>> applied(sent.begin() + static_cast<long>(before), sent.end());
    EXPECT_EQ(applied, expected);
    EXPECT_EQ(r.Progress(), (std::vector<int>{10, 20, 30, 40, 90, 100}));
    // The buffer numbers of this apply are gone from the macro records.
    EXPECT_EQ(keys::MacroList.FindById(macroId)->Macro_Buffer_ID, 0);
    EXPECT_EQ(keys::BulletList.FindById(recoilId)->Macro_Buffer_ID, 0);
    EXPECT_TRUE(r.log.Has("Apply_M_STD_Vesk_1"));
    EXPECT_TRUE(r.log.Has("-------KeyMode3-------"));
    EXPECT_TRUE(r.log.Has("Matrix[0][1] = 0x01010170"));
    EXPECT_TRUE(r.log.Has("SetMode nCurMd=0x1"));
}

TEST(VeskApply, WriteAllModesReportsProgressPerModeAndClearsTheRequest) {
    ApplyRig r(2);
    r.dev.m_bWriteAllModes = 1;
    ASSERT_EQ(r.Apply(0x806F), 1);
    EXPECT_EQ(r.Progress(), (std::vector<int>{10, 20, 30, 40, 56, 72, 88, 100}));
    EXPECT_EQ(r.dev.m_bWriteAllModes, 0);
    EXPECT_TRUE(r.log.Has("Apply Reset..."));
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(r.Mouse().General(m)[0], 0x64) << m;
}

TEST(VeskApply, PointerSettingsAloneChangeOnlyWhatDiffersAndEndEarly) {
    ApplyRig r(2);
    r.record.ms.modes[0].pointer = {5, 400, 12, 0, 0};
    r.pointer.values = {{platform::PointerParam::DoubleClickTime, {400, 0, 0}},
                        {platform::PointerParam::WheelScrollLines, {3, 0, 0}},
                        {platform::PointerParam::MouseAccel, {6, 10, 1}},
                        {platform::PointerParam::MouseSpeed, {10, 0, 0}},
                        {platform::PointerParam::MouseTrails, {0, 0, 0}}};
    const size_t before = r.WireMark();
    ASSERT_EQ(r.Apply(0x8008), 1);  // as the worker passes it: bit 15 is the worker's
    EXPECT_EQ(r.pointer.sets, (std::vector<platform::PointerParam>{platform::PointerParam::WheelScrollLines,
                                                                   platform::PointerParam::MouseAccel,
                                                                   platform::PointerParam::MouseSpeed}));
    EXPECT_EQ(r.pointer.values[platform::PointerParam::MouseAccel], (platform::PointerValue{0, 0, 0}));
    EXPECT_EQ(r.WireMark(), before);  // nothing sent, not even the mode
    EXPECT_EQ(r.Progress(), (std::vector<int>{40, 100}));
}

TEST(VeskApply, LiftOffAndDebounceAloneEndAfterTheirStep) {
    {
        ApplyRig r(4);
        device::VeskModeRecord& mode = r.record.ms.modes[0];
        mode.lodLevelCount = 3;
        mode.lodValues[0] = 5, mode.lodValues[1] = 6, mode.lodValues[2] = 7;
        app::g_nCurLODLevel[0] = 1;
        const int modeBefore = r.Mouse().Mode();
        ASSERT_EQ(r.Apply(0x20), 1);
        // enabled, (level 1 + 1) << 4 | 3 levels, hardware codes of 5, 6, 7.
        EXPECT_EQ(Bytes(r.Mouse().Lod(1), 10), (std::vector<uint8_t>{1, 0x23, 1, 2, 3, 0, 0, 0, 0, 0}));
        EXPECT_EQ(r.Mouse().Mode(), modeBefore);
        EXPECT_EQ(r.Progress(), (std::vector<int>{40, 100}));

        // Mode 3 has no lift-off block: the step fails.
        r.record.ms.currentMode = 2;
        EXPECT_EQ(r.Apply(0x20), 0);
        EXPECT_TRUE(r.log.Has("SetLOD, err=0x"));
    }
    {
        ApplyRig r(2);
        app::gVar.ms.ShowDebounce = 4;
        app::g_nCurDebounce = 7;
        ASSERT_EQ(r.Apply(0x40), 1);
        EXPECT_EQ(r.Mouse().Debounce(), 7);
        EXPECT_EQ(r.Progress(), (std::vector<int>{40, 100}));
        EXPECT_TRUE(r.log.Has("SetDebounce: 7"));
    }
    {
        // Without ShowDebounce, 0x40 is no step: the sequence runs to the mode switch.
        ApplyRig r(2);
        ASSERT_EQ(r.Apply(0x40), 1);
        EXPECT_TRUE(r.log.Has("SetMode nCurMd=0x0"));
    }
}

TEST(VeskApply, AFailedStepStopsUnlessErrorsAreIgnored) {
    for (int goNoDev : {0, 1}) {
        SCOPED_TRACE(goNoDev);
        ApplyRig r(2);
        app::gVar.opt.GoWithNoDev = goNoDev;
        const uint32_t id = keys::MacroList.Add(KeyMacro("M"))->dwID;
        r.SetKey(0, 3, 0x05000000, id);
        std::string err;
        ASSERT_TRUE(r.rig.hub->AddFault({sim::FaultKind::kNoAnswer, 1000, "vesk"}, &err)) << err;
        EXPECT_EQ(r.Apply(0x6F), goNoDev);
        EXPECT_TRUE(r.log.Has("SetMacro, err=0x"));
        EXPECT_EQ(r.log.Has("Get general data error"), goNoDev == 1);
        const auto progress = r.Progress();
        EXPECT_EQ(progress.back(), goNoDev ? 100 : 10);
        EXPECT_EQ(keys::MacroList.FindById(id)->Macro_Buffer_ID, 0);  // cleared on the way out too
    }
}

TEST(VeskApply, NoDeviceEndsAtOnceUnlessErrorsAreIgnored) {
    ApplyRig r(2, /*plugged=*/false);
    EXPECT_EQ(r.drv.FindDev(), 0);
    EXPECT_EQ(r.Apply(0x6F), 0);
    EXPECT_FALSE(r.log.Has("Apply_M_STD_Vesk_1"));
    app::gVar.opt.GoWithNoDev = 1;
    EXPECT_EQ(r.Apply(0x6F), 1);  // every step fails and is passed over
    EXPECT_TRUE(r.log.Has("SetMatrix, err=0x"));
    // No profile (identifier 0): nothing to write.
    r.record.dwID = 0;
    EXPECT_EQ(r.Apply(0x6F), 0);
}

TEST(VeskApply, KeysNamingMissingMacrosAreSwitchedOff) {
    ApplyRig r(2);
    r.SetKey(0, 0, 0x05000000, 0x999);
    r.SetKey(0, 1, 0x0C000000, 0x998);
    ASSERT_EQ(r.Apply(0x01), 1);
    EXPECT_EQ(Bytes(r.Mouse().Matrix(1), 80), MatrixWith({}));
    ASSERT_EQ(r.cfg.messages.size(), 2u);
    EXPECT_EQ(r.cfg.messages[0].rfind(": Invalid key 0: FunID=0x5000000, MacroID=0x999", 0), 0u);
}

TEST(VeskApply, MoreMacrosThanTheDeviceTakesSwitchTheRestOff) {
    ApplyRig r(2);  // low nibble 2: ten macros
    for (int k = 0; k < 12; ++k)
        r.SetKey(0, k, 0x05000000, keys::MacroList.Add(KeyMacro(("M" + std::to_string(k)).c_str()))->dwID);
    ASSERT_EQ(r.Apply(0x01), 1);
    EXPECT_TRUE(r.log.Has("Macro number error!!!, nMacroNum=12, nBulletNum=0"));
    std::map<int, std::vector<uint8_t>> slots;
    for (int k = 0; k < 10; ++k) slots[k] = {0x70, static_cast<uint8_t>(k + 1), 0x01, 0x01};
    EXPECT_EQ(Bytes(r.Mouse().Matrix(1), 80), MatrixWith(slots));  // keys 11 and 12: key off
    EXPECT_EQ(r.Mouse().Macro(10)[1], 2);                          // buffer 10 written
    EXPECT_EQ(Bytes(r.Mouse().Macro(11), 510), std::vector<uint8_t>(510, 0));
}

TEST(VeskApply, GunVariantWritesTheGunTableOfModeTwo) {
    ApplyRig r(0x12, true);
    r.record.ms.currentMode = 1;
    keys::KeyInfo& preset = r.Key(1, 4);
    r.SetKey(1, 4, keys::kFunGamePreset);
    preset.Param = 0x19280001;  // weapon 1, no scope
    preset.PresetValue = 0x00AABBCC;
    r.SetKey(1, 5, 0x080000AF);
    r.Key(1, 5).Param = 0x00112233;
    r.record.ms.modes[1].gunValue = 0x44;
    ASSERT_EQ(r.Apply(0x03), 1);
    std::vector<uint8_t> gun(63, 0);
    gun[0] = 0xCC, gun[1] = 0xBB, gun[2] = 0xAA;     // entry 0: preset number 1
    gun[33] = 0x33, gun[34] = 0x22, gun[35] = 0x11;  // entry 11: key snipe
    gun[36] = 0x44;                                  // the mode's gun value
    EXPECT_EQ(Bytes(r.Mouse().Gun(), 63), gun);
    EXPECT_EQ(r.Mouse().RateCode(2), 2);  // mode 2 of the gun variant runs at 250 reports/s
}

TEST(VeskApply, TypeFourSendsNoMoreThanTwentyBuffers) {
    ApplyRig r(4);
    for (int k = 0; k < 14; ++k)
        r.SetKey(0, k, 0x05000000, keys::MacroList.Add(KeyMacro(("M" + std::to_string(k)).c_str()))->dwID);
    for (int k = 14; k < 20; ++k)
        r.SetKey(0, k, 0x0C000000,
                 keys::BulletList.Add(RecoilMacro(("R" + std::to_string(k)).c_str()))->dwID);
    r.SetKey(1, 0, 0x0C000000, keys::BulletList.Add(RecoilMacro("R-last"))->dwID);
    ASSERT_EQ(r.Apply(0x01), 1);
    EXPECT_TRUE(r.log.Has("Macro number error!!!, nMacroNum=14, nBulletNum=7"));
    EXPECT_EQ(r.Mouse().Macro(20)[1], 2);  // the sixth recoil macro, buffer 14 + 6
    // The seventh would need buffer 21: its key is switched off instead.
    EXPECT_EQ(Bytes(r.Mouse().Matrix(2), 80), MatrixWith({}));
    EXPECT_TRUE(r.log.Has("Macro buffer 21 not sent: Matrix[1][0] key off"));
}

// The mouse pulled out at any point of a full apply: the run fails without waiting on the gone
// device and the profile it was writing stays as it was.
TEST(VeskApply, AMouseUnpluggedDuringTheRunFailsItAndKeepsTheProfile) {
    size_t all = 0;  // reports of the whole run
    {
        ApplyRig clean(2);
        clean.SetKey(0, 3, 0x05000000, keys::MacroList.Add(KeyMacro("M"))->dwID);
        const size_t found = clean.WireMark();
        ASSERT_EQ(clean.Apply(0x6F), 1);
        all = clean.WireMark() - found;
        ASSERT_GT(all, 4u);
    }
    for (int reports : {1, 2, static_cast<int>(all / 2), static_cast<int>(all - 1)}) {
        SCOPED_TRACE(reports);
        ApplyRig r(2);
        const uint32_t id = keys::MacroList.Add(KeyMacro("M"))->dwID;
        r.SetKey(0, 3, 0x05000000, id);
        const profiles::ProfileRecord before = r.record;
        std::string err;
        ASSERT_TRUE(r.rig.hub->AddFault({sim::FaultKind::kUnplug, reports, "vesk"}, &err)) << err;
        const uint64_t slept = r.clock.clock.SleptMs();
        EXPECT_EQ(r.Apply(0x6F), 0);
        EXPECT_FALSE(r.rig.hub->IsPlugged("vesk"));
        const auto progress = r.Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_LT(progress.back(), 100);
        EXPECT_LT(r.clock.clock.SleptMs() - slept, 5000u);  // a few tries, not a wait per report
        EXPECT_EQ(std::memcmp(&before, &r.record, sizeof before), 0);
    }
}
