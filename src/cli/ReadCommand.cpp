// tarselctl read: FindDev on the configured Vesk mouse and a report of the state it read.
#include "cli/ReadCommand.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/ConfigReport.h"
#include "cli/Json.h"
#include "cli/KbPadDevices.h"
#include "cli/MouseSession.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/transport/HidrawBackend.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Folders.h"
#include "sim/SimSetup.h"

namespace tarsel::cli {
namespace {

// The command's name, used in usage and failure messages and as the name of the Command that
// ReadCommand returns.
constexpr const char* kName = "read";

// Writes `n` bytes as two-digit lower-case hex, one space between bytes. When `perLine` is not 0,
// every byte at a multiple of `perLine` starts a new line indented four spaces instead: bytes 01
// 02 03 with perLine 2 give "01 02\n    03". The 4-byte buffer holds two digits and the
// terminator.
std::string Hex(const uint8_t* data, size_t n, size_t perLine = 0) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", data[i]);
        // The separator goes before each byte except the first, so the text has no leading or
        // trailing space.
        if (i) s += (perLine && i % perLine == 0) ? "\n    " : " ";
        s += b;
    }
    return s;
}

// DPI of a hardware code for the sensor, 0 when the code is none of its steps.
int DpiOfCode(int sensorId, int code) {
    // A sensor without a step table gives 0. Otherwise the first step whose hardware code matches
    // wins.
    const config::BuiltinSensor* s = config::FindSensorSteps(sensorId);
    if (!s) return 0;
    for (int i = 0; i < s->nSteps; ++i)
        if (s->hwCode[i] == code) return s->nDpi[i];
    return 0;
}

// FindDev's result in words: 1 accepted, -1 rejected, and anything else (0 included) not found or
// failed.
const char* ResultText(int result) {
    switch (result) {
        case 1:
            return "found and read";
        case -1:
            return "found but rejected";
        default:
            return "not found, or a read failed";
    }
}

struct ModeView {
    int mode = 0;  // 1..3
    bool read = false;
};

// Prints the mouse report as text. The device line and the result line are always printed; the
// rest only once the device was opened. VID and PID are masked to 16 bits to fit the four hex
// digits.
void PrintText(const device::CDrvVesk& drv, int result, const std::string& where) {
    const device::VeskDeviceState& st = drv.DeviceState();
    const device::VeskVariant& v = drv.Variant();
    const auto& ms = app::gVar.ms;
    std::printf("device: Vesk mouse VID_%04x&PID_%04x, MsFw=0x%x (%s)\n", ms.VID & 0xFFFF, ms.PID & 0xFFFF,
                v.msFw, where.c_str());
    std::printf("result: %d (%s)\n", result, ResultText(result));
    if (!st.opened) return;  // nothing was read
    // The identity bytes are printed even when their read failed, marked as such.
    std::printf("identity: %s%s\n", Hex(st.identity.data(), 4).c_str(),
                st.identityRead ? "" : " (read failed)");
    // The no-mode value is printed in hex, so it is not taken for a mode number.
    if (st.mode == device::kVeskNoMode)
        std::printf("mode: none (0x%x)\n", st.mode);
    else
        std::printf("mode: %d\n", st.mode);
    // Shows both the debounce the device reported and the program's current debounce.
    if (st.debounceRead) std::printf("debounce: %d (current %d)\n", st.debounce, app::g_nCurDebounce.load());
    // The sensor line depends on the first mode's general block having been read.
    if (st.generalRead[0]) std::printf("sensor: type %d = 0x%04x\n", st.sensorType, st.sensorId);
    // Each of the three modes gets a section only if its general block was read; modes whose read
    // failed are skipped silently.
    for (int m = 0; m < 3; ++m) {
        if (!st.generalRead[m]) continue;
        std::printf("mode %d:\n", m + 1);
        if (result == 1) {  // the levels are taken over only from a device that was accepted
            std::printf("  dpi level: %d\n", app::g_nCurDpiLevel[m].load());
            if (ms.ShowLOD) std::printf("  lift-off level: %d\n", app::g_nCurLODLevel[m].load());
        }
        // The DPI codes are decoded from the mode's general block, using the layout that IsType4
        // selects.
        const auto codes = device::VeskDpiCodesFromGeneral(st.general[m].data(), v.IsType4());
        for (size_t i = 0; i < codes.size(); ++i) {
            const auto& c = codes[i];
            std::printf("  dpi %zu: %s code %d", i, c.enabled ? "on " : "off", c.x);
            // Y is printed only when it differs from X, as in "code 5/7".
            if (c.y != c.x) std::printf("/%d", c.y);
            // The DPI is appended only when the code is one of the sensor's steps; an unknown code
            // gives 0 and nothing is appended.
            if (int dpi = DpiOfCode(st.sensorId, c.x)) std::printf(" = %d", dpi);
            std::printf("\n");
        }
        // Only the first two modes have a lift-off block.
        if (m < 2 && st.lodRead[m])
            std::printf("  lift-off block: %s\n", Hex(st.lod[m].data(), st.lod[m].size()).c_str());
        // Only GeneralWriteSize bytes of the block are shown, 32 to a line.
        std::printf("  general: %s\n", Hex(st.general[m].data(), v.GeneralWriteSize(), 32).c_str());
    }
}

