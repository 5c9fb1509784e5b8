// tarselctl demo: loads the program folder as start-up does and prints a one-line summary; with
// --sim it then shows the mouse at work on the emulator: found, its state read, the current profile
// applied, and what the mouse holds afterwards.
#include <cstdio>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/MouseSession.h"
#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/VeskApply.h"
#include "core/device/vesk/VeskProtocol.h"
#include "core/platform/Texts.h"
#include "sim/VeskEmulator.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "demo";

// Separates values with spaces, unlike the comma Join in ConfigReport.cpp: {400, 800} gives "400
// 800".
std::string Join(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

// The enabled DPI levels a general block holds, as DPI values of the sensor (codes when unknown).
std::string DpiText(const uint8_t* general, bool type4, int sensor) {
    // steps may be null; the loop below checks it before every use.
    const config::BuiltinSensor* steps = config::FindSensorSteps(sensor);
    std::string s;
    for (const auto& c : device::VeskDpiCodesFromGeneral(general, type4)) {
        if (!c.enabled) continue;
        int dpi = 0;
        // For each enabled code, scans the sensor's step table for a matching hwCode, and the last
        // match wins. If there is no table or no match, the code is printed as "code N". When no
        // code is enabled, the result is "none".
        for (int i = 0; steps && i < steps->nSteps; ++i)
            if (steps->hwCode[i] == c.x) dpi = steps->nDpi[i];
        s += (s.empty() ? "" : " ") + (dpi ? std::to_string(dpi) : "code " + std::to_string(c.x));
    }
    return s.empty() ? "none" : s;
}

// Indexed by the report-rate code 1 to 4. Any other code, including 0, prints "?".
const char* kRates[] = {"?", "125", "250", "500", "1000"};

// The emulated mouse at work; prints a few lines and returns the exit status.
int MouseDemo(const CommonOptions& options, const app::StartupResult& startup, JsonValue* json) {
    // The steps run in order: set up, find the mouse, read its state, get the profile, apply it,
    // then inspect the emulator. Each failure returns through Fail with the reason.
    MouseSession s;
    std::string error;
    if (!s.Init(options, startup, error)) return Fail(kName, error);
    if (!s.FindMouse(error)) return Fail(kName, error);
    const device::VeskDeviceState& st = s.drv->DeviceState();
    const auto& ms = app::gVar.ms;
    char id[16];
    // Four bytes printed as two hex digits each, with three spaces between them, take 11
    // characters plus the terminator, which fits in id[16].
    std::snprintf(id, sizeof id, "%02x %02x %02x %02x", st.identity[0], st.identity[1], st.identity[2],
                  st.identity[3]);
    std::string levels;
    // Lists only the modes whose general block was read, with 1-based mode numbers and 1-based DPI
    // levels.
    for (int m = 0; m < 3; ++m)
        if (st.generalRead[m])
            levels += (levels.empty() ? "" : ", ") + std::string("mode ") + std::to_string(m + 1) +
                      " at DPI level " + std::to_string(app::g_nCurDpiLevel[m] + 1);
    profiles::ProfileRecord* record = s.Profile("", error);
    if (!record) return Fail(kName, error);
    std::vector<int> progress;
    // A result of 0 means the apply failed. progress collects the values reported during the
    // apply.
    const int result = s.ApplyProfile(*record, device::kVeskApplyAll, false, &progress);
    if (!result) return Fail(kName, "the emulated mouse did not take the profile");
    // currentMode is 0-based. The 1-based number is both printed and passed to the emulator's
    // General and RateCode.
    const int mode = static_cast<int>(record->ms.currentMode) + 1;
    const bool type4 = s.drv->Variant().IsType4();
    std::string holds;
    int rate = 0;
    // Reads back what the emulator now holds rather than what was sent, so the output shows the
    // device side.
    s.hub->WithDevice("vesk", [&](sim::SimDevice* d) {
        auto* mouse = static_cast<sim::VeskEmulator*>(d);
        holds = DpiText(mouse->General(mode), type4, st.sensorId);
        rate = mouse->RateCode(mode);
        return 0;
    });
    const std::string rateText = rate >= 1 && rate <= 4 ? kRates[rate] : "?";
    // In JSON mode the results go into the caller's object under "mouse" and nothing is printed;
    // Run prints the whole object afterwards.
    if (json) {
        JsonValue& dev = json->Set("mouse", JsonValue::Object());
        dev.Set("transport", JsonValue::Str(s.where));
        dev.Set("identity", JsonValue::Str(id));
        dev.Set("mode", JsonValue::Int(st.mode));
        dev.Set("sensor", JsonValue::Int(st.sensorId));
        dev.Set("profile", JsonValue::Str(record->Name()));
        dev.Set("progress", JsonValue::Ints(progress));
        dev.Set("dpi", JsonValue::Str(holds));
        dev.Set("reportRate", JsonValue::Str(rateText));
        return 0;
    }
    // VID and PID are masked to 16 bits so that %04x prints exactly four digits.
    std::printf("Mouse found (%s): VID_%04x&PID_%04x, identity %s, sensor 0x%04x\n", s.where.c_str(),
                ms.VID & 0xFFFF, ms.PID & 0xFFFF, id, st.sensorId);
    std::printf("State read: mode %d active, %s\n", st.mode, levels.c_str());
    std::printf("Applied profile \"%s\": progress %s\n", record->Name().c_str(), Join(progress).c_str());
    std::printf("The mouse now holds mode %d: DPI %s, %s reports/s\n", mode, holds.c_str(), rateText.c_str());
    return 0;
}

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    // The command takes no positional arguments; the first one found is reported.
    if (!args.empty()) return UsageError(kName, "unknown argument '" + args.front() + "'");
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);

    const app::OptConfig& o = app::gVar.opt;
    std::string families;
    // Names each family whose firmware setting is non-zero: MsFw=2 and PadFw=1 give "mouse
    // (MsFw=2), pad (PadFw=1)".
    if (o.MsFw) families += "mouse (MsFw=" + std::to_string(o.MsFw) + ")";
    if (o.KbFw)
        families +=
            std::string(families.empty() ? "" : ", ") + "keyboard (KbFw=" + std::to_string(o.KbFw) + ")";
    if (o.PadFw)
        families += std::string(families.empty() ? "" : ", ") + "pad (PadFw=" + std::to_string(o.PadFw) + ")";
    if (families.empty()) families = "no device family";
    const size_t keyCount = app::TextKeys().size();
    const size_t messages = RaisedMessages().size();

    // The JSON output is the full config report plus a "summary" object. The mouse demo runs only
    // with --sim and a mouse family, and if it fails, Run returns before anything is printed.
    if (options.json) {
        const ReportContext ctx{startup, RaisedMessages()};
        JsonValue root = BuildConfigReport(ctx).Json();
        JsonValue& summary = root.Set("summary", JsonValue::Object());
        summary.Set("title", JsonValue::Str(startup.title));
        summary.Set("families", JsonValue::Str(families));
        summary.Set("textsFound", JsonValue::Int(startup.textsFound));
        summary.Set("messages", JsonValue::Int(static_cast<int64_t>(messages)));
        if (options.sim && o.MsFw) {
            const int rc = MouseDemo(options, startup, &root);
            if (rc != 0) return rc;
        }
        PrintJson(root);
    } else {
        std::printf("Tarsel demo: \"%s\", %s, %d of %zu texts, %zu message(s), user data %s%s\n",
                    startup.title.c_str(), families.c_str(), startup.textsFound, keyCount, messages,
                    startup.userDataFolder.c_str(), options.sim ? ", emulated devices" : "");
        // Writes the summary line out before the mouse demo starts producing output.
        std::fflush(stdout);
        if (options.sim && o.MsFw) return MouseDemo(options, startup, nullptr);
    }
    return 0;
}

}  // namespace

// The fields are the command name, a one-line description, the usage text and the handler.
Command DemoCommand() {
    return {kName, "summary of the product; with --sim the emulated mouse found, read and applied",
            "usage: tarselctl demo [--program-dir DIR] [--data-dir DIR] [--json] [--sim[=DIR]]\n"
            "Runs the start-up loading and prints a one-line summary of the product. With --sim it then\n"
            "finds the emulated mouse, reads its state, applies the current profile to it (saving the\n"
            "store as the program does) and shows what the mouse holds afterwards.\n",
            Run};
}

}  // namespace tarsel::cli
