#pragma once
// core/config (above platform): the configuration record gVar and its cfg.ini section loaders, the
// current selections (mode, DPI and lift-off levels, sensor, debounce), the sensor and key tables,
// the key assignment record KeyInfo and the one decoder of the mouse type word (VeskVariant).
//
// Process-wide configuration record `gVar` and the current selections. `gVar` is cleared and
// filled once at start-up (before any worker thread exists) and read everywhere afterwards.
#include <atomic>
#include <string>

#include "core/config/KbPadConfig.h"
#include "core/config/KeyTables.h"
#include "core/config/MsConfig.h"
#include "core/config/OptConfig.h"
#include "core/config/SensorTable.h"

namespace tarsel::app {

struct GlobalVars {
    OptConfig opt;                  // section OPT
    LangSkinLists lists;            // language and skin lists, lang.ini
    config::MsConfig ms;            // section MS
    config::SensorCfg sensors[10];  // SENSOR_1 ... SENSOR_10
    config::KbConfig kb;            // section KB
    config::PadConfig pad;          // section PAD
    config::KeyTables keys;         // default key tables
    std::string pszTitle;           // window title chosen at start-up: Title, else the text tc_title
};

extern GlobalVars gVar;

// Folders and names computed once at start-up and never changed afterwards. Every folder ends
// with '/'; file names are formed as folder + name.
struct AppPaths {
    std::string programFolder;   // cfg.ini, text.xml, Text/, skins, appfont.ttf, ...
    std::string userDataFolder;  // keycfg.kyg, pro.dct, curid.dct, Mac/, BMac/, OrgMac/
    std::string skinFolder;      // pictures of the selected skin
    std::string logFolder;       // Log.txt (the state folder)
    std::string configFolder;    // lang.ini, app-links.conf: the product's settings folder
    std::string versionCaption;  // "tc_version VERSION" with the program's version
    std::string instanceName;    // single-instance lock name
};
extern AppPaths gPaths;

// Clears the whole record (start of configuration loading).
void ClearGlobalVars();

// Current selections: they live outside gVar and keep their values for the whole run.
extern int g_nCurMode;         // 1..3; anything else: not read yet
extern int g_nCurDpiLevel[3];  // per mode
extern int g_nCurLODLevel[3];  // per mode
extern int g_nCurDebounce;     // debounce time in ms: as read from the mouse or set on the settings page

}  // namespace tarsel::app

namespace tarsel::config {

// Current sensor code and its record (also current selections). Readers on other threads see the
// old or the new record; both stay valid for the life of the process.
extern std::atomic<int> g_nCurSensor;
extern std::atomic<SensorCfg*> pSensorCfg;

// Record of gVar.sensors whose code is `sensorCode`, or null (no message).
SensorCfg* FindSensorCfg(int sensorCode);
// Makes `sensorCode` current and points pSensorCfg at its record; when none has the code
// pSensorCfg becomes null and "set_cur_sensor:  pSensorCfg=null for 0x%04x" is shown.
void set_cur_sensor(int sensorCode);

}  // namespace tarsel::config
