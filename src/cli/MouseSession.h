#pragma once
// What the mouse commands of tarselctl share: the start-up loading, the profile store and macro
// libraries, the transport (hidraw, or the emulators with --sim), the Vesk driver/model pair (made by
// the pair factory the window uses), and helpers to pick a profile and run an apply with a progress
// line.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/app/Startup.h"
#include "core/device/DevicePairs.h"
#include "core/device/MessageTarget.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/profiles/ProfileStore.h"
#include "sim/SimHub.h"

namespace tarsel::cli {

// The backend of the devices: the emulators with --sim (their folder is created), else hidraw.
// `where` receives "emulated, DIR" or "hidraw", `hub` the emulators. Null with the reason in `error`.
std::unique_ptr<device::HidBackend> MakeBackend(const CommonOptions& options,
                                                std::shared_ptr<sim::SimHub>& hub, std::string& where,
                                                std::string& error);
// Installs the process transport over MakeBackend's backend: the emulators with --sim (their folder is
// created), else hidraw. `where` receives "emulated, DIR" or "hidraw", `hub` the emulators. False with the
// reason in `error`. The caller removes the transport (device::SetTransport(nullptr)) when done.
bool InstallTransport(const CommonOptions& options, std::shared_ptr<sim::SimHub>& hub, std::string& where,
                      std::string& error);

class MouseSession {
  public:
    MouseSession() = default;
    ~MouseSession();
    MouseSession(const MouseSession&) = delete;
    MouseSession& operator=(const MouseSession&) = delete;

    // Start-up loading, the model, the store (with the default profiles start-up makes) and the
    // macro libraries. Needs a configured Vesk mouse. False with the reason in `error`.
    // With `needMouse` false a product without a mouse opens too (store and libraries only), for the
    // keyboard and pad commands.
    bool Open(const CommonOptions& options, std::string& error, bool needMouse = true);
    // The same after the start-up loading already ran.
    bool Init(const CommonOptions& options, const app::StartupResult& loaded, std::string& error,
              bool needMouse = true);
    // The transport alone (for the keyboard and pad commands); false with the reason.
    bool InstallTransportOnly(std::string& error);
    // The transport and FindDev; false (with the reason, and the device's messages as its cause)
    // unless the mouse was found and read.
    bool FindMouse(std::string& error);

    // The profile named `name` (case-insensitive), or the current one for an empty name.
    profiles::ProfileRecord* Profile(const std::string& name, std::string& error);
    // Runs Apply on `record` with a progress line (stderr, a terminal only), then, as the window
    // does after a full apply, follows the device's mode when SyncModeAfterApply is set and saves
    // the store. `progress` receives the percentages. Returns Apply's result. With `cause`, a failed
    // apply's messages go there (for the command's one failure line) instead of to stderr.
    int ApplyProfile(profiles::ProfileRecord& record, uint32_t flags, bool allModes,
                     std::vector<int>* progress, std::string* cause = nullptr);

    app::StartupResult startup;
    std::string where;  // "hidraw" or "emulated, DIR"
    std::shared_ptr<sim::SimHub> hub;
    device::DevicePair mouse;         // made by the pair factory
    device::CDrvVesk* drv = nullptr;  // mouse.drv and mouse.dev as the Vesk types
    device::CDevVesk* dev = nullptr;
    std::unique_ptr<profiles::CProfileStore> store;
    int findResult = 0;

  private:
    CommonOptions m_options;
    bool m_transport = false;
};

// Parses a number: decimal, or hexadecimal with 0x. False for anything else.
bool ParseNumber(const std::string& text, long long& out);
bool ParseHex(const std::string& text, uint32_t& out);
// "RRGGBB" (optional '#') -> 0x00BBGGRR.
bool ParseColour(const std::string& text, uint32_t& out);
// "on"/"off", "1"/"0".
bool ParseSwitch(const std::string& text, bool& out);

}  // namespace tarsel::cli
