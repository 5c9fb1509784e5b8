// tarselctl mode: switches the mouse's active mode and keeps it in the current profile.
#include <cstdio>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/MouseSession.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "mode";

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(kName, args.empty() ? "which mode (1 to 3)?" : "one mode number only");
    long long n = 0;
    if (!ParseNumber(args[0], n) || n < 1 || n > 3)
        return UsageError(kName, "the mode is 1, 2 or 3, not '" + args[0] + "'");
    MouseSession s;
    std::string error;
    if (!s.Open(options, error)) return Fail(kName, error);
    const config::SensorCfg* cfg = config::pSensorCfg.load();
    const int modes = cfg ? cfg->nModes : 3;
    if (n > modes) return Fail(kName, "the mouse has " + std::to_string(modes) + " mode(s)");
    if (!s.FindMouse(error)) return Fail(kName, error);
    const int mode = static_cast<int>(n) - 1;
    app::Log("SwitchMode to %d", mode);
    if (!s.drv->SetMode(mode)) return Fail(kName, "the mouse did not take the mode");
    app::g_nCurMode = mode + 1;
    if (profiles::ProfileRecord* cur = s.store->Current()) {
        cur->ms.currentMode = static_cast<uint32_t>(mode);
        s.store->SaveAll();
    }
    const int now = s.drv->GetMode();
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("mode", JsonValue::Int(n));
        root.Set("deviceMode", JsonValue::Int(now));
        std::fputs(root.Dump().c_str(), stdout);
    } else {
        std::printf("Mode %lld active (the mouse reports %d)\n", n, now);
    }
    return 0;
}

}  // namespace

Command ModeCommand() {
    return {kName, "switch the mouse's active mode",
            "usage: tarselctl [--sim[=DIR]] mode N [--json]\n"
            "Makes mode N (1 to 3) active on the mouse and the current mode of the current profile.\n",
            Run};
}

}  // namespace tarsel::cli
