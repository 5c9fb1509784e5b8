// tarselctl set: edits one group of fields of a mode of a stored profile, optionally sending it at once.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "cli/Cli.h"
#include "cli/DeviceNames.h"
#include "cli/Json.h"
#include "cli/KbPadDevices.h"
#include "cli/MouseSession.h"
#include "cli/SetOptions.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/VeskApply.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/device/vesk/VeskLighting.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroList.h"

namespace tarsel::cli {
namespace {

// The command's name, used in usage and failure messages and in the Command that SetCommand
// returns.
constexpr const char* kName = "set";

// Maps a report rate to a stored value whose hex digits spell the decimal rate: 500 gives 0x500,
// which is 1280. Any other rate gives 0, which the rate setting treats as invalid input.
uint32_t RateValue(long long rate) {
    switch (rate) {
        case 125:
            return 0x125;
        case 250:
            return 0x250;
        case 500:
            return 0x500;
        case 1000:
            return 0x1000;
        default:
            return 0;
    }
}

// Edits the mode record; returns the apply flags of what changed, 0 with `error` on bad input.
uint32_t Edit(const Options& o, device::VeskModeRecord& mode, int modeIndex, std::string& error) {
    // These slots are reused by every branch with a different meaning; an empty slot means the
    // option was not given.
    std::optional<long long> a, b, c, d, e, f, g;
    std::optional<bool> s1, s2;
    if (o.what == "dpi") {
        if (!KnownOptions(o, {"level", "x", "y", "dpi", "colour", "enabled", "count", "separate-xy"}, error))
            return 0;
        // Level and count are bounded by the number of DPI levels; X, Y and DPI by 1..100000
        // before the sensor check.
        if (!IntOption(o, "level", 1, device::kVeskDpiLevels, a, error) ||
            !IntOption(o, "x", 1, 100000, b, error) || !IntOption(o, "y", 1, 100000, c, error) ||
            !IntOption(o, "dpi", 1, 100000, d, error) ||
            !IntOption(o, "count", 1, device::kVeskDpiLevels, e, error) ||
            !SwitchOption(o, "enabled", s1, error) || !SwitchOption(o, "separate-xy", s2, error))
            return 0;
        // Only the sensor's steps can be sent (a step's hardware code may be 0: 400 DPI on 0x3606).
        const int sensor = config::g_nCurSensor.load();
        // X, Y and DPI are each checked against the current sensor's steps. With no step table for
        // the sensor the check is skipped, and any value in range passes.
        for (const auto* v : {&b, &c, &d})
            if (*v && config::FindSensorSteps(sensor) &&
                config::SensorStepIndex(sensor, static_cast<int>(**v)) < 0) {
                char text[96];
                std::snprintf(text, sizeof text, "%lld DPI is not a step of the sensor 0x%04x", **v, sensor);
                return error = text, 0;
            }
        // Only per-level fields need --level; --count and --separate-xy change the whole mode.
        const bool levelFields = b || c || d || s1 || o.values.count("colour");
        if (levelFields && !a) return error = "--level L names the DPI level to change", 0;
        if (a) {
            // Levels are counted from 1 on the command line; --level 1 edits `dpi[0]`.
            device::VeskDpiLevel& l = mode.dpi[*a - 1];
            // --dpi sets both axes first, so --x and --y override it: --dpi 800 --x 1600 gives x
            // 1600 and y 800.
            if (d) l.x = l.y = static_cast<int32_t>(*d);
            if (b) l.x = static_cast<int32_t>(*b);
            if (c) l.y = static_cast<int32_t>(*c);
            // The record stores the inverse of --enabled: "on" gives disabled 0.
            if (s1) l.disabled = *s1 ? 0 : 1;
            // The colour is parsed last; if it fails, the fields above have already been changed
            // in the record, but nothing is saved.
            if (auto it = o.values.find("colour"); it != o.values.end() && !ParseColour(it->second, l.colour))
                return error = "--colour takes RRGGBB, not '" + it->second + "'", 0;
        }
        if (e) mode.dpiLevelCount = static_cast<int32_t>(*e);
        if (s2) mode.separateXY = *s2 ? 1 : 0;
        // Every DPI change is sent as the general block.
        return device::kVeskApplyGeneral;
    }
    if (o.what == "rate") {
        long long r = 0;
        // The rate is the one positional word; values such as 300 fail because RateValue gives 0.
        if (o.words.size() != 1 || !ParseNumber(o.words[0], r) || RateValue(r) == 0)
            return error = "rate takes 125, 250, 500 or 1000", 0;
        // An empty list of known options means any option given is rejected.
        if (!KnownOptions(o, {}, error)) return 0;
        mode.reportRate = RateValue(r);
        return device::kVeskApplyGeneral;
    }
    if (o.what == "lod") {
        if (!KnownOptions(
                o, {"level", "value", "count", "default", "disabled-mask", "off", "calline", "copy"}, error))
            return 0;
        if (!IntOption(o, "level", 1, device::kVeskLodLevels, a, error) ||
            !IntOption(o, "value", 0, 255, b, error) ||
            !IntOption(o, "count", 1, device::kVeskLodLevels, c, error) ||
            !IntOption(o, "default", 1, device::kVeskLodLevels, d, error) ||
            !IntOption(o, "disabled-mask", 0, 255, e, error) || !IntOption(o, "calline", 0, 255, f, error) ||
            !IntOption(o, "copy", 0, device::kVeskLodLevels, g, error) || !SwitchOption(o, "off", s1, error))
            return 0;
        // A value without a level has nowhere to go.
        if (b && !a) return error = "--level L names the lift-off level whose value changes", 0;
        if (b) mode.lodValues[*a - 1] = static_cast<uint8_t>(*b);
        if (c) mode.lodLevelCount = static_cast<uint8_t>(*c);
        // --default is counted from 1 and stored from 0: --default 2 stores 1.
        if (d) mode.lodDefaultLevel = static_cast<uint8_t>(*d - 1);
        if (e) mode.lodDisabledMask = static_cast<uint8_t>(*e);
        if (f) mode.calLine = static_cast<int32_t>(*f);
        // --copy alone may be 0; the other level options start at 1.
        if (g) mode.lodCopyCount = static_cast<uint8_t>(*g);
        if (s1) mode.lodOff = *s1 ? 1 : 0;
        // Lift-off changes are sent as both the lift-off block and the general block.
        return device::kVeskApplyLiftOff | device::kVeskApplyGeneral;
    }
    // Pointer settings go in the mode record and are sent with their own apply flag.
    if (o.what == "pointer") {
        if (!KnownOptions(o, {"wheel", "double-click", "speed", "precision", "trails"}, error)) return 0;
        if (!IntOption(o, "wheel", 1, 100, a, error) || !IntOption(o, "double-click", 100, 5000, b, error) ||
            !IntOption(o, "speed", 1, 20, c, error) || !IntOption(o, "trails", 0, 20, d, error) ||
            !SwitchOption(o, "precision", s1, error))
            return 0;
        device::VeskPointerSettings& p = mode.pointer;
        if (a) p.wheelLines = static_cast<int32_t>(*a);
        if (b) p.doubleClickMs = static_cast<int32_t>(*b);
        if (c) p.speed = static_cast<int32_t>(*c);
        if (d) p.trails = static_cast<int32_t>(*d);
        if (s1) p.enhancePrecision = *s1 ? 1 : 0;
        return device::kVeskApplyPointer;
    }
    // The light record is read out of the mode, edited as a copy and written back with
    // SetLightRecord below.
    if (o.what == "light") {
        if (!KnownOptions(
                o, {"effect", "speed", "brightness", "direction", "option", "colour", "colour-count"}, error))
            return 0;
        if (!IntOption(o, "effect", 1, device::kVeskLightEffects, a, error) ||
            !IntOption(o, "speed", 0, 255, b, error) || !IntOption(o, "brightness", 0, 255, c, error) ||
            !IntOption(o, "direction", 0, 255, d, error) ||
            !IntOption(o, "colour-count", 0, device::kVeskLightColours, e, error) ||
            !SwitchOption(o, "option", s1, error))
            return 0;
        device::VeskLightRecord light = device::GetLightRecord(mode);
        // Effects are counted from 1 on the command line and stored from 0.
        if (a) light.effect = static_cast<int32_t>(*a - 1);
        // The stored effect may be outside the table; clamping keeps the index valid, so a stored
        // 99 edits the last effect.
        const int cur = std::clamp<int>(light.effect, 0, device::kVeskLightEffects - 1);
        // Speed, brightness, direction, colour count and option apply to the selected effect only,
        // not to all effects.
        device::VeskLightEffect& fx = light.effects[cur];
        if (b) fx.speed = static_cast<int32_t>(*b);
        if (c) fx.brightness = static_cast<int32_t>(*c);
        if (d) fx.direction = static_cast<int32_t>(*d);
        if (e) fx.colourCount = static_cast<int32_t>(*e);
        if (s1) fx.optionSwitch = *s1 ? 1 : 0;
        std::optional<int> idx;  // --colour I=RRGGBB: colour I (1..10) of the effect
        uint32_t colour = 0;
        // The index IndexedColour returns is used directly as the array index and as the bit set
        // in colourMask. Setting a colour also marks it as used in the mask.
        if (!IndexedColour(o, "colour", device::kVeskLightColours, idx, colour, error)) return 0;
        if (idx) {
            fx.colours[*idx] = colour;
            fx.colourMask |= 1u << *idx;
        }
        device::SetLightRecord(mode, light);
        return device::kVeskApplyGeneral;
    }
    if (o.what == "key") {
        if (!KnownOptions(o, {"set"}, error)) return 0;
        if (!IntOption(o, "set", 1, device::kVeskKeySets, a, error)) return 0;
        long long button = 0;
        // Button numbers are checked against kVeskKeysPerSet and counted from 1.
        if (o.words.size() != 2 || !ParseNumber(o.words[0], button) || button < 1 ||
            button > device::kVeskKeysPerSet)
            return error = "key takes a button number (1 to 21) and a function", 0;
        keys::KeyInfo ki;
        if (!ParseFunction(o.words[1], ki, error)) return 0;
        // Functions are checked by the catalogue, never by their (language-dependent) texts.
        if (!keys::IsKnownFunction(ki) && ki.Group() != keys::kGroupHw)
            return error = "function '" + o.words[1] + "' is not one this mouse shows", 0;
        ki.HwIndex = app::gVar.keys.msKeys[0][button - 1].HwIndex;  // the button's place in the matrix
        // Without --set, the mode's active set is edited, capped at index 4 so a stored value out
        // of range still indexes a valid set.
        const int set =
            a ? static_cast<int>(*a - 1) : static_cast<int>(std::min<uint32_t>(mode.activeKeySet, 4));
        mode.keySets[set][button - 1] = ki;
        (void)modeIndex;
        return device::kVeskApplyKeys;
    }
    if (o.what == "keyset") {
        long long set = 0;
        if (o.words.size() != 1 || !ParseNumber(o.words[0], set) || set < 1 || set > device::kVeskKeySets)
            return error = "keyset takes the active key set, 1 to 5", 0;
        // The set is stored from 0: "keyset 3" stores 2.
        mode.activeKeySet = static_cast<uint32_t>(set - 1);
        return device::kVeskApplyKeys;
    }
    if (o.what == "gun") {
        long long v = 0;
        if (o.words.size() != 1 || !ParseNumber(o.words[0], v) || v < 0 || v > 255)
            return error = "gun takes the mode's gun value, 0 to 255", 0;
        mode.gunValue = static_cast<uint8_t>(v);
        // Key, key set and gun value changes are all sent as the keys block.
        return device::kVeskApplyKeys;
    }
    // Also reached by "debounce", which Run handles itself before Edit for the mouse.
    error = "unknown setting '" + o.what + "'";
    return 0;
}

// "--apply" stands alone. Every other "--" option takes the next argument as its value. The first
// bare word is the setting and the remaining words are its arguments. The keyboard and the pad are
// handed off before the mouse session opens.
int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    Options o;
    std::string profileName;
    std::optional<long long> modeNumber;
    std::string device = "ms";
    bool apply = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--apply") {
            apply = true;
        } else if (a.rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) return UsageError(kName, a + " needs a value");
            const std::string v = args[++i];
            if (a == "--profile") {
                profileName = v;
            } else if (a == "--device") {
                const DeviceName* d = FindDevice(v);
                if (!d || !d->settable)
                    return UsageError(kName, "--device takes " + DeviceChoices(true) + ", not '" + v + "'");
                device = InternalDevice(*d);
            } else if (a == "--mode") {
                long long m = 0;
                if (!ParseNumber(v, m) || m < 1 || m > 3) return UsageError(kName, "--mode takes 1, 2 or 3");
                modeNumber = m;
            } else {
                // OptionName maps each spelling of an option to one name, so "--color" and
                // "--colour" count as the same option for the duplicate check.
                const std::string name = OptionName(a.substr(2));
                if (o.values.count(name)) return UsageError(kName, "--" + name + " is given twice");
                o.values[name] = v;
            }
        } else if (o.what.empty()) {
            o.what = a;
        } else {
            o.words.push_back(a);
        }
    }
    if (o.what.empty())
        return UsageError(kName, "what to set? dpi, rate, lod, debounce, pointer, light, key, keyset or gun");
    // One meaning per option name: the count of the mouse's colours, the mask of the pad's, the
    // keyboard's colour in use. The names older versions took stay accepted where they meant the same.
    std::string renameError;
    // "colours" becomes colour-count only for the mouse, and "colour-number" becomes active-colour
    // only for the keyboard; for other devices the target passed is empty.
    if (!RenameOption(o, "colours", device == "ms" ? "colour-count" : "", renameError) ||
        !RenameOption(o, "colour-number", device == "kb" ? "active-colour" : "", renameError))
        return UsageError(kName, renameError);
    if (device != "ms") {
        if (modeNumber) return UsageError(kName, "the keyboard and the pad have no modes; leave out --mode");
        // The mode check comes first, since the keyboard and the pad have no modes.
        return SetKeyboardOrPad(options, device, o, profileName, apply);
    }

    MouseSession s;
    std::string error;
    if (!s.Open(options, error)) return Fail(kName, error);

    // Handled apart from Edit. A profile record is still fetched because ApplyProfile takes one,
    // but the store is not saved.
    if (o.what == "debounce") {
        // The debounce time is kept by the mouse, not in the profile: it is sent at once.
        long long ms = 0;
        if (o.words.size() != 1 || !ParseNumber(o.words[0], ms) || ms < 1 || ms > 255)
            return UsageError(kName, "debounce takes a time in ms, 1 to 255");
        if (!app::gVar.ms.ShowDebounce)
            return Fail(kName, "this mouse has no debounce setting (ShowDebounce is 0)");
        profiles::ProfileRecord* record = s.Profile(profileName, error);
        if (!record) return Fail(kName, error);
        if (!s.FindMouse(error)) return Fail(kName, error);
        // The global is set before ApplyProfile, which here is asked to send only the debounce
        // block.
        app::g_nCurDebounce = static_cast<int>(ms);
        if (!s.ApplyProfile(*record, device::kVeskApplyDebounce, false, nullptr))
            return Fail(kName, "the mouse did not take the debounce time");
        if (options.json) {
            JsonValue root = JsonValue::Object();
            root.Set("setting", JsonValue::Str("debounce"));
            root.Set("ms", JsonValue::Int(ms));
            root.Set("applied", JsonValue::Bool(true));
            PrintJson(root);
        } else {
            std::printf("Debounce %lld ms sent to the mouse\n", ms);
        }
        return 0;
    }

    // An empty profile name is passed on to MouseSession::Profile as given.
    profiles::ProfileRecord* record = s.Profile(profileName, error);
    if (!record) return Fail(kName, error);
    // The stored current mode is capped at 2, so a damaged value still gives a valid mode index.
    const int current = static_cast<int>(std::min<uint32_t>(record->ms.currentMode, 2));
    const int modeIndex = modeNumber ? static_cast<int>(*modeNumber - 1) : current;
    const uint32_t flags = Edit(o, record->ms.modes[modeIndex], modeIndex, error);
    // A zero flag set means Edit failed, and `error` says why.
    if (flags == 0) return UsageError(kName, error);
    // The store is saved before any send, which is why later failures begin with "saved, but".
    if (!s.store->SaveAll()) return Fail(kName, s.store->LastError());

    // -1 means no send was tried, 1 the mouse took it, and 0 it refused.
    int applied = -1;
    if (apply) {
        if (!s.FindMouse(error)) return Fail(kName, "saved, but not sent: " + error);
        // The apply writes the profile's current mode; another mode is sent by writing every mode.
        applied = s.ApplyProfile(*record, flags, modeIndex != current, nullptr);
    }
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("profile", JsonValue::Str(record->Name()));
        root.Set("mode", JsonValue::Int(modeIndex + 1));
        root.Set("setting", JsonValue::Str(o.what));
        root.Set("flags", JsonValue::Int(flags));
        // "applied" appears only with --apply, and is true only when the mouse took the change.
        if (apply) root.Set("applied", JsonValue::Bool(applied == 1));
        PrintJson(root);
    } else {
        std::printf("Set %s of \"%s\", mode %d%s\n", o.what.c_str(), record->Name().c_str(), modeIndex + 1,
                    applied == 1 ? "; sent to the mouse" : "");
    }
    // The output above has already been printed when a refused send turns the exit status into a
    // failure.
    if (applied == 0) return Fail(kName, "saved, but the mouse did not take it");
    return 0;
}

}  // namespace

