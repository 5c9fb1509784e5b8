/*
 * Checks the option values and words of the set commands and turns key-function text into a
 * KeyInfo. The option helpers each return true without touching their outputs when the option is
 * absent, and false with a message in `error` when its value is malformed or out of range.
 * ParseFunction tries its readings in a fixed order: a numeric id, a named function, the snipe:,
 * macro: and recoil: prefixes, and finally a modifier-and-key combination whose keys are resolved
 * through KeyByName.
 */
#include "cli/SetOptions.h"

#include <algorithm>
#include <cctype>

#include "cli/DeviceNames.h"
#include "cli/MouseSession.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroList.h"
#include "core/platform/Strings.h"

namespace tarsel::cli {
namespace {

// Lowercase function word to function id, built once on the first call. Callers must lowercase the
// text before looking it up, as ParseFunction does.
const std::map<std::string, uint32_t>& NamedFunctions() {
    static const std::map<std::string, uint32_t> m = {
        {"left", 0x01000011},         {"middle", 0x01000012},      {"right", 0x01000013},
        {"forward", 0x01000014},      {"back", 0x01000015},        {"double-click", 0x01000016},
        {"triple-click", 0x01000017}, {"scroll-up", 0x01000018},   {"scroll-down", 0x01000019},
        {"media", 0x04000021},        {"play", 0x04000022},        {"stop", 0x04000023},
        {"prev", 0x04000024},         {"next", 0x04000025},        {"vol-up", 0x04000026},
        {"vol-down", 0x04000027},     {"mute", 0x04000028},        {"off", 0x080000A2},
        {"light", 0x080000A7},        {"dpi-up", 0x080000A8},      {"dpi-down", 0x080000A9},
        {"dpi-loop", 0x080000AA},     {"mode-switch", 0x080000AB}, {"rate-switch", 0x080000AC},
        {"light-switch", 0x080000AE}, {"rate-up", 0x080000D0},     {"rate-down", 0x080000D1},
    };
    return m;
}

// An exact name match anywhere in the list wins over an earlier case-insensitive one. Otherwise
// the first case-insensitive match in list order is returned, and nullptr when none matches. The
// pointer refers to an element the list keeps.
const keys::StMacro* MacroByName(const keys::CMacroList& list, const std::string& name) {
    for (const auto& m : list)
        if (m->Name() == name) return m.get();
    for (const auto& m : list)
        if (platform::EqualsNoCase(m->Name(), name)) return m.get();
    return nullptr;
}

}  // namespace

// Each "color" becomes "colour". The next search starts at i + 6, just past the inserted "colour",
// so replaced text is never matched again: "key-color" becomes "key-colour".
std::string OptionName(std::string name) {
    for (size_t i = name.find("color"); i != std::string::npos; i = name.find("color", i + 6))
        name.replace(i, 5, "colour");
    return name;
}

// Nothing happens, and the result is true, when --old is absent or `now` is empty.
bool RenameOption(Options& o, const std::string& old, const std::string& now, std::string& error) {
    auto it = o.values.find(old);
    if (it == o.values.end() || now.empty()) return true;
    // The comma expression stores the message and yields false in one return.
    if (o.values.count(now)) return error = "--" + old + " and --" + now + " are the same option", false;
    o.values[now] = it->second;
    o.values.erase(it);
    return true;
}

// Only "mouse" and "keyboard" are shortened, to "ms" and "kb"; any other name is returned
// unchanged.
std::string InternalDevice(const DeviceName& d) {
    const std::string name = d.name;
    return name == "mouse" ? "ms" : name == "keyboard" ? "kb" : name;
}

// Reads an integer option into `out` when present; false (with the error) when it is malformed or
// outside lo..hi.
bool IntOption(const Options& o, const std::string& name, long long lo, long long hi,
               std::optional<long long>& out, std::string& error) {
    auto it = o.values.find(name);
    if (it == o.values.end()) return true;
    long long v = 0;
    // The range is inclusive at both ends. With lo 1 and hi 10, the value "12" gives "--x takes a
    // number from 1 to 10, not '12'", and `out` keeps its old value.
    if (!ParseNumber(it->second, v) || v < lo || v > hi) {
        error = "--" + name + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ", not '" + it->second + "'";
        return false;
    }
    out = v;
    return true;
}

// Same pattern as IntOption: `out` is set only when the option is present and ParseSwitch accepts
// its value.
bool SwitchOption(const Options& o, const std::string& name, std::optional<bool>& out, std::string& error) {
    auto it = o.values.find(name);
    if (it == o.values.end()) return true;
    bool b = false;
    if (!ParseSwitch(it->second, b)) {
        error = "--" + name + " takes on or off, not '" + it->second + "'";
        return false;
    }
    out = b;
    return true;
}

// Keys are checked in the map's sorted order, so the alphabetically first unknown option is the
// one reported. Empty `values` always passes.
bool KnownOptions(const Options& o, std::initializer_list<const char*> names, std::string& error) {
    for (const auto& entry : o.values) {
        const std::string& k = entry.first;
        if (std::none_of(names.begin(), names.end(), [&](const char* n) { return k == n; })) {
            error = "'" + o.what + "' has no option --" + k;
            return false;
        }
    }
    return true;
}

// The value is split at its first '='. The number before it must lie in 1..count and is stored
// 0-based: "3=FF0000" with count 4 gives index 2.
bool IndexedColour(const Options& o, const std::string& name, int count, std::optional<int>& index,
                   uint32_t& colour, std::string& error) {
    auto it = o.values.find(name);
    if (it == o.values.end()) return true;
    const size_t eq = it->second.find('=');
    long long idx = 0;
    if (eq == std::string::npos || !ParseNumber(it->second.substr(0, eq), idx) || idx < 1 || idx > count ||
        !ParseColour(it->second.substr(eq + 1), colour)) {
        error = "--" + name + " takes I=RRGGBB with I from 1 to " + std::to_string(count) + ", not '" +
                it->second + "'";
        return false;
    }
    index = static_cast<int>(idx - 1);
    return true;
}

// A key by name ("A", "F5", "Enter", "Num 1"), a single character, or 0xNN.
std::optional<uint8_t> KeyByName(const std::string& name) {
    long long n = 0;
    // Text of three or more characters that starts with '0' is read as a number. It is accepted
    // only in 1..0xEF, the same code range the name scan below covers. "05" is too short for this
    // test and falls through.
    if (name.size() > 2 && name[0] == '0' && ParseNumber(name, n) && n > 0 && n < 0xF0)
        return static_cast<uint8_t>(n);
    // A single letter or digit yields its uppercase character code, so "a" gives 'A' (65).
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[0])));
    // Otherwise the first code from 1 to 0xEF whose non-empty KeyName equals the text, ignoring
    // case, is returned.
    for (int vk = 1; vk < 0xF0; ++vk) {
        const std::string kn = keys::KeyName(static_cast<uint8_t>(vk));
        if (!kn.empty() && platform::EqualsNoCase(kn, name)) return static_cast<uint8_t>(vk);
    }
    return std::nullopt;
}

