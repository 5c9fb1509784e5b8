#pragma once
// core/app (top of the core): start-up and the apply worker, which tie the folders below together.
//
// The start-up steps that need no window: folders, configuration, key tables, macro limits,
// language and skin lists, texts, title, launch log lines, version caption and the instance name.
// The window and tarselctl both run it; the window then takes the instance, makes the font and
// opens the main window.
#include <optional>
#include <string>
#include <vector>

#include "core/keys/MacroLimits.h"

namespace tarsel::app {

struct StartupOptions {
    std::optional<std::string> programDir;  // --program-dir: overrides the executable's folder
    std::optional<std::string> dataDir;     // --data-dir: overrides the XDG data folder
    std::optional<std::string> logDir;      // folder of Log.txt; default: the state folder
};

struct StartupResult {
    bool ok = false;            // false: no program folder could be resolved (silent exit)
    std::string programFolder;  // ends with '/'
    std::string cfgPath;        // cfg.ini as found (it may not exist)
    bool cfgFound = false;
    std::string userDataBase;          // XDG data folder or --data-dir, ends with '/'
    std::string userDataFolder;        // userDataBase + appdir + '/'
    bool userDataFolderReady = false;  // exists after start-up
    std::string logFolder;             // Log.txt (Debug 2): the state folder, or StartupOptions::logDir
    std::string configFolder;          // lang.ini, app-links.conf: $XDG_CONFIG_HOME/tarsel/<appdir>/,
                                       // or the user data folder when --data-dir names it
    std::vector<std::string> moved;    // files of older versions moved to the folders above, as
                                       // "OLD -> NEW" (or "OLD not moved: why")
    std::string textPath;              // the language file used
    int textsFound = 0;                // keys found in it
    std::string skinFolder;
    std::string title;           // Title, or the text tc_title
    std::string versionCaption;  // "tc_version VERSION" with the program's version (at most 49 characters)
    std::string instanceName;    // name of the single-instance lock
    std::string fontFile;        // appfont.ttf when FontName is set and the file exists, else empty
    MacroLimits macroLimits;
};

// Runs every non-window start-up step in order. Messages go through the message hook.
StartupResult RunStartup(const StartupOptions& options);

// "MUTEX_QZ_MS_%04X" (mouse only, mouse PID), "MUTEX_QZ_KB_%04X" (keyboard only, keyboard PID),
// else "MUTEX_QZ_COMBOVESK".
std::string InstanceName(int msFw, int kbFw, int msPid, int kbPid);

// The last log line of a run.
void LogDriverExit();

}  // namespace tarsel::app