// Builds the same report as PrintText, as JSON. Once the device is opened, sensorType and sensor
// are always set. Every DPI entry carries a "dpi" field, which is 0 when the code is not a step of
// the sensor.
JsonValue BuildJson(const device::CDrvVesk& drv, int result, const std::string& where) {
    const device::VeskDeviceState& st = drv.DeviceState();
    const device::VeskVariant& v = drv.Variant();
    const auto& ms = app::gVar.ms;
    JsonValue root = JsonValue::Object();
    root.Set("transport", JsonValue::Str(where));
    root.Set("vid", JsonValue::Int(ms.VID & 0xFFFF));
    root.Set("pid", JsonValue::Int(ms.PID & 0xFFFF));
    root.Set("msFw", JsonValue::Int(v.msFw));
    root.Set("result", JsonValue::Int(result));
    root.Set("opened", JsonValue::Bool(st.opened));
    // For a device that was not opened, only the transport, the ids, the result and "opened" are
    // given.
    if (!st.opened) return root;
    root.Set("identityRead", JsonValue::Bool(st.identityRead));
    root.Set("identity", JsonValue::Str(Hex(st.identity.data(), 4)));
    root.Set("mode", JsonValue::Int(st.mode));
    if (st.debounceRead) {
        root.Set("debounce", JsonValue::Int(st.debounce));
        root.Set("currentDebounce", JsonValue::Int(app::g_nCurDebounce));
    }
    root.Set("sensorType", JsonValue::Int(st.sensorType));
    root.Set("sensor", JsonValue::Int(st.sensorId));
    // Set returns a reference to the stored value, so the mode objects are pushed into the array
    // held by `root`.
    JsonValue& modes = root.Set("modes", JsonValue::Array());
    for (int m = 0; m < 3; ++m) {
        if (!st.generalRead[m]) continue;
        JsonValue& o = modes.Push(JsonValue::Object());
        o.Set("mode", JsonValue::Int(m + 1));
        if (result == 1) {
            o.Set("dpiLevel", JsonValue::Int(app::g_nCurDpiLevel[m]));
            if (ms.ShowLOD) o.Set("lodLevel", JsonValue::Int(app::g_nCurLODLevel[m]));
        }
        JsonValue& levels = o.Set("dpi", JsonValue::Array());
        for (const auto& c : device::VeskDpiCodesFromGeneral(st.general[m].data(), v.IsType4())) {
            JsonValue& l = levels.Push(JsonValue::Object());
            l.Set("enabled", JsonValue::Bool(c.enabled));
            l.Set("x", JsonValue::Int(c.x));
            l.Set("y", JsonValue::Int(c.y));
            l.Set("dpi", JsonValue::Int(DpiOfCode(st.sensorId, c.x)));
        }
        if (m < 2 && st.lodRead[m])
            o.Set("lodBlock", JsonValue::Str(Hex(st.lod[m].data(), st.lod[m].size())));
        // Unlike the text output, the general block is one line with no breaks.
        o.Set("general", JsonValue::Str(Hex(st.general[m].data(), v.GeneralWriteSize())));
    }
    return root;
}

