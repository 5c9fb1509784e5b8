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

// Current selections: they live outside gVar and keep their values for the whole run. Each is read
// and written on several threads, so each is atomic on its own; no two of them are read as a pair that
// must match (a reader may see one new and another old value, which the next read of the device or the
// next behaviour report mends). Who writes and who reads:
//
// g_nCurMode: the mode the mouse is in, 1..3; anything else: not read yet.
//   written by the mouse driver's read (CDrvVesk::ReadDeviceState: the window's search thread, the
//           command's thread in tarselctl) and tarselctl mode;
//   read by   the window on the UI thread (SyncMode after an arrival).
// g_nCurDpiLevel[mode]: the DPI level (0-based) the mouse uses in each mode; negative: the sensor's
//   default level.
//   written by the driver's read (search thread), the window on the UI thread (behaviour reports,
//           reset to defaults);
//   read by   the apply worker's thread (the general-block encoders EncodeRateDpi, EncodeRateDpiType4),
//           the DPI page (UI thread), tarselctl read and demo.
// g_nCurLODLevel[mode]: the lift-off level (0-based) in each mode.
//   written by the driver's read (search thread), the window on the UI thread (start-up, behaviour
//           reports);
//   read by   the apply worker's thread (the lift-off block of VeskApply), the lift-off page (UI).
// g_nCurDebounce: the debounce time in ms, as read from the mouse or set on the settings page.
//   written by the driver's read (search thread), the model's defaults (CDevVesk::InitProfile and
//           DefaultSystem: UI thread, or the command's thread), the settings page (UI), tarselctl set;
//   read by   the apply worker's thread (VeskApply's SetDebounce), the settings page, tarselctl read.
extern std::atomic<int> g_nCurMode;
extern std::atomic<int> g_nCurDpiLevel[3];
extern std::atomic<int> g_nCurLODLevel[3];
extern std::atomic<int> g_nCurDebounce;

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
