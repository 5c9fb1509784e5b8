/*
 * Each Vesk encoding test gets a fresh global state. SetUp builds the sensor table and selects
 * sensor 0x3360 through a SensorCfg owned by the fixture. It zeroes the current DPI levels, sets
 * MsFw to 1 and routes log lines and message calls into vectors that tests read through Logged and
 * messages. TearDown unhooks both observers before the fixture, and the objects they capture, are
 * destroyed.
 */
#pragma once
// Shared set-up of the Vesk encoding tests: a clean configuration with sensor 0x3360, a log and
// message recorder, and small builders for macros and key entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/KeyInfo.h"
#include "core/config/SectionLoaders.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/VeskProfileArea.h"
#include "core/keys/MacroRecord.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "support/GlobalsScope.h"

namespace veskenc {

namespace tv = tarsel;

struct Message {
    std::string text, caption;
};

class EncodingTest : public ::testing::Test {
  protected:
    tv::test::GlobalsScope globals;  // first: cleared before SetUp, restored after TearDown
    void SetUp() override {
        tv::config::BuildSensorTable();
        tv::config::g_nCurSensor = 0x3360;  // steps 500(1) 800(2) 1000(3) 1200(4) 1600(5) 2000(6) ...
        sensorCfg = std::make_unique<tv::config::SensorCfg>();
        sensorCfg->Sensor = 0x3360;
        tv::config::pSensorCfg = sensorCfg.get();
        for (auto& l : tv::app::g_nCurDpiLevel) l = 0;
        tv::app::gVar.opt.MsFw = 1;
        tv::app::SetupLog(0, "/tmp/");
        // The lambdas capture this, so TearDown must clear both hooks; a later log or message call
        // would otherwise write into a destroyed fixture.
        tv::app::SetLogObserver([this](const std::string& m) { logLines.push_back(m); });
        tv::platform::SetMessageHook([this](const std::string& t, const std::string& c) {
            messages.push_back({t, c});
        });
        // A new profile area is made for each test, so mode records never carry over between
        // tests.
        area = std::make_unique<tv::device::VeskProfileArea>();
    }
    void TearDown() override {
        tv::platform::SetMessageHook({});
        tv::app::SetLogObserver({});
        tv::app::ResetLog();
        // Clearing the global before the fixture frees sensorCfg keeps pSensorCfg from pointing at
        // freed memory.
        tv::config::pSensorCfg = nullptr;
    }
    // Matches a substring of any recorded line; returns false when nothing was logged.
    bool Logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<tv::config::SensorCfg> sensorCfg;
    std::unique_ptr<tv::device::VeskProfileArea> area;
    std::vector<std::string> logLines;
    std::vector<Message> messages;
};

inline tv::keys::KeyInfo Key(uint32_t funId, uint32_t param = 0) {
    tv::keys::KeyInfo k;
    k.FunID = funId;
    k.Param = param;
    return k;
}

inline tv::keys::MacroEvent Ev(uint8_t code, uint8_t amount, uint16_t state, uint32_t delay) {
    tv::keys::MacroEvent e;
    e.code = code;
    e.amount = amount;
    e.state = state;
    e.delay = delay;
    return e;
}

inline tv::keys::StMacro MakeMacro(uint32_t id, std::vector<tv::keys::MacroEvent> events, uint32_t loop = 0,
                                   uint16_t repeat = 1) {
    tv::keys::StMacro m;
    m.dwMagic = tv::keys::kMacroMagic;
    m.dwID = id;
    m.dwLoopMode = loop;
    m.wRepeat = repeat;
    // Events beyond kMacroEventSlots are dropped; slots past the given events keep StMacro's
    // default contents.
    for (size_t i = 0; i < events.size() && i < static_cast<size_t>(tv::keys::kMacroEventSlots); ++i)
        m.events[i] = events[i];
    return m;
}

}  // namespace veskenc
