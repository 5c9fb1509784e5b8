/*
 * Builds the Tolm keyboard's data from a profile's keyboard area, using record accessors at fixed
 * offsets, defaults taken from the keyboard settings, and the encodings sent to the device.
 * FillMatrix turns the key records, Fn layers and gestures into a matrix of 32-bit entries, then
 * assigns macro buffers in a second pass and encodes each macro with EncodeMacro. MatrixBytes
 * writes that matrix big-endian over the device's copy. FillImage, RgbTable and LedBlockOf produce
 * the effect settings, the effect colours and the per-key LED planes. All of them read app::gVar,
 * so the keyboard settings and key tables must be loaded first; InitProfile sets up a fresh area.
 */
#include "core/device/tolm/TolmModel.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "core/config/GlobalVars.h"
#include "core/device/MacroKeyCode.h"
#include "core/device/SwitchKeys.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroRecord.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::device::tolm {

namespace {

const config::KbConfig& Kb() { return app::gVar.kb; }

template <typename T>
T Read(const uint8_t* p, size_t off) {
    T v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}
template <typename T>
void Write(uint8_t* p, size_t off, T v) {
    std::memcpy(p + off, &v, sizeof v);
}

// Writes v most significant byte first. Example: 0x12345678 becomes 12 34 56 78.
void PutBe(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// Default colours of every effect: red, blue, green, yellow, magenta, cyan, white (0x00BBGGRR).
constexpr uint32_t kEffectColours[7] = {0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Only the listed media codes have an encoding; any other code gives kInvalidCode, so KeyCode
// reports the function as unencodable.
uint32_t MediaCode(uint32_t code) {
    static const std::map<uint32_t, uint32_t> kMedia = {
        {0x21, 0x04000183}, {0x22, 0x040000CD}, {0x23, 0x040000B7}, {0x24, 0x040000B6}, {0x25, 0x040000B5},
        {0x26, 0x040000E9}, {0x27, 0x040000EA}, {0x28, 0x040000E2}, {0x30, 0x0400018A}, {0x31, 0x04000192},
        {0x32, 0x04000194}, {0x33, 0x04000221}, {0x34, 0x04000223}, {0x35, 0x04000224}, {0x36, 0x04000225},
        {0x37, 0x04000226}, {0x38, 0x04000227}, {0x39, 0x0400022A}};
    auto it = kMedia.find(code);
    return it == kMedia.end() ? kInvalidCode : it->second;
}

// Special functions map to fixed codes. 0xA2 gives 0, which is an empty entry rather than an
// invalid one.
uint32_t SpecialCode(const keys::KeyInfo& ki) {
    const uint32_t code = ki.Code();
    switch (code) {
        case 0x17:
            return 0x130;
        case 0xA2:
            return 0;
        case 0xA4: {
            // For 0xA4, Param packs three bytes: the low two go into the top two bytes of the
            // result, and the third is a key code turned into a HID usage in bits 8..15. The low
            // byte is always 0x20. Example: Param 0x00A00102 gives usage 0xE1 and the result
            // 0x0201E120.
            const uint8_t b32 = static_cast<uint8_t>(ki.Param), b33 = static_cast<uint8_t>(ki.Param >> 8);
            const uint8_t k = static_cast<uint8_t>(ki.Param >> 16);
            uint8_t usage;
            // Sided modifier and Windows key codes get fixed usages. Codes 0xF0..0xF6 pass through
            // unchanged, and every other code goes through VkToHidUsage.
            switch (k) {
                case 91:
                    usage = 0xE3;
                    break;
                case 92:
                    usage = 0xE7;
                    break;
                case 160:
                    usage = 0xE1;
                    break;
                case 161:
                    usage = 0xE5;
                    break;
                case 162:
                    usage = 0xE0;
                    break;
                case 163:
                    usage = 0xE4;
                    break;
                case 164:
                    usage = 0xE2;
                    break;
                case 165:
                    usage = 0xE6;
                    break;
                default:
                    usage = (k >= 0xF0 && k <= 0xF6) ? k : keys::VkToHidUsage(k);
            }
            return (uint32_t{b32} << 24) | (uint32_t{b33} << 16) | (uint32_t{usage} << 8) | 0x20;
        }
        case 0xA6:
            return 0x8140;
        case 0xA7:
            return 0x0250;
        case 0xA8:
            return 0x2040;
        case 0xA9:
            return 0x4040;
        case 0xAA:
            return 0x0040;
        case 0xAB:
            return 0x0650;
        case 0xB0:
            return 0x0B000300;
        case 0xB1:
            return 0x12000300;
        case 0xB2:
            return 0x0D000100;
        case 0xB3:
            return 0x0D000200;
        case 0xB4:
            return 0x0D000300;
        case 0xB5:
            return 0x0C000100;
        case 0xB6:
            return 0x0C000200;
        case 0xB7:
            return 0x0C000300;
        default:
            return kInvalidCode;
    }
}

// Key 250 with no modifiers has its own code. A modifier-only function (Key1 0) encodes a single
// modifier usage, with bits 0x08 and 0x80 sharing one code; a mix of several modifier bits gives
// 0.
uint32_t KeyboardKeyCode(const keys::KeyInfo& ki) {
    if (ki.Modifiers == 0 && ki.Key1 == 250) return 0x20000000;
    if (ki.Key1 == 0) {
        switch (ki.Modifiers) {
            case 0x01:
                return 0x060000E0;
            case 0x02:
                return 0x060000E1;
            case 0x04:
                return 0x060000E2;
            case 0x08:
            case 0x80:
                return 0x060000E3;
            case 0x10:
                return 0x060000E4;
            case 0x20:
                return 0x060000E5;
            case 0x40:
                return 0x060000E6;
            default:
                return 0;
        }
    }
    // Otherwise the modifier byte goes into bits 8..15 above the key's HID usage. Example:
    // Modifiers 0x02 with a key of usage 0x04 gives 0x0204.
    uint8_t usage = keys::VkToHidUsage(ki.Key1);
    if (ki.Key1 == 13) {  // Enter: the main key or the keypad's, by where the key sits
        // Only HwIndex 81 and 130 override the usage; any other position keeps VkToHidUsage's
        // value.
        if (ki.HwIndex == 81) usage = 0x28;
        if (ki.HwIndex == 130) usage = 0x58;
    }
    return (uint32_t{ki.Modifiers} << 8) | usage;
}

// HID usage of a macro event's key code; 0 when it has none.
uint8_t MacroUsage(uint8_t code) {
    // The generic, left and right codes of one modifier all give the same usage, so a macro event
    // does not keep the side. 0xF0..0xF2 pass through unchanged.
    switch (code) {
        case 16:
        case 160:
        case 161:
            return 0xE1;
        case 17:
        case 162:
        case 163:
            return 0xE0;
        case 18:
        case 164:
        case 165:
            return 0xE2;
        case 91:
        case 92:
            return 0xE3;
        case 0xF0:
        case 0xF1:
        case 0xF2:
            return code;
        default:
            return keys::VkToHidUsage(code);
    }
}

// Searches the Direct table for the effect code and returns column 2 for direction 2, otherwise
// column 1. An effect that is not listed gives 8 for direction 2 and 0 otherwise.
int DirectionValue(int effectCode, int direction) {
    const config::KbConfig& kb = Kb();
    for (int d = 0; d < kb.nDirect; ++d)
        if (kb.Direct[d][0] == effectCode) return direction == 2 ? kb.Direct[d][2] : kb.Direct[d][1];
    return direction == 2 ? 8 : 0;
}

// Why a key function has no matrix entry, for the user.
std::string WhyNoCode(const keys::KeyInfo& ki, const keys::CMacroList& macros) {
    // 96 bytes hold either message; snprintf truncates rather than writing past the buffer.
    char text[96];
    if (ki.Group() == keys::kGroupMacro && !macros.FindById(ki.MacroID))
        std::snprintf(text, sizeof text, "its macro 0x%06X is not in the macro library", ki.MacroID);
    else
        std::snprintf(text, sizeof text, "its function 0x%08X has no keyboard code", ki.FunID);
    return text;
}

// "key A" for table key k (by its own key code), "key 7" when it has no name.
std::string TableKeyName(int k) {
    // k must index g_defKEY; callers pass 0..kKeyRecords-1. The name comes from the default
    // table's key code, or from its modifier key when Key1 is 0, so it names the position whatever
    // function the profile put there.
    const config::KbKeyRecord& t = app::gVar.keys.g_defKEY[k];
    const uint8_t vk = t.Key1 ? t.Key1 : t.ModKey;
    const std::string name = vk ? keys::KeyName(vk) : std::string();
    return "key " + (name.empty() ? std::to_string(k) : name);
}

}  // namespace

// Key records sit 88 bytes apart from kOffKeys. A null profile or an out-of-range k gives nullptr.
config::KbKeyRecord* KeyRecord(uint8_t* profile, int k) {
    if (!profile || k < 0 || k >= kKeyRecords) return nullptr;
    return reinterpret_cast<config::KbKeyRecord*>(profile + kOffKeys + 88 * static_cast<size_t>(k));
}

// An effect counts when it is below nEffectNum or is the per-key colour effect, which may sit past
// nEffectNum but must stay below kKbMaxEffects.
bool IsEffect(int e) {
    return e >= 0 && e < config::kKbMaxEffects && (e < Kb().nEffectNum || e == Kb().GaoshouIndex);
}

EffectRecord* Effect(uint8_t* profile, int e) {
    if (!profile || !IsEffect(e)) return nullptr;
    return reinterpret_cast<EffectRecord*>(profile + kOffEffects +
                                           kEffectRecordSize * static_cast<size_t>(e));
}

uint32_t* GroupColours(uint8_t* profile, int g) {
    if (!profile || g < 0 || g >= kGroupSlots) return nullptr;
    // Each group has a 600-byte table from kOffGroupColours. g is checked against kGroupSlots, not
    // GaoshouGroupNum, so whether a group may be edited is the caller's check.
    return reinterpret_cast<uint32_t*>(profile + kOffGroupColours + 600 * static_cast<size_t>(g));
}

// The stored effect is returned raw; FillImage checks it with IsEffect before use.
int32_t CurrentEffect(const uint8_t* profile) { return Read<int32_t>(profile, kOffCurEffect); }
void SetCurrentEffect(uint8_t* profile, int32_t e) { Write<int32_t>(profile, kOffCurEffect, e); }
// The current group is stored in 16 bits, so SetCurrentGroup truncates larger values.
int CurrentGroup(const uint8_t* profile) { return Read<uint16_t>(profile, kOffCurGroup); }
void SetCurrentGroup(uint8_t* profile, int g) {
    Write<uint16_t>(profile, kOffCurGroup, static_cast<uint16_t>(g));
}

keys::KeyInfo* GestureRecord(uint8_t* profile, int g) {
    if (!profile || g < 0 || g >= kGestRecords) return nullptr;
    return reinterpret_cast<keys::KeyInfo*>(profile + kOffGestures + 88 * static_cast<size_t>(g));
}

// Modifier keys match by their modifier bit, and the last matching record wins. Other keys need an
// unmodified record with that Key1, and the first match wins. Records with FunID 0 are skipped,
// and -1 means no match.
int MatrixIndexOf(uint8_t vk) {
    const auto& table = app::gVar.keys.g_defKEY;
    uint8_t bit = 0, stored = 0;
    if (config::ModifierKeyRule(vk, bit, stored)) {
        int found = -1;
        for (const auto& r : table)
            if (r.FunID && (r.Modifiers & bit)) found = static_cast<int>(r.nMatrix);
        return found;
    }
    for (const auto& r : table)
        if (r.FunID && r.Modifiers == 0 && r.Key1 == vk) return static_cast<int>(r.nMatrix);
    return -1;
}

void InitProfile(uint8_t* profile) {
    if (!profile) return;
    // The whole keyboard area is zeroed before the default key table is copied in and the default
    // lighting applied, so nothing from older contents survives.
    std::memset(profile + kAreaBegin, 0, kAreaEnd - kAreaBegin);
    std::memcpy(profile + kOffKeys, app::gVar.keys.g_defKEY, 88 * kKeyRecords);
    DefaultLight(profile);
}

void DefaultLight(uint8_t* profile) {
    if (!profile) return;
    const config::KbConfig& kb = Kb();
    for (int e = 0; e < kb.nEffectNum; ++e) {
        EffectRecord* r = Effect(profile, e);
        if (!r) break;
        // Each effect has two LEDParam bytes. Each nibble of y plus 1 gives speed and brightness.
        // A high nibble of 8 in x selects direction 2, and a low nibble of 7 turns multicolour on.
        // Example: y 0x32 gives speed 4 and brightness 3.
        const uint8_t x = kb.LEDParam[2 * e], y = kb.LEDParam[2 * e + 1];
        r->speed = (y >> 4) + 1;
        r->brightness = (y & 0x0F) + 1;
        r->direction = (x >> 4) == 8 ? 2 : 1;
        r->multicolour = (x & 0x0F) == 7 ? 1 : 0;
        r->colourNo = 0;
        std::copy(std::begin(kEffectColours), std::end(kEffectColours), r->colours);
    }
    // The loader drops a DefLed whose effect the keyboard does not have; Effect() checks again.
    if (kb.DefLed[0] || kb.DefLed[1] || kb.DefLed[2] || kb.DefLed[3]) {
        if (EffectRecord* r = Effect(profile, kb.DefLed[0])) {
            SetCurrentEffect(profile, kb.DefLed[0]);
            r->speed = kb.DefLed[1];
            r->brightness = kb.DefLed[2];
            r->direction = kb.DefLed[3] == 0 ? 1 : kb.DefLed[3];
            r->multicolour = kb.DefLed[4];
        }
    }
    Write<uint16_t>(profile, kOffCurGroup, 0);
    // Slots below GaoshouGroupNum get flag 1 and every other slot gets 0.
    for (int g = 0; g < kGroupSlots; ++g) profile[kOffGroupFlags + g] = g < kb.GaoshouGroupNum ? 1 : 0;
    for (int g = 0; g < kb.GaoshouGroupNum && g < config::kKbMaxGroups; ++g) {
        uint32_t* colours = GroupColours(profile, g);
        bool cleared = false;
        // A group's table is zeroed only once it has at least one listed key, so a group with no
        // GaoshouKey entries keeps its existing bytes. Each listed key gets clrGaoshou at its
        // matrix index; a key with no usable index is logged and skipped.
        for (int j = 0; j < 132; ++j) {
            const uint8_t code = kb.GaoshouKey[g][j];
            if (!code) continue;
            if (!cleared) std::fill(colours, colours + kGroupColours, 0u), cleared = true;
            const int i = MatrixIndexOf(code);
            if (i < 0 || i >= kGroupColours) {
                app::Log("Error Value: GaoshouKey[%d][%d]=0x%x", g, j, code);
                continue;
            }
            colours[i] = kb.clrGaoshou;
        }
    }
    std::memcpy(profile + kOffGestures, app::gVar.keys.gestKeys, 88 * kGestRecords);
}

// Copies the record's first 36 bytes as a KeyInfo, then zeroes Key2 and reserved1 whatever the
// record held there.
keys::KeyInfo BaseLayerOf(const config::KbKeyRecord& r) {
    keys::KeyInfo ki;
    std::memcpy(static_cast<void*>(&ki), &r, 36);  // FunID, rectangle, matrix index, macro id, keys, Param
    ki.Key2 = 0;
    ki.reserved1 = 0;
    return ki;
}

// Makes the same 36-byte copy from the Fn layer's offset. The HwIndex taken from that copy is then
// replaced by the record's own matrix index.
keys::KeyInfo FnLayerOf(const config::KbKeyRecord& r) {
    keys::KeyInfo ki;
    std::memcpy(static_cast<void*>(&ki),
                reinterpret_cast<const uint8_t*>(&r) + offsetof(config::KbKeyRecord, FnFunID), 36);
    ki.HwIndex = r.nMatrix;  // the Fn layer sits on the same key
    ki.Key2 = 0;
    ki.reserved1 = 0;
    return ki;
}

// Picks the encoder by function group. Any unencodable function gives kInvalidCode, which Fill
// treats as an entry to switch off. Hardware functions pass their Param through as the code.
uint32_t KeyCode(const keys::KeyInfo& ki, const keys::CMacroList& macros) {
    const uint32_t code = ki.Code();
    switch (ki.Group()) {
        case keys::kGroupMouse:
            switch (code) {
                case 0x11:
                    return 0x070000F0;
                case 0x12:
                    return 0x070000F2;
                case 0x13:
                    return 0x070000F1;
                case 0x14:
                    return 0x070000F3;
                case 0x15:
                    return 0x070000F4;
                case 0x17:
                    return 0x130;
                default:
                    return kInvalidCode;
            }
        case keys::kGroupKey:
            return KeyboardKeyCode(ki);
        case keys::kGroupMedia1:
        case keys::kGroupMedia2:
            return MediaCode(code);
        case keys::kGroupMacro:  // by the macro's loop mode 0, 1, 2, other
            return MacroKeyCode(ki.MacroID, macros, {0x10000100, 0x10000500, 0x10000400, 0x10000000},
                                kInvalidCode);
        case keys::kGroupSpecial:
            return SpecialCode(ki);
        case keys::kGroupHw:
            return ki.Param;
        default:
            return kInvalidCode;
    }
}

// Layout: the repeat count as two big-endian bytes, with 0 stored as 1, then the events. A short
// event takes two bytes: a flag byte holding 0x80 for state 0 plus the delay, then the usage. A
// longer delay takes six bytes: the same pair with delay % 100, then 0, 3, and the hundreds
// big-endian. Example: a delay of 250 gives 50, usage, 0, 3, 0, 2. Encoding stops at the first
// all-zero event.
int EncodeMacro(const keys::StMacro& macro, uint8_t* out) {
    std::memset(out, 0, kMacroSize);
    const uint16_t repeat = macro.wRepeat ? macro.wRepeat : 1;
    out[0] = static_cast<uint8_t>(repeat >> 8);
    out[1] = static_cast<uint8_t>(repeat);
    size_t pos = 2;
    for (int n = 0; n < keys::kMacroEventSlots; ++n) {
        const keys::MacroEvent& ev = macro.events[n];
        if (ev.code == 0 && ev.amount == 0) break;
        const uint32_t d = ev.delay;
        // Long events start no later than byte 120 and short ones no later than byte 124, so the
        // event data ends by byte 126.
        if ((d > 127 && pos >= 121) || pos >= 125) break;  // the next event would not fit
        const uint8_t usage = MacroUsage(ev.code);
        // An event whose code has no usage is logged and dropped, and the loop goes on with the
        // next event.
        if (!usage) {
            app::Log("StMacro_To_HdMacro: get wrong hid");
            continue;
        }
        uint8_t first = ev.state == 0 ? 0x80 : 0;
        if (d <= 127) {
            // Delays below 3 are raised to 3, as is the remainder in the long form.
            first |= static_cast<uint8_t>(d < 3 ? 3 : d);
            out[pos++] = first;
            out[pos++] = usage;
        } else {
            const uint32_t low = d % 100, hundreds = std::min<uint32_t>(d / 100, 0xFFFF);
            first |= static_cast<uint8_t>(low < 3 ? 3 : low);
            out[pos++] = first;
            out[pos++] = usage;
            out[pos++] = 0;
            out[pos++] = 3;
            out[pos++] = static_cast<uint8_t>(hundreds >> 8);
            out[pos++] = static_cast<uint8_t>(hundreds);
        }
    }
    return static_cast<int>(pos + 2);
}

namespace {

// FillMatrix with its log lines and messages (`report`), or silently for the macro count.
FillResult Fill(uint8_t* profile, const keys::CMacroList& macros, bool report) {
    FillResult res;
    // Every line goes through here; the format is checked where it is written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    auto log = [report](const char* fmt, auto... args) {
        if (report) app::Log(fmt, args...);
    };
#pragma GCC diagnostic pop
    auto warn = [report](const char* text) {
        if (report) platform::ShowMessage(text, "Warning");
    };
    log("FillMatrix 0x%08X---------------------------------------",
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(profile)));
    // A null profile returns res as constructed, after the first log line.
    if (!profile) return res;
    Matrix& mx = res.matrix;
    const auto& table = app::gVar.keys.g_defKEY;

    // 1. The keys' own functions, and the Fn layer of keys with an Fn slot. Where each key's own
    // function went (its matrix position, or the Fn single-key table when its Fn layer is in use)
    // is where its macro number goes in step 4; -1 when it went nowhere.
    std::array<int, kKeyRecords> ownEntry, fnEntry;
    // -1 marks keys whose function reached no entry, so step 4 skips their macros.
    ownEntry.fill(-1);
    fnEntry.fill(-1);
    // switchOff clears the entry and marks it in res.off only for a real entry index. With -1 it
    // just records the message, which is how Fn layers with no single entry are reported.
    auto switchOff = [&](int entry, const std::string& what, const std::string& why) {
        if (entry >= 0 && entry < kMatrixEntries) {
            mx[entry] = 0;
            res.off[entry] = true;
        }
        log("Switched off: %s: %s", what.c_str(), why.c_str());
        res.switchedOff.push_back(what + ": " + why);
    };
    for (int k = 0; k < kKeyRecords; ++k) {
        const config::KbKeyRecord& r = *KeyRecord(profile, k);
        // Records with FunID 0 are empty and take no position. The position comes from the default
        // table, not from the profile's own record.
        if (!r.FunID) continue;
        const int i = static_cast<int>(table[k].nMatrix);
        const uint32_t code = KeyCode(BaseLayerOf(r), macros);
        if (code == kInvalidCode) {
            char text[96];
            std::snprintf(text, sizeof text, "Get Invaild keycode, key index=%d, MatrixInx=%d", k, i);
            warn(text);
            // An invalid code switches the position off only when no earlier key has filled it.
            // Positions past kMatrixPositions just get the warning.
            if (i < kMatrixPositions && !mx[i])
                switchOff(i, TableKeyName(k), WhyNoCode(BaseLayerOf(r), macros));
            continue;
        }
        if (i >= kMatrixPositions) {
            log("Error: nMatrixInx=%d", i);
            continue;
        }
        // The first key to take a position keeps it; later keys for the same position are logged
        // and dropped.
        if (mx[i]) {
            log("Error: Matrix[ %d ]=0x%x", i, mx[i]);
            continue;
        }
        const int s = r.nFnSlot;
        if (s == config::kFnSlotNone) {
            mx[i] = code;
            ownEntry[k] = i;
            continue;
        }
        if (s < 0 || s >= kFnSlots) {
            // A slot past the single-key table would land in the combination table.
            log("Error: Fn slot %d of key %d", s, k);
            mx[i] = code;
            ownEntry[k] = i;
            continue;
        }
        // With a valid Fn function, the key's own code moves to single slot s, the Fn code goes to
        // combo slot s, and the key's position holds kFnKeyFlag with s in the low bits.
        const uint32_t fn = KeyCode(FnLayerOf(r), macros);
        if (fn == kInvalidCode) {
            mx[i] = code;  // no Fn function: the key keeps its own
            ownEntry[k] = i;
            // An Fn function that cannot be encoded is off with the Fn layer; the user is told.
            if (r.FnFunID) {
                switchOff(-1, "Fn layer of " + TableKeyName(k), WhyNoCode(FnLayerOf(r), macros));
                // Both Fn slots are marked off although nothing was written there, so MatrixBytes
                // writes zeros over any device value in them.
                res.off[kFnSingleBase + s] = res.off[kFnComboBase + s] = true;
            }
            continue;
        }
        mx[kFnSingleBase + s] = code;
        mx[kFnComboBase + s] = fn;
        mx[i] = kFnKeyFlag | static_cast<uint32_t>(s);
        ownEntry[k] = kFnSingleBase + s;
        fnEntry[k] = kFnComboBase + s;
    }

    // 2. Positions 75 and 80 are one key: the one that is set serves both.
    if (mx[75] != mx[80]) {
        if (mx[80])
            mx[75] = mx[80];
        else
            mx[80] = mx[75];
    }

    // 3. Gestures take their positions.
    for (int g = 0; g < kGestRecords; ++g) {
        // Gestures run after the keys and overwrite a key's entry at their position whenever they
        // encode. An unencodable macro gesture switches off only an empty position.
        const keys::KeyInfo& gi = *GestureRecord(profile, g);
        const uint32_t code = KeyCode(gi, macros);
        if (gi.HwIndex >= static_cast<uint32_t>(kMatrixPositions)) continue;
        if (code != kInvalidCode)
            mx[gi.HwIndex] = code;
        else if (gi.Group() == keys::kGroupMacro && !mx[gi.HwIndex])  // its macro is gone
            switchOff(static_cast<int>(gi.HwIndex), "gesture " + std::to_string(g + 1),
                      WhyNoCode(gi, macros));
    }

    // 4. Macros: every distinct macro gets the next buffer number of this matrix, written into the
    // low byte of the entry that plays it.
    std::map<uint32_t, int> buffers;  // macro id -> buffer number
    std::set<uint32_t> asked;         // every macro asked for, also past the keyboard's places
    // A missing macro is logged and skipped. A macro seen for the first time is encoded into the
    // next kMacroSize block of res.macros and gets buffer number count+1, and later uses share
    // that number. The entry's low byte takes the number minus 1. Example: the second distinct
    // macro gets buffer 2, so its entries end in 0x01.
    auto place = [&](int layer, int k, const keys::KeyInfo& ki, int entry) {
        const keys::StMacro* m = macros.FindById(ki.MacroID);
        if (!m) {
            log("Key[%d][%d] Set To Macro NULL", layer, k);
            return;
        }
        auto it = buffers.find(m->dwID);
        log("Key[%d][%d] Set To Macro %s(0x%08x), Macro_Buffer_ID=%d", layer, k, m->Name().c_str(), m->dwID,
            it == buffers.end() ? 0 : it->second);
        // asked counts distinct macros that needed a buffer, including those refused once buffers
        // ran out; this count is what MacrosAsked returns.
        if (it == buffers.end() && asked.insert(m->dwID).second) ++res.asked;
        if (it == buffers.end()) {
            // Past kMaxMacros the entry is switched off. The message names a gesture for layer 2,
            // an Fn layer for layer 1, and the key for layer 0.
            if (res.count >= kMaxMacros) {
                log("Macro buffer full: Key[%d][%d]", layer, k);
                switchOff(entry,
                          layer == 2 ? "gesture " + std::to_string(k + 1)
                                     : (layer == 1 ? "Fn layer of " : "") + TableKeyName(k),
                          "no macro buffer of the keyboard is left for its macro");
                return;
            }
            res.macros.resize(static_cast<size_t>(res.count + 1) * kMacroSize);
            EncodeMacro(*m, res.macros.data() + static_cast<size_t>(res.count) * kMacroSize);
            it = buffers.emplace(m->dwID, ++res.count).first;
            log("New Assign Buffer_ID= %d", it->second);
        }
        mx[entry] = (mx[entry] & 0xFFFFFF00u) | static_cast<uint32_t>(it->second - 1);
        log("Matrix[%d][%d] = 0x%08x", layer, entry, mx[entry]);
    };
    // A HwIndex above 131 is warned about and its macro is not placed.
    auto ownIndexOk = [&](const keys::KeyInfo& ki) {
        if (ki.HwIndex <= 131) return true;
        warn("Matrix inx warning");
        return false;
    };
    for (int k = 0; k < kKeyRecords; ++k) {
        const config::KbKeyRecord& r = *KeyRecord(profile, k);
        const keys::KeyInfo base = BaseLayerOf(r), fn = FnLayerOf(r);
        // The base layer needs an entry from step 1; the Fn layer needs a combo slot from step 1.
        if (base.Group() == keys::kGroupMacro && ownIndexOk(base) && ownEntry[k] >= 0)
            place(0, k, base, ownEntry[k]);
        if (fn.Group() == keys::kGroupMacro && fnEntry[k] >= 0 && ownIndexOk(fn)) place(1, k, fn, fnEntry[k]);
    }
    for (int g = 0; g < kGestRecords; ++g) {
        const keys::KeyInfo& gi = *GestureRecord(profile, g);
        // Gesture macros use the gesture's HwIndex as their entry.
        if (gi.Group() == keys::kGroupMacro && ownIndexOk(gi)) place(2, g, gi, static_cast<int>(gi.HwIndex));
    }
    // A paired position switched off takes the other with it (both are one key).
    if (!mx[75] && (res.off[75] || res.off[80])) res.off[75] = res.off[80] = true;
    log("Gest------");
    for (int g = 0; g < kGestRecords; ++g) {
        const keys::KeyInfo& gi = *GestureRecord(profile, g);
        if (gi.FunID && gi.HwIndex < static_cast<uint32_t>(kMatrixPositions))
            log("Gest[%d]: Matrix[%u]=0x%08x", g, gi.HwIndex, mx[gi.HwIndex]);
    }
    return res;
}

}  // namespace

