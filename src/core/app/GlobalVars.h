#pragma once
// Process-wide configuration record `gVar` and the current selections. `gVar` is cleared and
// filled once at start-up (before any worker thread exists) and read everywhere afterwards.
#include <string>

#include "core/app/OptConfig.h"
#include "core/config/KbPadConfig.h"
#include "core/config/KeyTables.h"
#include "core/config/MsConfig.h"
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
    std::string userDataFolder;  // lang.ini, keycfg.kyg, pro.dct, curid.dct, Mac/, BMac/, OrgMac/
    std::string skinFolder;      // pictures of the selected skin
    std::string desktopFolder;   // Log.txt
    std::string versionCaption;  // "tc_version Ver", empty without Ver
    std::string instanceName;    // single-instance lock name
};
extern AppPaths gPaths;

// Clears the whole record (start of configuration loading).
void ClearGlobalVars();

// Current selections: they live outside gVar and keep their values for the whole run.
extern int g_nCurMode;         // 1..3; anything else: not read yet
extern int g_nCurDpiLevel[3];  // per mode
extern int g_nCurLODLevel[3];  // per mode

}  // namespace tarsel::app
