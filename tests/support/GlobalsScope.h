#pragma once
// The process-wide configuration of a test: gVar, the folders, the current selections (mode, DPI and
// lift-off levels, debounce, sensor). A GlobalsScope saves them, starts the test from a cleared
// configuration and puts everything back when it ends, so no test hands its configuration to the
// next. Hold it as the first member of a fixture or rig (it is cleared before the rest is made and
// restored after the rest is gone), or as the first local of a test.
#include <array>
#include <atomic>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"

namespace tarsel::test {

class GlobalsScope {
  public:
    GlobalsScope()
        : m_vars(app::gVar),
          m_paths(app::gPaths),
          m_mode(app::g_nCurMode),
          m_debounce(app::g_nCurDebounce),
          m_sensor(config::g_nCurSensor),
          m_sensorCfg(config::pSensorCfg) {
        for (int m = 0; m < 3; ++m) {
            m_dpi[m] = app::g_nCurDpiLevel[m];
            m_lod[m] = app::g_nCurLODLevel[m];
        }
        app::ClearGlobalVars();
        app::g_nCurMode = 0;
        app::g_nCurDebounce = 0;
        for (int m = 0; m < 3; ++m) app::g_nCurDpiLevel[m] = app::g_nCurLODLevel[m] = 0;
        config::g_nCurSensor = 0;
        config::pSensorCfg = nullptr;
    }
    ~GlobalsScope() {
        app::gVar = m_vars;
        app::gPaths = m_paths;
        app::g_nCurMode = m_mode;
        app::g_nCurDebounce = m_debounce;
        for (int m = 0; m < 3; ++m) {
            app::g_nCurDpiLevel[m] = m_dpi[m];
            app::g_nCurLODLevel[m] = m_lod[m];
        }
        config::g_nCurSensor = m_sensor;
        config::pSensorCfg = m_sensorCfg;  // points into gVar.sensors, which stays where it is
    }
    GlobalsScope(const GlobalsScope&) = delete;
    GlobalsScope& operator=(const GlobalsScope&) = delete;

  private:
    app::GlobalVars m_vars;
    app::AppPaths m_paths;
    int m_mode, m_debounce;
    std::array<int, 3> m_dpi{}, m_lod{};
    int m_sensor;
    config::SensorCfg* m_sensorCfg;
};

}  // namespace tarsel::test
