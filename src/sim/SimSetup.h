#pragma once
// Start-up choice of the HID backend: "--sim" or "--sim=DIR" selects the emulators (state in DIR, by
// default $XDG_STATE_HOME/tarsel/sim/), anything else real devices through hidraw.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/device/transport/Hotplug.h"
#include "sim/SimControl.h"
#include "sim/SimHub.h"
#include "sim/VeskEmulator.h"

namespace tarsel::sim {

// The folder of "--sim=DIR", the default folder for a bare "--sim", nullopt without the option.
std::optional<std::string> FindSimOption(const std::vector<std::string>& args);
// $XDG_STATE_HOME/tarsel/sim/ (default ~/.local/state/tarsel/sim/). The folder older versions used,
// <user data>/tarsel-sim/, is moved there the first time; where that fails it stays in use.
std::string DefaultSimDir();

// The emulated mouse for the configured product: VID, PID (0x1007 when none), MsFw and, when not all
// zero, the identity code PSD of gVar. The sensor code stays the emulator's default.
VeskSimConfig VeskSimConfigFromGlobals();
// A hub with the emulators the configuration calls for: the Vesk mouse when MsFw is set, the switch
// keyboard when KeySwVk is set, the Tolm keyboard when KbFw is 20 or the attached keyboard is a Tolm,
// the Pirn keyboard when the attached keyboard is one, the pad when PadFw is 40.
std::shared_ptr<SimHub> CreateSimHubFromGlobals(const std::string& dir);

struct TransportSetup {
    std::shared_ptr<SimHub> hub;                      // null on real devices
    std::unique_ptr<SimControlServer> control;        // sim only
    std::unique_ptr<device::HotplugMonitor> hotplug;  // may be null when udev is unavailable
};

// Installs the process transport (device::SetTransport) for the command line and returns what the
// front end keeps: with --sim the hub, its control channel and its plug/unplug monitor; otherwise the
// udev monitor. Call after the configuration is loaded.
TransportSetup SetUpTransport(const std::vector<std::string>& args);

}  // namespace tarsel::sim