FillResult FillMatrix(uint8_t* profile, const keys::CMacroList& macros) {
    // The full run, with log lines and warning messages.
    return Fill(profile, macros, true);
}

int MacrosAsked(uint8_t* profile, const keys::CMacroList& macros) {
    // Runs the same fill silently and keeps only the number of distinct macros asked for.
    return Fill(profile, macros, false).asked;
}

void SetSwitchKeys(Matrix& m) {
    // Each non-zero KeySwVk code is written at its matrix position as kSwitchKeyBase plus the
    // code, overwriting what FillMatrix put there. Codes with no position are skipped.
    for (uint8_t v : app::gVar.ms.KeySwVk) {
        if (!v) continue;
        const int i = MatrixIndexOf(v);
        if (i >= 0 && i < kMatrixPositions) m[i] = kSwitchKeyBase + v;
    }
}

// Starts from the device's bytes when given, and writes only entries that are non-zero or marked
// in off, so every other entry keeps the device's value. Without device, every entry is written,
// zeros included.
std::array<uint8_t, kMatrixBytes> MatrixBytes(const Matrix& m, const uint8_t* device, const MatrixMask* off) {
    std::array<uint8_t, kMatrixBytes> out{};
    if (device) std::memcpy(out.data(), device, kMatrixBytes);
    for (int j = 0; j < kMatrixEntries; ++j)
        if (m[j] || !device || (off && (*off)[j])) PutBe(out.data() + 4 * j, m[j]);
    return out;
}