// FUNCTION of "set key": a name, an id, snipe:STEP, macro:NAME, recoil:NAME or a key combination.
bool ParseFunction(const std::string& text, keys::KeyInfo& ki, std::string& error) {
    // Resets every field, so whatever a branch below leaves unset reads as zero.
    ki = {};
    long long n = 0;
    // A plain number from 1 to 0xFFFFFFFF is used as the function id as it is, before any name is
    // tried.
    if (ParseNumber(text, n) && n > 0 && n <= 0xFFFFFFFFLL) {
        ki.FunID = static_cast<uint32_t>(n);
        return true;
    }
    auto named = NamedFunctions().find(platform::AsciiLower(text));
    if (named != NamedFunctions().end()) {
        ki.FunID = named->second;
        return true;
    }
    // `kind` is the lowercased text before the first colon, and `rest` is what follows.
    // "Macro:Fire" gives "macro" and "Fire"; without a colon `kind` is empty and `rest` is the
    // whole text.
    const size_t colon = text.find(':');
    const std::string kind = colon == std::string::npos ? "" : platform::AsciiLower(text.substr(0, colon));
    const std::string rest = colon == std::string::npos ? text : text.substr(colon + 1);
    if (kind == "snipe") {
        // The number of a DPI step of the sensor chip (1 = its lowest step): the device locks to
        // that step's code and the key text names that step's DPI.
        const config::BuiltinSensor* chip = config::FindSensorSteps(config::g_nCurSensor);
        // When the current sensor has no step table, `steps` is 0, so every snipe step is
        // rejected.
        const int steps = chip ? chip->nSteps : 0;
        if (!ParseNumber(rest, n) || n < 1 || n > steps)
            return error = "snipe: takes a DPI step of the sensor from 1 to " + std::to_string(steps), false;
        ki.FunID = keys::kFunSnipe;
        // Param keeps the step 1-based, as it was typed.
        ki.Param = static_cast<uint32_t>(n);
        return true;
    }
    if (kind == "macro" || kind == "recoil") {
        const bool recoil = kind == "recoil";
        // recoil: names are searched in BulletList and macro: names in MacroList.
        const keys::StMacro* m = MacroByName(recoil ? keys::BulletList : keys::MacroList, rest);
        if (!m)
            return error =
                       std::string("no ") + (recoil ? "recoil macro" : "macro") + " named \"" + rest + "\"",
                   false;
        ki.FunID = recoil ? 0x0C000000u : 0x05000000u;
        ki.MacroID = m->dwID;
        return true;
    }
    // "key:" only strips the prefix; any other prefix is an error.
    if (!kind.empty() && kind != "key") return error = "unknown function '" + text + "'", false;
    // A key combination: modifiers and up to two keys joined by '+'.
    static const std::map<std::string, uint8_t> mods = {
        {"ctrl", 0x01}, {"lctrl", 0x01}, {"shift", 0x02}, {"lshift", 0x02}, {"alt", 0x04},  {"lalt", 0x04},
        {"win", 0x08},  {"lwin", 0x08},  {"rctrl", 0x10}, {"rshift", 0x20}, {"ralt", 0x40}, {"rwin", 0x80}};
    uint8_t modifiers = 0;
    std::vector<uint8_t> keysFound;
    size_t start = 0;
    while (start <= rest.size()) {
        // The search starts one past `start`, so a '+' at the start of a part is the key itself.
        // "ctrl++" splits into "ctrl" and "+".
        size_t plus = rest.find('+', start + 1);  // a lone "+" is the key itself
        if (plus == std::string::npos) plus = rest.size();
        const std::string part = rest.substr(start, plus - start);
        start = plus + 1;
        // Empty parts, such as an empty `rest`, are skipped.
        if (part.empty()) continue;
        auto mod = mods.find(platform::AsciiLower(part));
        if (mod != mods.end()) {
            modifiers |= mod->second;
            continue;
        }
        auto vk = KeyByName(part);
        if (!vk) return error = "unknown function or key '" + part + "'", false;
        keysFound.push_back(*vk);
    }
    // Modifiers alone are accepted, but not a third key or an empty combination.
    if (keysFound.size() > 2 || (keysFound.empty() && modifiers == 0))
        return error = "a key combination has modifiers and one or two keys", false;
    // "ctrl+shift+a" gives Modifiers 0x03, Key1 'A' and Key2 0, with kFunKeyCfg because a modifier
    // is set.
    ki.FunID = modifiers ? keys::kFunKeyCfg : keys::kFunKeyPlain;
    ki.Modifiers = modifiers;
    ki.Key1 = keysFound.size() > 0 ? keysFound[0] : 0;
    ki.Key2 = keysFound.size() > 1 ? keysFound[1] : 0;
    return true;
}

}  // namespace tarsel::cli