// Rejects any argument and runs the start-up. It then requires at least one configured family and
// installs the transport, reads the mouse first and then the keyboards and the pad. It clears the
// transport and turns the results into the exit status.
int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError(kName, "unknown argument '" + args.front() + "'");
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);
    const auto& opt = app::gVar.opt;
    // With all three firmware settings at 0, there is nothing to look for.
    if (opt.MsFw == 0 && opt.KbFw == 0 && opt.PadFw == 0)
        return Fail(kName,
                    "no device family is configured (MsFw, KbFw and PadFw are 0 in " + startup.cfgPath + ")");

    std::string where;
    std::shared_ptr<sim::SimHub> hub;
    // `hub` stays in this scope until Run returns, past every read below.
    if (!InstallTransport(options, hub, where, error)) return Fail(kName, error);

    // Starts at 1, so that with no mouse configured the mouse check at the end passes.
    int result = 1;
    bool others = true;
    {
        // The mouse fields stay at the top level; the keyboards and the pad are added beside them.
        JsonValue root = JsonValue::Object();
        if (opt.MsFw != 0) {
            device::CDrvVesk drv;
            drv.SetListenerEnabled(false);  // one read; nothing to listen for
            // Init is given no listener target, matching the listener disabled above.
            drv.Init(nullptr);
            // FindDev's value is the code described by ResultText.
            result = drv.FindDev();
            if (options.json)
                root = BuildJson(drv, result, where);
            else
                PrintText(drv, result, where);
        } else {
            // Without a mouse, the transport is still reported, in both output forms.
            root.Set("transport", JsonValue::Str(where));
            if (!options.json) std::printf("transport: %s\n", where.c_str());
        }
        // In JSON mode the keyboards and the pad write into the same root; in text mode they print
        // for themselves. A false result becomes the last failure below.
        others = ReadKeyboardsAndPad(options.json ? &root : nullptr);
        if (options.json) {
            // Collected messages are added to the JSON before it is printed.
            AddMessagesJson(root);
            PrintJson(root);
        }
        // The report is flushed before the transport is released and before any failure is
        // reported.
        std::fflush(stdout);
    }
    // The transport is cleared only after the block has closed, when the driver object no longer
    // exists.
    device::SetTransport(nullptr);
    // A not-found result with a recorded access denial gets the denial's message instead of the
    // generic one.
    if (result == 0 && !device::LastAccessDenied().empty())
        return Fail(kName, device::AccessDeniedMessage(device::LastAccessDenied()));
    // A mouse failure is reported before a keyboard or pad failure, so the message names the mouse
    // when both failed.
    if (result != 1) return Fail(kName, std::string("the mouse was ") + ResultText(result));
    if (!others) return Fail(kName, "a keyboard or the pad was not found, or a read failed");
    return 0;
}

}  // namespace

// Pairs the command name with its summary, its help text and Run.
Command ReadCommand() {
    return {kName, "find the configured devices and print the state they report",
            "usage: tarselctl [--sim[=DIR]] read [--json]\n"
            "Finds the configured Vesk mouse (hidraw, or the emulators with --sim), reads its identity,\n"
            "mode, debounce, general blocks, sensor and levels as the program does at start and prints\n"
            "them; then the configured keyboards (configuration image, key matrix) and the pad (its\n"
            "general block). Messages raised on the way are printed on stderr as\n"
            "'tarselctl read: Caption: text'.\n"
            "Exit status: 0 all read, 1 a device not found, rejected or a read failed.\n",
            Run};
}

}  // namespace tarsel::cli