void FillImage(const uint8_t* profile, Image& image, bool writeAllModes) {
    const config::KbConfig& kb = Kb();
    // writeAllModes selects DefCfg over OurCfg for byte 0.
    image[0] = writeAllModes ? kb.DefCfg : kb.OurCfg;
    uint8_t* p = image.data() + kImageProfile;
    int cur = CurrentEffect(profile);
    if (!IsEffect(cur)) {
        app::Log("Current effect %d out of range", cur);
        cur = 0;
    }
    int group = CurrentGroup(profile);
    // A stored group at or past GaoshouGroupNum is sent as group 0, just as an invalid effect is
    // sent as effect 0.
    if (group >= kb.GaoshouGroupNum) group = 0;
    const int L = kb.LedModeSelectOffset, E = kb.nEffectOffset;
    p[L] = cur == kb.GaoshouIndex ? 1 : 0;
    p[L + 1] = static_cast<uint8_t>(cur + kb.EffectBase);
    p[L + 2] = static_cast<uint8_t>(group + kb.StartGp);
    for (int e = 0; e < kb.nEffectNum; ++e) {
        if (E + 2 * e + 1 >= config::kKbProfileMarkerPos) break;  // the loader keeps this from happening
        const EffectRecord* r = Effect(const_cast<uint8_t*>(profile), e);
        // Each effect takes two bytes: the direction value and colour number (7 for multicolour),
        // then speed and brightness each less one, a nibble apiece. Example: direction value 8,
        // colourNo 2, speed 4 and brightness 3 give 0x82 and 0x32.
        const uint8_t low = r->multicolour ? 7 : (r->colourNo & 0x0F);
        const int dir = DirectionValue(e + kb.EffectBase, r->direction);
        p[E + 2 * e] = static_cast<uint8_t>(((dir & 0x0F) << 4) | low);
        p[E + 2 * e + 1] =
            static_cast<uint8_t>((((r->speed - 1) & 0x0F) << 4) | ((r->brightness - 1) & 0x0F));
    }
    p[62] = 0x5A;
    p[63] = 0xA5;
}

