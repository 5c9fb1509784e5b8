// "tarselctl sim uhid": the emulated devices as kernel HID devices, so that the program (without
// --sim) finds them through hidraw, sysfs and udev as it finds the hardware.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/DeviceNames.h"
#include "cli/SimCommand.h"
#include "cli/StopSignals.h"
#include "core/platform/Folders.h"
#include "sim/SimControl.h"
#include "sim/SimSetup.h"
#include "sim/UhidBridge.h"

namespace tarsel::cli {

namespace {

int Error(const std::string& text, int status = 1) {
    std::fprintf(stderr, "tarselctl sim uhid: %s\n", text.c_str());
    return status;
}
}  // namespace

int RunSimUhid(const std::vector<std::string>& args, const std::string& dirIn) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string id = args[i];
        if (id == "--device") {
            if (i + 1 >= args.size())
                return Error("--device needs a device (" + DeviceChoices(false) + ")", 2);
            id = args[++i];
        }
        const DeviceName* d = FindDevice(id);
        if (!d) return Error("unknown device \"" + id + "\" (" + DeviceChoices(false) + ")", 2);
        ids.push_back(d->emulator);
    }
    const std::string dir = platform::WithSlash(dirIn);
    if (!platform::CreateFolderChain(dir)) return Error("cannot create the emulator folder '" + dir + "'");

    // Two programs serving one folder would each keep their own copy of the emulators' memory.
    std::string reply;
    bool connected = false;
    sim::SendSimControl(dir, {"status"}, &reply, &connected);
    if (connected) return Error("a program already serves the emulators of " + dir);

    std::shared_ptr<sim::SimHub> hub = sim::CreateSimHubFromGlobals(dir);
    if (ids.empty()) {
        for (const DeviceName& d : DeviceNames())
            if (hub->WithDevice(d.emulator, [](sim::SimDevice* dev) { return dev != nullptr; }))
                ids.push_back(d.emulator);
        if (ids.empty()) return Error("the product configures no device to emulate");
    }
    // Ctrl-C or a kill ends the bridge, and its kernel devices go with it. The signals are blocked
    // before the control thread starts.
    StopSignals stop;
    if (stop.Fd() < 0) return Error("cannot wait for signals");

    sim::UhidBridge bridge(hub, ids);
    std::string err;
    sim::SimControlServer control(hub);
    if (!bridge.Start(&err) || !control.Start(&err)) return Error(err);

    for (const std::string& line : bridge.Describe()) std::printf("%s: kernel HID device\n", line.c_str());
    std::printf(
        "emulator folder %s (state, wire.log); drive it with tarselctl sim press|unplug|plug|fault "
        "--sim=%s\nready; Ctrl-C ends it\n",
        dir.c_str(), dir.c_str());
    std::fflush(stdout);
    if (!bridge.Run(stop.Fd(), &err)) return Error(err);
    std::printf("stopped\n");
    return 0;
}

}  // namespace tarsel::cli
