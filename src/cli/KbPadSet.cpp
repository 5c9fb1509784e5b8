// tarselctl set --device kb|pad: edits the keyboard or pad area of a stored profile (lighting, and
// the keyboard's key functions), optionally sending it at once.
#include <cstdio>

#include "cli/Json.h"
#include "cli/KbPadDevices.h"
#include "cli/MouseSession.h"
#include "core/config/GlobalVars.h"
#include "core/device/DevicePairs.h"
#include "core/device/pad/PadModel.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/tolm/KbKeyStore.h"
#include "core/device/tolm/TolmLightPage.h"
#include "core/device/tolm/TolmModel.h"

namespace tarsel::cli {
namespace {

// The command name passed to Fail and UsageError for their messages.
constexpr const char* kName = "set";

// A set bit in the mask removes an effect. Effect numbers start at 1, so effect 3 is offered only
// when bit 2 is clear. With mask 0b100, effect 3 is refused.
bool Offered(uint32_t mask, long long effect1) { return !(mask & (1u << (effect1 - 1))); }

// The keyboard's lighting: effect, its values and colours, the current colour group and the colours
// of single keys in it. Returns the apply flags, 0 with `error`.
uint32_t EditKeyboardLight(const Options& o, uint8_t* profile, std::string& error) {
    namespace tolm = device::tolm;
    const config::KbConfig& kb = app::gVar.kb;
    // Options outside this list are refused before any value is read.
    if (!KnownOptions(o,
                      {"effect", "speed", "brightness", "direction", "multicolour", "colour", "active-colour",
                       "group", "key-colour"},
                      error))
        return 0;
    std::optional<long long> effect, speed, bri, dir, number, group;
    std::optional<bool> multi;
    // All ranges are checked before anything changes, so a bad value leaves the copied profile
    // untouched.
    if (!IntOption(o, "effect", 1, kb.nEffectNum, effect, error) ||
        !IntOption(o, "speed", 1, 16, speed, error) || !IntOption(o, "brightness", 1, 16, bri, error) ||
        !IntOption(o, "direction", 1, 2, dir, error) || !IntOption(o, "active-colour", 1, 7, number, error) ||
        !SwitchOption(o, "multicolour", multi, error))
        return 0;
    // --group is read only for keyboards with colour groups. Its range is 1 to the configured
    // group count.
    if (kb.GaoshouGroupNum && !IntOption(o, "group", 1, kb.GaoshouGroupNum, group, error)) return 0;
    if (!kb.GaoshouGroupNum && (o.values.count("group") || o.values.count("key-colour")))
        return error = "this keyboard has no per-key colour groups", 0;
    if (effect && !Offered(kb.LedMask, *effect))
        return error = "effect " + std::to_string(*effect) + " is not offered by this keyboard", 0;
    std::optional<int> colourIndex;
    uint32_t colour = 0;
    // The colour index is limited to 7 slots.
    if (!IndexedColour(o, "colour", 7, colourIndex, colour, error)) return 0;

    // The effect number is stored zero-based. Setting it before the lookup below makes the other
    // values apply to the newly chosen effect.
    if (effect) tolm::SetCurrentEffect(profile, static_cast<int32_t>(*effect - 1));
    tolm::EffectRecord* fx = tolm::Effect(profile, tolm::CurrentEffect(profile));
    if (!fx) return error = "the profile's keyboard effect is out of range; choose one with --effect", 0;
    if (speed) fx->speed = static_cast<int32_t>(*speed);
    if (bri) fx->brightness = static_cast<int32_t>(*bri);
    if (dir) fx->direction = static_cast<int32_t>(*dir);
    if (multi) fx->multicolour = *multi ? 1 : 0;
    if (number) fx->colourNo = static_cast<uint8_t>(*number - 1);
    if (colourIndex) fx->colours[*colourIndex] = colour;
    // Lighting edits always send the profile area. Group and key colour edits also send the
    // current group.
    uint32_t flags = device::kTolmApplyProfile;

    if (group) tolm::SetCurrentGroup(profile, static_cast<int>(*group - 1));
    if (auto it = o.values.find("key-colour"); it != o.values.end()) {
        // KEY=RRGGBB in the current group; 000000 leaves the key unlit.
        const int g = tolm::CurrentGroup(profile);
        // Only groups inside the keyboard's CustomGp range can be painted. The message shows that
        // range numbered from 1.
        if (!tolm::GroupEditable(g))
            return error = "group " + std::to_string(g + 1) + " cannot be painted (groups " +
                           std::to_string(kb.CustomGp[0] + 1) + " to " + std::to_string(kb.CustomGp[1] + 1) +
                           " can)",
                   0;
        // The last '=' splits the key from the colour, so "A=FF0000" names key A with colour
        // FF0000. With no '=', the key is empty and the option is refused before the colour is
        // parsed.
        const size_t eq = it->second.rfind('=');
        const std::optional<uint8_t> vk =
            eq == std::string::npos ? std::nullopt : KeyByName(it->second.substr(0, eq));
        uint32_t clr = 0;
        if (!vk || !ParseColour(it->second.substr(eq + 1), clr))
            return error = "--key-colour takes KEY=RRGGBB, not '" + it->second + "'", 0;
        if (tolm::PaintKeys(profile, g, {tolm::MatrixIndexOf(*vk)}, clr) < 0)
            return error = "the keyboard has no key '" + it->second.substr(0, eq) + "'", 0;
    }
    if (group || o.values.count("key-colour")) flags |= device::kTolmApplyCurGroup;
    return flags;
}

// KEY FUNCTION [--fn]: the function of a keyboard key, or of its Fn layer.
uint32_t EditKeyboardKey(const Options& o, uint8_t* profile, std::string& error) {
    namespace tolm = device::tolm;
    if (!KnownOptions(o, {"fn"}, error)) return 0;
    std::optional<bool> fn;
    if (!SwitchOption(o, "fn", fn, error)) return 0;
    if (o.words.size() != 2) return error = "key takes a keyboard key (such as A or F5) and a function", 0;
    const std::optional<uint8_t> vk = KeyByName(o.words[0]);
    const int index = vk ? tolm::MatrixIndexOf(*vk) : -1;
    // The loop stops at the first table entry with a function ID that sits at the key's matrix
    // index. An unknown key name gives index -1 and skips the search.
    int k = -1;  // the table key at that matrix index, which is also its record in the profile
    const auto& table = app::gVar.keys.g_defKEY;
    for (int i = 0; index >= 0 && i < tolm::kKeyRecords && k < 0; ++i)
        if (table[i].FunID && static_cast<int>(table[i].nMatrix) == index) k = i;
    config::KbKeyRecord* r = k >= 0 ? tolm::KeyRecord(profile, k) : nullptr;
    if (!r) return error = "the keyboard has no key '" + o.words[0] + "'", 0;
    keys::KeyInfo ki;
    if (!ParseFunction(o.words[1], ki, error)) return 0;
    // A second key is refused: a keyboard key holds modifiers plus a single key.
    if (ki.Key2) return error = "a keyboard key takes modifiers and one key", 0;
    // The hardware index is set from the key record before KeyCode runs, so the code check uses
    // this key's matrix position.
    ki.HwIndex = r->nMatrix;
    if (tolm::KeyCode(ki) == tolm::kInvalidCode)
        return error = "function '" + o.words[1] + "' cannot be put on a keyboard key", 0;
    if (fn.value_or(false)) {
        // Only keys whose Fn slot falls within 0 to kFnSlots-1 have an Fn layer to write to.
        if (r->nFnSlot < 0 || r->nFnSlot >= tolm::kFnSlots)
            return error = "key '" + o.words[0] + "' has no Fn layer", 0;
        tolm::PutKeyFunction(*r, tolm::kFnLayer, ki);
    } else {
        tolm::PutKeyFunction(*r, tolm::kBaseLayer, ki);
    }
    // Key edits send only the key matrix.
    return device::kTolmApplyMatrix;
}

// The pad's lighting: effect, speed, brightness, direction and colours.
uint32_t EditPadLight(const Options& o, uint8_t* profile, std::string& error) {
    namespace pad = device::pad;
    // --colours is refused here with a hint, so the user is pointed to --colour-mask.
    if (o.values.count("colours"))
        return error = "the pad's colours in use are --colour-mask MASK (--colours counts colours)", 0;
    if (!KnownOptions(o, {"effect", "speed", "brightness", "direction", "colour", "colour-mask"}, error))
        return 0;
    std::optional<long long> effect, speed, bri, dir, mask;
    if (!IntOption(o, "effect", 1, pad::kEffects, effect, error) ||
        !IntOption(o, "speed", 1, 3, speed, error) || !IntOption(o, "brightness", 32, 256, bri, error) ||
        !IntOption(o, "direction", 1, 2, dir, error) ||
        !IntOption(o, "colour-mask", 0, (1 << pad::kColours) - 1, mask, error))
        return 0;
    // Brightness must fall in 32 to 256 and also be one of the four listed steps: 100 fails.
    if (bri && *bri != 32 && *bri != 80 && *bri != 112 && *bri != 256)
        return error = "--brightness takes 32, 80, 112 or 256", 0;
    if (effect && !Offered(app::gVar.pad.LedMask, *effect))
        return error = "effect " + std::to_string(*effect) + " is not offered by this pad", 0;
    std::optional<int> colourIndex;
    uint32_t colour = 0;
    if (!IndexedColour(o, "colour", pad::kColours, colourIndex, colour, error)) return 0;
    if (effect) pad::SetCurrentEffect(profile, static_cast<int32_t>(*effect - 1));
    pad::EffectRecord* fx = pad::Effect(profile, pad::CurrentEffect(profile));
    if (!fx) return error = "the profile's pad effect is out of range; choose one with --effect", 0;
    if (speed) fx->speed = static_cast<int32_t>(*speed);
    if (bri) fx->brightness = static_cast<int32_t>(*bri);
    // Direction 1 is stored as 6 and direction 2 as 5.
    if (dir) fx->direction = *dir == 1 ? 6 : 5;  // 6: the page's first direction button
    if (mask) fx->mask = static_cast<uint32_t>(*mask);
    if (colourIndex) {
        fx->colours[*colourIndex] = colour;
        // Setting a colour also turns that colour on in the mask. This happens after
        // --colour-mask, so a mask of 0 together with --colour sets just that one bit.
        fx->mask |= 1u << *colourIndex;
    }
    // The pad has no apply flags of its own here; 1 only signals success.
    return 1;
}

}  // namespace

int SetKeyboardOrPad(const CommonOptions& options, const std::string& device, const Options& o,
                     const std::string& profileName, bool apply) {
    MouseSession s;
    std::string error;
    // The session opens without its third option. The transport is installed later, only when
    // sending.
    if (!s.Open(options, error, false)) return Fail(kName, error);
    if (device == "kb" && app::gVar.opt.KbFw != device::kKbFwTolm)
        return Fail(kName, "no Tolm keyboard is configured (KbFw is not 20)");
    if (device == "pad" && app::gVar.opt.PadFw != device::kPadFwPad)
        return Fail(kName, "no pad is configured (PadFw is not 40)");
    profiles::ProfileRecord* record = s.Profile(profileName, error);
    if (!record) return Fail(kName, error);
    // Edit a copy: nothing is stored when the input is refused.
    auto edited = std::make_unique<profiles::ProfileRecord>(*record);
    // The edit functions work on the copy's raw bytes through the keyboard and pad layout helpers.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(edited.get());
    uint32_t flags = 0;
    if (device == "kb" && o.what == "light")
        flags = EditKeyboardLight(o, bytes, error);
    else if (device == "kb" && o.what == "key")
        flags = EditKeyboardKey(o, bytes, error);
    else if (device == "pad" && o.what == "light")
        flags = EditPadLight(o, bytes, error);
    else
        return UsageError(
            kName, std::string(device == "kb" ? "the keyboard takes light or key" : "the pad takes light") +
                       ", not '" + o.what + "'");
    // Every edit function returns 0 when it refuses input, and that refusal is reported as a usage
    // error.
    if (flags == 0) return UsageError(kName, error);
    *record = *edited;
    if (!s.store->SaveAll()) return Fail(kName, s.store->LastError());

    bool applied = false;
    if (apply) {
        // Errors while sending say the profile was already saved, because SaveAll ran first.
        if (!s.InstallTransportOnly(error)) return Fail(kName, "saved, but not sent: " + error);
        std::vector<int> progress;
        // All-modes writing is off for this command, and the flags from the edit decide what is
        // sent.
        if (!ApplyToKeyboardOrPad(device, *record, flags, false, &progress, error))
            return Fail(kName, "saved, but not sent: " + error);
        applied = true;
    }
    const char* what = device == "kb" ? "keyboard" : "pad";  // the device's name on the command line
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("profile", JsonValue::Str(record->Name()));
        root.Set("device", JsonValue::Str(what));
        root.Set("setting", JsonValue::Str(o.what));
        root.Set("flags", JsonValue::Int(flags));
        // "applied" appears in the JSON only when sending was requested.
        if (apply) root.Set("applied", JsonValue::Bool(applied));
        PrintJson(root);
    } else {
        std::printf("Set %s %s of \"%s\"%s\n", what, o.what.c_str(), record->Name().c_str(),
                    applied ? (std::string("; sent to the ") + what).c_str() : "");
    }
    return 0;
}

}  // namespace tarsel::cli
