#pragma once
// The program's start-up and shut-down: options, the core start-up steps, the single instance,
// the font, the transport (hidraw or emulated devices) and the main window.
#include <optional>
#include <string>
#include <vector>

namespace tarsel::gui {

struct AppOptions {
    std::optional<std::string> programDir;   // --program-dir DIR
    std::optional<std::string> dataDir;      // --data-dir DIR
    std::optional<std::string> screenshot;   // --screenshot FILE: save the window once shown, then end
    std::vector<std::string> transportArgs;  // --sim / --sim=DIR, handed to the transport set-up
    bool firstFrame = false;                 // --first-frame: report the start-up time, then end
    bool help = false;
    bool version = false;
    std::string error;  // set for an unknown option or a missing value
};

AppOptions ParseAppOptions(const std::vector<std::string>& args);
// The application's name, version and desktop entry (platform::kAppId), so that docks group the
// window under its entry and show its icon. Called once the application object exists.
void SetApplicationIdentity();
std::string AppUsage();

// Runs the program; returns the process exit code.
int RunTarsel(int argc, char** argv);

}  // namespace tarsel::gui
