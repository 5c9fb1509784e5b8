// tarselctl apply: writes a stored profile to the mouse, as the window's apply does.
#include <cstdio>

#include "cli/Cli.h"
#include "cli/DeviceNames.h"
#include "cli/Json.h"
#include "cli/KbPadDevices.h"
#include "cli/MouseSession.h"
#include "cli/SetOptions.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/vesk/VeskApply.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "apply";

// Joins the progress values with single spaces and no leading space: {10, 55, 100} gives "10 55
// 100", and an empty vector gives "".
std::string ProgressText(const std::vector<int>& v) {
    std::string s;
    for (int p : v) s += (s.empty() ? "" : " ") + std::to_string(p);
    return s;
}

// Parses every argument before touching any device, so a usage error never opens a session. It
// then loads the profile, writes it to the mouse or to the keyboard or pad, and reports the result
// as JSON or as text.
int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    std::string profileName, device = "ms";
    // The default flags are for the mouse. Choosing a keyboard or pad replaces them with
    // kTolmApplyFull.
    uint32_t flags = device::kVeskApplyAll;
    bool allModes = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--all-modes") {
            allModes = true;
        } else if (a == "--profile" || a == "--flags" || a == "--device") {
            // Each of these options takes the next argument as its value, and ++i consumes it so
            // the loop skips it.
            if (i + 1 >= args.size()) return UsageError(kName, a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--device") {
                const DeviceName* d = FindDevice(v);
                // Rejects a name FindDevice does not know, and one it knows but does not mark as
                // settable.
                if (!d || !d->settable)
                    return UsageError(kName, "--device takes " + DeviceChoices(true) + ", not '" + v + "'");
                device = InternalDevice(*d);
                // This replaces any flags parsed so far. With `--flags 3 --device keyboard`, flags
                // ends up as kTolmApplyFull, so --flags only takes effect after --device.
                if (device != "ms") flags = device::kTolmApplyFull;
            } else if (a == "--profile") {
                profileName = v;
            } else if (!ParseHex(v, flags) || flags == 0) {
                return UsageError(kName, "--flags takes a hexadecimal number such as 6f, not '" + v + "'");
            }
        } else {
            return UsageError(kName, "unknown argument '" + a + "'");
        }
    }
    MouseSession s;
    std::string error;
    if (!s.Open(options, error, device == "ms")) return Fail(kName, error);
    profiles::ProfileRecord* record = s.Profile(profileName, error);
    if (!record) return Fail(kName, error);
    std::vector<int> progress;
    int result = 0;
    std::string cause;
    // On the mouse path the mouse must be found first. On the keyboard or pad path only the
    // transport is installed, and the profile store is saved here after the write.
    if (device == "ms") {
        if (!s.FindMouse(error)) return Fail(kName, error);
        result = s.ApplyProfile(*record, flags, allModes, &progress, &cause);
    } else {
        if (!s.InstallTransportOnly(error)) return Fail(kName, error);
        if (!ApplyToKeyboardOrPad(device, *record, flags, allModes, &progress, error))
            return Fail(kName, error);
        // ApplyToKeyboardOrPad reports only success or failure, so result becomes 1 when it
        // succeeds.
        result = 1;
        if (!s.store->SaveAll()) return Fail(kName, "saving the profiles failed");
    }
    // JSON output is printed whether or not the apply worked, and the failure return below still
    // follows it. Text output is printed only on success.
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("profile", JsonValue::Str(record->Name()));
        root.Set("device", JsonValue::Str(device == "ms" ? "mouse" : device == "kb" ? "keyboard" : "pad"));
        root.Set("flags", JsonValue::Int(flags));
        root.Set("allModes", JsonValue::Bool(allModes));
        root.Set("result", JsonValue::Int(result));
        root.Set("progress", JsonValue::Ints(progress));
        root.Set("transport", JsonValue::Str(s.where));
        PrintJson(root);
    } else if (result) {
        std::printf("Applied \"%s\" to the %s (flags 0x%x%s; %s); progress %s\n", record->Name().c_str(),
                    device == "ms"   ? "mouse"
                    : device == "kb" ? "keyboard"
                                     : "pad",
                    flags, allModes ? ", all modes" : "", s.where.c_str(), ProgressText(progress).c_str());
    }
    // A zero result ends through Fail with the progress reached so far, plus the cause when one
    // was given. For example, progress {10, 40} gives "(progress 10 40)".
    if (!result)
        return Fail(kName, "the mouse did not take the settings (progress " + ProgressText(progress) + ")" +
                               (cause.empty() ? "" : ": " + cause));
    return 0;
}

}  // namespace

// Registers "apply" with its summary, its help text and Run as the handler. The last string lists
// the options in --name=VALUE form.
Command ApplyCommand() {
    return {
        kName,
        "write a stored profile to the mouse, the keyboard or the pad",
        "usage: tarselctl [--sim[=DIR]] apply [--device mouse|keyboard|pad] [--profile NAME] [--flags HEX]\n"
        "                 [--all-modes] [--json]\n"
        "--device keyboard writes the keyboard part of the profile (FLAGS default 7: 01 keys and macros,\n"
        "02 effects, 04 per-key colour groups, 10 the current group only), --device pad the pad's.\n"
        "Finds the mouse, writes the profile (default: the current one) as the program's apply does\n"
        "and saves the profile store. FLAGS (hexadecimal, default 6f): 01 keys and macros, 02 DPI,\n"
        "rate and lighting, 08 pointer settings, 20 lift-off distance, 40 debounce. --all-modes\n"
        "writes every mode, as after restoring the defaults. A progress line is shown on a terminal.\n",
        Run,
        "",
        "--device=DEV --profile=NAME --flags=HEX --all-modes"};
}

}  // namespace tarsel::cli
