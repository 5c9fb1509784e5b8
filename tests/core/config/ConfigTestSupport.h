#pragma once
// Shared set-up of the configuration tests: a clean gVar and sensor table, and a recorder of every
// message the loaders show and every log line they write.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/SensorTable.h"
#include "core/platform/Hooks.h"
#include "core/platform/IniFile.h"
#include "core/platform/Log.h"
#include "support/GlobalsScope.h"

namespace tarsel::test {

class ConfigTest : public ::testing::Test {
  protected:
    GlobalsScope globals;  // first: cleared before SetUp, restored after TearDown
    void SetUp() override {
        messages.clear();
        logLines.clear();
        config::BuildSensorTable();
        config::pSensorCfg = nullptr;
        config::g_nCurSensor = 0;
        platform::SetMessageHook([this](const std::string& text, const std::string& caption) {
            messages.emplace_back(caption, text);
        });
        app::SetupLog(0, "/nonexistent/");
        app::SetLogObserver([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        platform::SetMessageHook({});
        app::SetLogObserver({});
        app::ResetLog();
    }

    // Loads the MS and sensor sections of `text` with the given MsFw.
    platform::IniFile LoadMouse(const std::string& text, int msFw = 0x12) {
        app::gVar.opt.MsFw = msFw;
        platform::IniFile ini = platform::IniFile::Parse(text);
        config::LoadMouseSection(ini);
        return ini;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.second);
        return out;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& m : messages) n += m.second == text;
        return n;
    }

    std::vector<std::pair<std::string, std::string>> messages;  // caption, text
    std::vector<std::string> logLines;
};

// A minimal complete section for the current sensor 0x3360 (as the MS default is 0x3050, the
// MS section names the sensor).
inline std::string MsWithSensor(const std::string& msExtra, const std::string& sensorBody,
                                int code = 0x3360) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%x", code);
    return std::string("[MS]\nSensor=") + buf + "\n" + msExtra + "\n[SENSOR_1]\nSensor=" + buf + "\n" +
           sensorBody;
}

}  // namespace tarsel::test
