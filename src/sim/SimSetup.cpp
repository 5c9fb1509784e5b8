/*
 * Picks the HID backend at start-up and builds the emulated bus from the loaded configuration.
 * FindSimOption decides between the two paths, and DefaultSimDir supplies the folder for a bare
 * "--sim". CreateSimHubFromGlobals reads gVar to choose which emulators to add. SetUpTransport
 * installs the process-wide transport and hands back what the front end must keep alive. On the
 * sim path the same hub is shared by the backend, the hotplug monitor and the control server.
 */
#include "sim/SimSetup.h"

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/transport/HidrawBackend.h"
#include "core/platform/Folders.h"
#include "core/platform/Log.h"
#include "sim/KbSwitchEmulator.h"
#include "sim/PadEmulator.h"
#include "sim/PirnEmulator.h"
#include "sim/TolmEmulator.h"

namespace tarsel::sim {

std::optional<std::string> FindSimOption(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // The first argument that matches wins, so a bare "--sim" that comes before a "--sim=DIR"
        // overrides it.
        if (a == "--sim") return DefaultSimDir();
        // This is a prefix test. The size check skips an empty "--sim=", and scanning then goes on
        // to later arguments.
        if (a.rfind("--sim=", 0) == 0 && a.size() > 6) return platform::WithSlash(a.substr(6));
    }
    return std::nullopt;
}

std::string DefaultSimDir() {
    // Older versions kept the emulators in the data folder; their state is moved here once.
    const std::string dir = platform::StateFolder() + "sim/";
    const std::string old = platform::UserDataBase(std::nullopt) + "tarsel-sim/";
    // The move is tried only when the new folder does not exist yet, so existing state there is
    // never overwritten.
    if (platform::DirectoryExists(old) && !platform::DirectoryExists(dir)) {
        std::string why;
        if (!platform::MoveOnce(old, dir, &why)) {
            app::Log("Emulator state not moved: %s", why.c_str());
            // If the move fails, the old folder is returned instead.
            return old;  // still used where it is, so that nothing is lost
        }
    }
    return dir;
}

VeskSimConfig VeskSimConfigFromGlobals() {
    VeskSimConfig c;
    const auto& ms = app::gVar.ms;
    c.vid = static_cast<uint16_t>(ms.VID);
    // A configured PID of zero is replaced by this value.
    c.pid = static_cast<uint16_t>(ms.PID ? ms.PID : 0x1007);
    c.msFw = app::gVar.opt.MsFw;
    // The emulated mouse carries the configured sensor, so the product's own search accepts it.
    if (int type = config::SensorTypeOf(ms.Sensor)) c.sensorCode = static_cast<uint8_t>(type);
    // All four identity bytes are copied only when at least one is nonzero; otherwise the
    // emulator's default stays.
    if (ms.PSD[0] || ms.PSD[1] || ms.PSD[2] || ms.PSD[3])
        for (int i = 0; i < 4; ++i) c.psd[i] = ms.PSD[i];
    return c;
}

std::shared_ptr<SimHub> CreateSimHubFromGlobals(const std::string& dir) {
    auto hub = std::make_shared<SimHub>(dir);
    if (app::gVar.opt.MsFw != 0) hub->AddDevice(std::make_unique<VeskEmulator>(VeskSimConfigFromGlobals()));
    if (app::gVar.ms.KeySwVk[0] != 0) hub->AddDevice(std::make_unique<KbSwitchEmulator>());
    const auto& kb = app::gVar.kb;
    // "attached" means the switch emulator was added above. It then also gates which keyboard
    // emulator is added beside it.
    const bool attached = app::gVar.ms.KeySwVk[0] != 0;
    if (app::gVar.opt.KbFw == 20 || (attached && app::gVar.ms.KbIC == config::kKbIcTolm))
        hub->AddDevice(std::make_unique<TolmEmulator>(
            TolmSimConfig{static_cast<uint16_t>(kb.VID), static_cast<uint16_t>(kb.PID)}));
    if (attached && app::gVar.ms.KbIC == config::kKbIcPirn)
        hub->AddDevice(
            std::make_unique<PirnEmulator>(static_cast<uint16_t>(kb.VID), static_cast<uint16_t>(kb.PID)));
    if (app::gVar.opt.PadFw == 40) {
        PadSimConfig pad{static_cast<uint16_t>(app::gVar.pad.VID), static_cast<uint16_t>(app::gVar.pad.PID)};
        // The emulated pad carries the configured identity code, so the product's own check accepts it.
        if (app::gVar.pad.PSD[0] && app::gVar.pad.PSD[1]) pad.psd = {app::gVar.pad.PSD[0], app::gVar.pad.PSD[1]};
        hub->AddDevice(std::make_unique<PadEmulator>(pad));
    }
    return hub;
}

TransportSetup SetUpTransport(const std::vector<std::string>& args) {
    TransportSetup s;
    if (auto dir = FindSimOption(args)) {
        // The folder is created before the hub, which writes its state files there.
        platform::CreateFolderChain(*dir);
        s.hub = CreateSimHubFromGlobals(*dir);
        device::SetTransport(std::make_unique<device::BackendTransport>(std::make_unique<SimBackend>(s.hub)));
        s.hotplug = s.hub->CreateHotplugMonitor();
        s.control = std::make_unique<SimControlServer>(s.hub);
        std::string err;
        // A control server that fails to start is only logged, and the emulated transport still
        // runs.
        if (!s.control->Start(&err)) app::Log("sim: control channel off: %s", err.c_str());
        return s;
    }
    // Without the option, hub and control stay null and only the udev monitor is returned.
    device::SetTransport(
        std::make_unique<device::BackendTransport>(std::make_unique<device::HidrawBackend>()));
    s.hotplug = device::CreateUdevHotplugMonitor();
    return s;
}

}  // namespace tarsel::sim
