#pragma once
// Process-wide configuration record `gVar` and the current selections. `gVar` is cleared and
// filled once at start-up (before any worker thread exists) and read everywhere afterwards.
#include "core/app/OptConfig.h"
#include "core/config/KbPadConfig.h"
#include "core/config/KeyTables.h"
#include "core/config/MsConfig.h"
#include "core/config/SensorTable.h"

namespace tarsel::app {

struct GlobalVars {
    OptConfig opt;                     // section OPT
    LangSkinLists lists;               // language and skin lists, lang.ini
    config::MsConfig ms;               // section MS
    config::SensorCfg sensors[10];     // SENSOR_1 ... SENSOR_10
    config::KbConfig kb;               // section KB
    config::PadConfig pad;             // section PAD
    config::KeyTables keys;            // default key tables
};

extern GlobalVars gVar;

// Clears the whole record (start of configuration loading).
void ClearGlobalVars();

// Current selections: they live outside gVar and keep their values for the whole run.
extern int g_nCurMode;          // 1..3; anything else: not read yet
extern int g_nCurDpiLevel[3];   // per mode
extern int g_nCurLODLevel[3];   // per mode

}  // namespace tarsel::app