// Pairs the command's name, summary, help text and Run. The last two strings list the settings and
// the --NAME=VALUE options that the command takes.
Command SetCommand() {
    return {
        kName,
        "change a setting of a stored profile (and send it with --apply)",
        "usage: tarselctl set [--device mouse|keyboard|pad] [--profile NAME] [--mode N] [--apply] WHAT ...\n"
        "  dpi [--level L] [--dpi N | --x N --y N] [--colour RRGGBB] [--enabled on|off]\n"
        "      [--count N] [--separate-xy on|off]\n"
        "  rate 125|250|500|1000\n"
        "  lod [--level L --value V] [--count N] [--default L] [--disabled-mask N] [--off on|off]\n"
        "      [--calline N] [--copy N]\n"
        "  debounce MS                 (kept by the mouse: sent at once)\n"
        "  pointer [--wheel N] [--double-click MS] [--speed 1..20] [--precision on|off] [--trails N]\n"
        "  light [--effect E] [--speed N] [--brightness N] [--direction N] [--option on|off]\n"
        "        [--colour I=RRGGBB] [--colour-count N]   N: how many of the colours the effect uses\n"
        "  key BUTTON FUNCTION [--set S]   BUTTON 1..21; FUNCTION: left, middle, right, forward, back,\n"
        "        double-click, triple-click, scroll-up, scroll-down, play, stop, prev, next, vol-up,\n"
        "        vol-down, mute, off, light, dpi-up, dpi-down, dpi-loop, mode-switch, rate-switch,\n"
        "        light-switch, rate-up, rate-down, snipe:STEP, macro:NAME, recoil:NAME, a key\n"
        "        combination such as Ctrl+Shift+A or F5, or a function id such as 0x080000A8\n"
        "  keyset S                    the mode's active key set, 1..5\n"
        "  gun VALUE                   the mode's gun value\n"
        "--device keyboard (the keyboard's settings, in no mode):\n"
        "  light [--effect E] [--speed 1..16] [--brightness 1..16] [--direction 1|2]\n"
        "        [--multicolour on|off] [--colour I=RRGGBB] [--active-colour 1..7]\n"
        "        [--group G] [--key-colour KEY=RRGGBB]   KEY's colour in the current group G\n"
        "  key KEY FUNCTION [--fn on]   KEY such as A, F5 or Enter; --fn on: its Fn layer\n"
        "--device pad:\n"
        "  light [--effect 1..11] [--speed 1..3] [--brightness 32|80|112|256] [--direction 1|2]\n"
        "        [--colour I=RRGGBB] [--colour-mask MASK]   I 1..7; MASK: the colours in use\n"
        "--color is --colour (and so on for every option naming a colour). Levels, sets, modes and\n"
        "buttons count from 1. The store is saved; --apply then finds the\n"
        "mouse and sends what changed (a mode other than the current one: every mode is written).\n",
        Run,
        "dpi rate lod debounce pointer light key keyset gun",
        "--device=DEV --profile=NAME --mode=N --apply --level=L --dpi=N --x=N --y=N --colour=COLOUR "
        "--enabled=on|off --count=N --separate-xy=on|off --value=V --default=L --disabled-mask=N "
        "--off=on|off "
        "--calline=N --copy=N --wheel=N --double-click=MS --speed=N --precision=on|off --trails=N "
        "--effect=E --brightness=N --direction=N --option=on|off --colour-count=N --colour-mask=MASK "
        "--active-colour=I --multicolour=on|off --group=G --key-colour=KEY=COLOUR --set=S --fn=on|off"};
}

}  // namespace tarsel::cli
