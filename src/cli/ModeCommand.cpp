// tarselctl mode: switches the mouse's active mode and keeps it in the current profile; with
// --switch-keys, the key-switch keyboard's mode (its switch keys on or off).
#include <cstdio>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/Json.h"
#include "cli/MouseSession.h"
#include "core/config/GlobalVars.h"
#include "core/device/DevicePairs.h"
#include "core/device/KbMonitor.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"

namespace tarsel::cli {
namespace {

// The command's name, used for its entry and as the prefix of every usage and failure message.
constexpr const char* kName = "mode";

// "--switch-keys on|off": the key-switch keyboard's KeySwVk keys switch the mouse's key sets (on, as
// while the program runs) or are ordinary keys again (off, as after it ends).
int SwitchKeys(const CommonOptions& options, const std::string& value) {
    bool on = false;
    if (!ParseSwitch(value, on))
        return UsageError(kName, "--switch-keys takes on or off, not '" + value + "'");
    app::StartupResult startup;
    std::string error, where;
    // Start-up loading runs first, because MakeDevicePair on the next line reads the keyboard
    // settings from app::gVar.
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);
    device::DevicePair pair = device::MakeDevicePair(app::gVar, device::PairSlot::kSwitchKeyboard);
    if (!pair) return Fail(kName, "no key-switch keyboard is configured (KeySwVk with a Tolm or Pirn KbIC)");
    std::shared_ptr<sim::SimHub> hub;
    // The transport is installed only once a keyboard is configured, so a missing configuration
    // ends before any device is opened.
    if (!InstallTransport(options, hub, where, error)) return Fail(kName, error);
    pair.drv->Init(nullptr);
    // FindDev returns 1 only when the keyboard was found. Any other result removes the transport
    // and ends the command.
    if (pair.drv->FindDev() != 1) {
        device::SetTransport(nullptr);
        return Fail(kName, "the key-switch keyboard was not found (" + where + ")");
    }
    // The keyboard may refuse a change right after the previous one: once more after a pause.
    bool done = pair.dev->UpdateMatrix(on ? 1 : 0) != 0;
    if (!done) {
        platform::GetClock().SleepMs(device::kKbModeRetryMs);
        done = pair.dev->UpdateMatrix(on ? 1 : 0) != 0;
    }
    // The driver and model are released before the transport is removed, and the outcome is
    // reported only after both.
    pair = {};
    device::SetTransport(nullptr);
    if (!done) return Fail(kName, "the key-switch keyboard did not take the change (" + where + ")");
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("switchKeys", JsonValue::Bool(on));
        PrintJson(root);
    } else {
        std::printf("The key-switch keyboard's switch keys are %s (%s)\n", on ? "on" : "off", where.c_str());
    }
    return 0;
}

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    // --switch-keys is recognised only as the first argument and needs exactly one value after it,
    // e.g. "mode --switch-keys off".
    if (!args.empty() && args[0] == "--switch-keys") {
        if (args.size() != 2) return UsageError(kName, "--switch-keys takes on or off");
        return SwitchKeys(options, args[1]);
    }
    if (args.size() != 1)
        return UsageError(kName, args.empty() ? "which mode (1 to 3)?" : "one mode number only");
    long long n = 0;
    // ParseNumber also accepts 0x forms, so "0x2" selects mode 2. Anything outside 1 to 3 is a
    // usage error.
    if (!ParseNumber(args[0], n) || n < 1 || n > 3)
        return UsageError(kName, "the mode is 1, 2 or 3, not '" + args[0] + "'");
    MouseSession s;
    std::string error;
    if (!s.Open(options, error)) return Fail(kName, error);
    const config::SensorCfg* cfg = config::pSensorCfg.load();
    // Without a loaded sensor record, three modes are assumed. With nModes 2, "mode 3" fails here,
    // before the mouse is searched for.
    const int modes = cfg ? cfg->nModes : 3;
    if (n > modes) return Fail(kName, "the mouse has " + std::to_string(modes) + " mode(s)");
    if (!s.FindMouse(error)) return Fail(kName, error);
    // The user gives a 1-based number and the driver takes a 0-based one: "mode 2" sends 1, while
    // g_nCurMode keeps the 1-based 2.
    const int mode = static_cast<int>(n) - 1;
    app::Log("SwitchMode to %d", mode);
    if (!s.drv->SetMode(mode)) return Fail(kName, "the mouse did not take the mode");
    app::g_nCurMode = mode + 1;
    // Only a current profile records the mode. Without one the mouse still switches and nothing is
    // saved.
    if (profiles::ProfileRecord* cur = s.store->Current()) {
        cur->ms.currentMode = static_cast<uint32_t>(mode);
        s.store->SaveAll();
    }
    // The mode is read back from the mouse after the change and printed beside the requested one,
    // so any difference shows in the output.
    const int now = s.drv->GetMode();
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("mode", JsonValue::Int(n));
        root.Set("deviceMode", JsonValue::Int(now));
        PrintJson(root);
    } else {
        std::printf("Mode %lld active (the mouse reports %d)\n", n, now);
    }
    return 0;
}

}  // namespace

Command ModeCommand() {
    return {kName,
            "switch the mouse's active mode",
            "usage: tarselctl [--sim[=DIR]] mode N [--json]\n"
            "       tarselctl [--sim[=DIR]] mode --switch-keys on|off [--json]\n"
            "Makes mode N (1 to 3) active on the mouse and the current mode of the current profile.\n"
            "--switch-keys: the key-switch keyboard's switch keys (KeySwVk) switch the mouse's key sets\n"
            "(on, as while the window runs) or are ordinary keys again (off, as after it ends).\n",
            Run,
            "1 2 3",
            "--switch-keys=on|off"};
}

}  // namespace tarsel::cli
