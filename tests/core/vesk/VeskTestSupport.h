#pragma once
// Helpers of the Vesk tests: a configuration guard, a scripted transport that records every report,
// a driver with reachable handles, and access to the emulated mouse.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/DeviceTestUtil.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Hooks.h"
#include "sim/VeskEmulator.h"
#include "support/GlobalsScope.h"

namespace tarsel::test {

// Fresh configuration for a Vesk mouse of type `msFw` with one sensor section (0x3360, six levels,
// `modes` modes) that is current; puts the configuration back as it was afterwards.
struct VeskConfig {
    GlobalsScope globals;  // first: cleared before the rest is made, restored after it is gone
    explicit VeskConfig(int msFw = 2, int modes = 3) {
        app::gVar.opt.MsFw = msFw;
        app::gVar.ms.VID = 0x258A;
        app::gVar.ms.PID = 0x1007;
        app::gVar.ms.Sensor = 0x3360;
        config::SensorCfg& s = app::gVar.sensors[0];
        s.Sensor = 0x3360;
        s.DM = 6;
        s.nModes = modes;
        const int dpi[6] = {1000, 1600, 2000, 4000, 6000, 8000};
        for (int i = 0; i < 6; ++i) {
            s.DPI[i] = dpi[i];
            s.DC[i] = config::kDefaultLevelColours[i];
        }
        s.DR[0] = 0x1000, s.DR[1] = 0x500, s.DR[2] = 0x250;
        Select(0x3360);
        platform::SetMessageHook([this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        });
    }
    ~VeskConfig() { platform::SetMessageHook(nullptr); }
    // Makes `sensor` current without the message of set_cur_sensor.
    static void Select(int sensor) {
        config::g_nCurSensor = sensor;
        config::pSensorCfg = config::FindSensorCfg(sensor);
    }
    bool Shown(const std::string& captionAndText) const {
        for (const auto& m : messages)
            if (m == captionAndText) return true;
        return false;
    }
    std::vector<std::string> messages;
};

// A transport that records every report and answers reads from a script. Handles: 11 command,
// 12 data, 13 notification (the interface is told by the match callback).
class ScriptTransport final : public device::HidTransport {
  public:
    struct Report {
        bool get;
        device::HidHandle h;
        std::vector<uint8_t> bytes;
    };
    static constexpr device::HidHandle kCmd = 11, kData = 12, kNotify = 13;

    bool acceptSets = true;
    int failNext = 0;                          // the next this many calls fail, whatever they are
    std::deque<std::vector<uint8_t>> answers;  // next GetFeature answers (whole reports); none: failure
    // When set, answers every read the scripted answers leave (fills the whole report after its id).
    std::function<void(uint8_t* buf, uint32_t len)> generator;
    std::vector<Report> reports;

    device::HidHandle OpenHidDevice(uint16_t, uint16_t, const std::string&, const device::HidMatchFn& match,
                                    int, int, int, uint32_t, uint32_t, uint32_t*) override {
        if (match && match(0, 0, 0, 6)) return kCmd;
        if (match && match(0, 0, 0, 520)) return kData;
        if (match && match(0, 8, 0, 0)) return kNotify;
        return device::kNoHandle;
    }
    int SetFeature(device::HidHandle h, const uint8_t* buf, uint32_t len) override {
        reports.push_back({false, h, std::vector<uint8_t>(buf, buf + len)});
        if (failNext > 0 && failNext--) return device::SetLastHidError(EIO), 0;
        if (!acceptSets) return device::SetLastHidError(EPIPE), 0;
        return 1;
    }
    int GetFeature(device::HidHandle h, uint8_t* buf, uint32_t len) override {
        reports.push_back({true, h, std::vector<uint8_t>(buf, buf + len)});
        if (failNext > 0 && failNext--) return device::SetLastHidError(EIO), 0;
        if (answers.empty() && generator) return generator(buf, len), 1;
        if (answers.empty()) return device::SetLastHidError(EPIPE), 0;
        std::vector<uint8_t> a = answers.front();
        answers.pop_front();
        std::memset(buf, 0, len);
        std::memcpy(buf, a.data(), std::min<size_t>(a.size(), len));
        return 1;
    }
    int GetInputReport(device::HidHandle, uint8_t*, uint32_t) override { return 0; }
    int GetProductString(device::HidHandle, std::string&, uint32_t) override { return 0; }
    device::ReadStatus ReadReport(device::HidHandle, uint8_t*, uint32_t, int, uint32_t*) override {
        return device::ReadStatus::kError;
    }
    void CloseHandle(device::HidHandle) override {}

    // A command answer {5, c0..c4}.
    void AnswerCmd(std::vector<uint8_t> c) {
        c.insert(c.begin(), 5);
        answers.push_back(c);
    }
    size_t Sets() const {
        size_t n = 0;
        for (const auto& r : reports) n += !r.get;
        return n;
    }
};

// The driver with its protocol reachable and handles set by hand.
class TestDrvVesk : public device::CDrvVesk {
  public:
    TestDrvVesk() { SetListenerEnabled(false); }
    void Attach(bool cmd = true, bool data = true) {
        Init(nullptr);
        m_hCmd = cmd ? ScriptTransport::kCmd : device::kNoHandle;
        m_hData = data ? ScriptTransport::kData : device::kNoHandle;
    }
    void Detach() { m_hCmd = m_hData = device::kNoHandle; }  // the script transport owns nothing
};

// The emulated mouse of a SimRig.
inline sim::VeskEmulator& Mouse(SimRig& rig) {
    return *rig.hub->WithDevice("vesk", [](sim::SimDevice* d) { return static_cast<sim::VeskEmulator*>(d); });
}

inline sim::VeskSimConfig MouseConfig(int msFw, uint8_t sensorCode = 6) {
    sim::VeskSimConfig c;
    c.pid = 0x1007;
    c.msFw = msFw;
    c.sensorCode = sensorCode;
    return c;
}

}  // namespace tarsel::test
