#include "sim/SimSetup.h"

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/transport/HidrawBackend.h"
#include "core/platform/Folders.h"
#include "core/platform/Log.h"
#include "sim/KbSwitchEmulator.h"

namespace tarsel::sim {

std::optional<std::string> FindSimOption(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--sim") return DefaultSimDir();
        if (a.rfind("--sim=", 0) == 0 && a.size() > 6) return platform::WithSlash(a.substr(6));
    }
    return std::nullopt;
}

std::string DefaultSimDir() { return platform::UserDataBase(std::nullopt) + "tarsel-sim/"; }

VeskSimConfig VeskSimConfigFromGlobals() {
    VeskSimConfig c;
    const auto& ms = app::gVar.ms;
    c.vid = static_cast<uint16_t>(ms.VID);
    c.pid = static_cast<uint16_t>(ms.PID ? ms.PID : 0x1007);
    c.msFw = app::gVar.opt.MsFw;
    // The emulated mouse carries the configured sensor, so the product's own search accepts it.
    if (int type = config::SensorTypeOf(ms.Sensor)) c.sensorCode = static_cast<uint8_t>(type);
    if (ms.PSD[0] || ms.PSD[1] || ms.PSD[2] || ms.PSD[3])
        for (int i = 0; i < 4; ++i) c.psd[i] = ms.PSD[i];
    return c;
}

std::shared_ptr<SimHub> CreateSimHubFromGlobals(const std::string& dir) {
    auto hub = std::make_shared<SimHub>(dir);
    if (app::gVar.opt.MsFw != 0) hub->AddDevice(std::make_unique<VeskEmulator>(VeskSimConfigFromGlobals()));
    if (app::gVar.ms.KeySwVk[0] != 0) hub->AddDevice(std::make_unique<KbSwitchEmulator>());
    return hub;
}

TransportSetup SetUpTransport(const std::vector<std::string>& args) {
    TransportSetup s;
    if (auto dir = FindSimOption(args)) {
        platform::CreateFolder(*dir);
        s.hub = CreateSimHubFromGlobals(*dir);
        device::SetTransport(std::make_unique<device::BackendTransport>(std::make_unique<SimBackend>(s.hub)));
        s.hotplug = s.hub->CreateHotplugMonitor();
        s.control = std::make_unique<SimControlServer>(s.hub);
        std::string err;
        if (!s.control->Start(&err)) app::Log("sim: control channel off: %s", err.c_str());
        return s;
    }
    device::SetTransport(
        std::make_unique<device::BackendTransport>(std::make_unique<device::HidrawBackend>()));
    s.hotplug = device::CreateUdevHotplugMonitor();
    return s;
}

}  // namespace tarsel::sim