std::vector<uint8_t> RgbTable(const uint8_t* profile) {
    const config::KbConfig& kb = Kb();
    // The table is kRgbLeadZeros zero bytes followed by kRgbPerEffect bytes for each effect, each
    // holding seven 3-byte colours.
    std::vector<uint8_t> out(kRgbLeadZeros + kRgbPerEffect * kb.nEffectNum, 0);
    for (int e = 0; e < kb.nEffectNum; ++e) {
        const EffectRecord* r = Effect(const_cast<uint8_t*>(profile), e);
        for (int c = 0; c < 7; ++c) {
            uint8_t* t = out.data() + kRgbLeadZeros + kRgbPerEffect * e + 3 * c;
            const uint32_t clr = r->colours[c];
            // RGBIndex places the low, middle and high colour bytes within each triple, taken
            // modulo 3 so they stay inside it. Example: RGBIndex {1, 0, 2} puts the low byte
            // second and the middle byte first.
            t[kb.RGBIndex[0] % 3] = static_cast<uint8_t>(clr);
            t[kb.RGBIndex[1] % 3] = static_cast<uint8_t>(clr >> 8);
            t[kb.RGBIndex[2] % 3] = static_cast<uint8_t>(clr >> 16);
        }
    }
    return out;
}

// Fills groups g and g+1, one half each; a half whose slot is past kGroupSlots stays zero. Each
// half holds three planes of kPlaneBytes: bits 16..23 of the colour first, then bits 8..15, then
// the low byte.
LedBlock LedBlockOf(const uint8_t* profile, int g) {
    LedBlock block{};
    const auto& table = app::gVar.keys.g_defKEY;
    const int keys = std::min(app::gVar.keys.nKbKeys, kKeyRecords);  // the profile holds 132 key records
    for (int half = 0; half < 2; ++half) {
        const uint32_t* colours = GroupColours(const_cast<uint8_t*>(profile), g + half);
        if (!colours) continue;
        uint8_t* planes = block.data() + kGroupBlockBytes * half;
        auto put = [&](int led, uint32_t clr) {
            planes[led] = static_cast<uint8_t>(clr >> 16);
            planes[kPlaneBytes + led] = static_cast<uint8_t>(clr >> 8);
            planes[2 * kPlaneBytes + led] = static_cast<uint8_t>(clr);
        };
        for (int k = 0; k < keys; ++k) {
            // Keys absent from the default table are skipped. The colour is looked up by the
            // default table's matrix index but written at the profile record's LED index nMatrix2.
            if (!table[k].FunID) continue;
            const config::KbKeyRecord& r = *KeyRecord(const_cast<uint8_t*>(profile), k);
            const int led = static_cast<int>(r.nMatrix2);
            if (led > 131 || led < 0) {
                app::Log("ERROR: GET Key(Func=%s, MatrixInx=%d)", keys::KeyName(r.Key1).c_str(), led);
                continue;
            }
            const uint32_t clr =
                table[k].nMatrix < static_cast<uint32_t>(kGroupColours) ? colours[table[k].nMatrix] : 0;
            put(led, clr);
            // A lit key on any of kSharedLeds lights every shared LED with its colour; later keys
            // can overwrite them.
            if (clr &&
                std::find(std::begin(kSharedLeds), std::end(kSharedLeds), led) != std::end(kSharedLeds))
                for (int s : kSharedLeds) put(s, clr);
        }
    }
    return block;
}

int UpdateSwitchEntries(uint8_t* matrixBytes, int mode) {
    // Delegates to the shared routine with an encoder: mode 1 writes kSwitchKeyBase plus the key
    // code, and any other mode writes the key's HID usage, both as four big-endian bytes.
    return device::UpdateSwitchEntries(matrixBytes, kMatrixPositions, mode, [](uint8_t v, int m) {
        std::array<uint8_t, 4> be;
        PutBe(be.data(), m == 1 ? kSwitchKeyBase + v : keys::VkToHidUsage(v));
        return be;
    });
}

}  // namespace tarsel::device::tolm
