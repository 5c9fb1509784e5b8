#pragma once
// Helpers of the Tolm keyboard tests: a configured keyboard with a small key table, a profile record
// made by the model's defaults, and the emulated keyboard behind the process transport.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/device/DeviceTestUtil.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/tolm/TolmModel.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/profiles/ProfileRecord.h"
#include "sim/TolmEmulator.h"
#include "support/GlobalsScope.h"

namespace tarsel::test {

// Table keys (KBKEY K1..K6): A at matrix 4 (LED 4), B at 5 (LED 35), Enter at 81, left Ctrl at 75,
// keypad Enter at 130, 1 at 10 (LED 57).
inline const char* kTolmKeys =
    "[KBKEY]\n"
    "K1=0,0,10,10,2,41,0,4,4\n"
    "K2=0,0,10,10,2,42,0,5,35\n"
    "K3=0,0,10,10,2,0D,0,81,81\n"
    "K4=0,0,10,10,2,A2,0,75,75\n"
    "K5=0,0,10,10,2,0D,0,130,130\n"
    "K6=0,0,10,10,2,31,0,10,57\n";

// Fresh configuration: KbFw 20, section KB from `kb` (besides VID/PID), the key table above.
struct TolmConfig {
    GlobalsScope globals;  // first: cleared before the rest is made, restored after it is gone
    explicit TolmConfig(const std::string& kb = "", const std::string& extra = "") {
        app::gVar.opt.KbFw = 20;
        platform::SetMessageHook([this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        });
        config::LoadKeyboardSection(
            platform::IniFile::Parse("[KB]\nVID=0x258A\nPID=0x0049\n" + kb + "\n" + kTolmKeys + extra));
    }
    ~TolmConfig() {
        platform::SetMessageHook(nullptr);
        keys::MacroList.Clear();
    }
    std::vector<std::string> messages;
};

// A profile record with the keyboard defaults.
struct TolmProfile {
    TolmProfile() {
        record.dwMagic = profiles::kProfileMagic;
        record.dwID = 0x1234;
        device::tolm::InitProfile(P());
    }
    uint8_t* P() { return reinterpret_cast<uint8_t*>(&record); }
    config::KbKeyRecord& Key(int k) { return *device::tolm::KeyRecord(P(), k); }
    // Table key k plays macro `id` (its base layer).
    void SetMacro(int k, uint32_t id) {
        Key(k).FunID = 0x05000000;
        std::memcpy(reinterpret_cast<uint8_t*>(&Key(k)) + 24, &id, 4);
    }
    profiles::ProfileRecord record;
};

// A key function with the fields the keyboard encodes.
inline keys::KeyInfo KeyFun(uint32_t funId, uint8_t mods = 0, uint8_t key1 = 0, uint32_t param = 0,
                            uint32_t hw = 0) {
    keys::KeyInfo ki;
    ki.FunID = funId;
    ki.Modifiers = mods;
    ki.Key1 = key1;
    ki.Param = param;
    ki.HwIndex = hw;
    return ki;
}

inline keys::StMacro MakeMacro(uint32_t id, uint32_t loop = 0, uint8_t firstKey = 0x41) {
    keys::StMacro m{};
    m.dwMagic = keys::kMacroMagic;
    m.dwID = id;
    m.dwLoopMode = loop;
    m.wRepeat = 1;
    m.events[0] = {firstKey, 0, 1, 10};
    m.events[1] = {firstKey, 0, 0, 10};
    return m;
}

// The emulated keyboard with a driver and model bound to it.
struct TolmRig : TolmConfig, TolmProfile {
    explicit TolmRig(const std::string& kb = "", bool plugged = true) : TolmConfig(kb) {
        rig.hub->AddDevice(std::make_unique<sim::TolmEmulator>(), plugged);
        drv.Init(nullptr);
        dev.m_pDrv = &drv;
        dev.m_nType = 20;
        if (plugged) {
            EXPECT_EQ(drv.FindDev(), 1);
        }
    }
    sim::TolmEmulator& Kb() {
        return *rig.hub->WithDevice("kb",
                                    [](sim::SimDevice* d) { return static_cast<sim::TolmEmulator*>(d); });
    }
    std::vector<WireReport> Sent() {
        std::vector<WireReport> out;
        for (auto& r : ReadWire(rig.hub->WireLogPath()))
            if (r.dir == "H>D") out.push_back(r);
        return out;
    }
    int Apply(uint32_t flags) { return dev.Apply(P(), &window, 0x42B, flags); }

    platform::ScopedVirtualClock clock;
    TempDir state;
    SimRig rig{state.path};
    LogRecorder log;
    device::CDrvTolm drv;
    device::CDevTolm dev;
    device::MessageQueue window;
};

}  // namespace tarsel::test
