/*
 * Defines the process-wide configuration record, the folder paths and the atomic current
 * selections. It also points the current-sensor pointer at the record in gVar.sensors whose code
 * matches.
 */
#include "core/config/GlobalVars.h"

#include <cstdio>

#include "core/platform/Hooks.h"

namespace tarsel::app {

GlobalVars gVar;
AppPaths gPaths;
std::atomic<int> g_nCurMode{0};
std::atomic<int> g_nCurDpiLevel[3] = {0, 0, 0};
std::atomic<int> g_nCurLODLevel[3] = {0, 0, 0};
std::atomic<int> g_nCurDebounce{0};

// Assigns a freshly constructed record.
void ClearGlobalVars() { gVar = GlobalVars{}; }

}  // namespace tarsel::app

namespace tarsel::config {

std::atomic<int> g_nCurSensor{0};
std::atomic<SensorCfg*> pSensorCfg{nullptr};

SensorCfg* FindSensorCfg(int sensorCode) {
    for (SensorCfg& s : app::gVar.sensors)
        if (s.Sensor == sensorCode) return &s;
    return nullptr;
}

void set_cur_sensor(int sensorCode) {
    g_nCurSensor = sensorCode;
    // Code 0 never searches and always leaves pSensorCfg null, which is reported. The code itself
    // is stored even when no record matches.
    SensorCfg* p = sensorCode != 0 ? FindSensorCfg(sensorCode) : nullptr;
    pSensorCfg = p;
    if (!p) {
        char text[96];
        std::snprintf(text, sizeof text, "set_cur_sensor:  pSensorCfg=null for 0x%04x", sensorCode);
        platform::ShowMessage(text, "Error");
    }
}

}  // namespace tarsel::config
