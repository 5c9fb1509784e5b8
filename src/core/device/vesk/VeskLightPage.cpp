/*
 * Translates between a mode's lighting record and the states edited by three lighting pages: the
 * standard page, the two-zone page and the signature page. Each page has an effect list filtered
 * by gVar.ms.LedMask. Each also has a Load that reads one effect entry and clamps speed and
 * brightness into the encoder's LightRangeOf ranges, and a Save that writes an edited state back
 * into the record. The two-zone page keeps both zones' effects in separate bytes of the record's
 * effect field. The signature page packs its sub-mode and two extra values into the entry's
 * colourCount, the same bytes EncodeLightB reads.
 */
#include "core/device/vesk/VeskLightPage.h"

#include <algorithm>

#include "core/config/GlobalVars.h"
#include "core/config/VeskVariant.h"

namespace tarsel::device {

namespace {

using app::gVar;

// Direction codes kept in an entry's direction field; LoadStdEffect treats any value other than 3
// as down.
constexpr int kDirectionUp = 3, kDirectionDown = 4;

// Appends n in decimal to the prefix, e.g. Key("tc_ms_led", 3) gives "tc_ms_led3".
std::string Key(const char* prefix, int n) { return prefix + std::to_string(n); }

// Tail-effect mice get different names for effects 7, 10 and 11 and an extra hidden bit in
// StdLightEffects.
bool TailMouse() { return config::ConfiguredVeskVariant().HasTailEffects(); }

// An out-of-range index reads a default-constructed entry instead of indexing past the effects
// array.
const VeskLightEffect& Entry(const VeskLightRecord& light, int e) {
    static const VeskLightEffect kNone{};
    return e >= 0 && e < kVeskLightEffects ? light.effects[e] : kNone;
}

}  // namespace

// ---- the standard page -------------------------------------------------------------------------

std::string StdLightEffectName(int e) {
    // The last configured effect takes tc_ms_led10 before the table is consulted, so it overrides
    // cases 0..11; e.g. with n = 9, effect 8 is named tc_ms_led10, not tc_ms_led9.
    const int n = LightEffectCount();
    const bool tail = TailMouse();
    if (e == n - 1) return "tc_ms_led10";
    if (e >= 0 && e <= 6) return Key("tc_ms_led", e + 1);
    switch (e) {
        case 7:
            return tail ? "tc_ms3_led8" : "tc_ms_led8";
        case 8:
            return "tc_ms_led9";
        case 9:
            return "tc_ms2_led13";
        case 10:
            return tail ? "tc_ms_led11" : "tc_ms_led10";
        case 11:
            return tail ? "tc_ms_led10" : "";
        default:
            return "";
    }
}

std::vector<LightEffectItem> StdLightEffects() {
    // Bit i of the mask hides effect i; e.g. LedMask 0 with ShowReaction 0 on a mouse without tail
    // effects lists every configured effect except 9.
    int mask = gVar.ms.LedMask;
    if (gVar.ms.ShowReaction == 0) mask |= 1 << 9;
    if (TailMouse() && gVar.ms.ShowOneStream == 0) mask |= 1 << 10;
    std::vector<LightEffectItem> items;
    // Only indexes below LightEffectCount are listed, so mask bits at or past that count change
    // nothing.
    for (int i = 0; i < LightEffectCount(); ++i)
        if (!(mask & (1 << i))) items.push_back({i, StdLightEffectName(i)});
    return items;
}

StdLightState LoadStdEffect(const VeskLightRecord& light, int e) {
    // The encoder letter decides both the colour limit (LightColoursSent) and the speed and
    // brightness ranges used below.
    const char enc = ConfiguredLightEncoder();
    StdLightState s;
    s.effect = e;
    const VeskLightEffect& fx = Entry(light, e);
    // Option rows are read only for e in 0..14; for any other e the show flags stay false and
    // capacity stays 0, so no swatches are in use.
    const int* opt = e >= 0 && e < 15 ? gVar.ms.LedOpt[e].nOpt : nullptr;
    if (opt) {
        s.showSpeed = opt[0] != 0, s.showBrightness = opt[1] != 0;
        s.showDirection = opt[2] != 0, s.showOption = opt[3] != 0;
        // e.g. nOpt[4] of 12 clamps to 10, then an encoder that sends 8 colours for e cuts it to
        // 8.
        s.capacity = std::min(std::clamp(opt[4], 0, kVeskLightColours), LightColoursSent(enc, e));
    }
    const LightRange r = LightRangeOf(enc, e);
    s.speed = std::clamp<int>(fx.speed, r.speedMin, r.speedMax);
    s.brightness = std::clamp<int>(fx.brightness, r.brightMin, r.brightMax);
    s.directionUp = fx.direction == kDirectionUp;
    s.option = fx.optionSwitch != 0;
    // The colours the mouse gets first, then the others in their order.
    std::vector<uint32_t> used, rest;
    for (int k = 0; k < kVeskLightColours; ++k) {
        // A masked slot counts as in use only while used still has room; masked slots past
        // capacity join rest in slot order. E.g. mask 0b1010 with capacity 1 orders the colours 1,
        // 0, 2, 3, 4..9, with count 1.
        const bool inUse = (fx.colourMask & (1u << k)) && static_cast<int>(used.size()) < s.capacity;
        (inUse ? used : rest).push_back(fx.colours[k]);
    }
    s.count = static_cast<int>(used.size());
    if (s.count == 0 && s.capacity > 0) s.count = 1;  // the first colour, so that it can be set
    used.insert(used.end(), rest.begin(), rest.end());
    // used plus rest always holds kVeskLightColours entries, so this fills the whole swatch array.
    std::copy(used.begin(), used.end(), s.colours.begin());
    return s;
}

void SaveStdEffect(VeskLightRecord& light, const StdLightState& s) {
    // An out-of-range effect leaves the record untouched, including its current effect.
    if (s.effect < 0 || s.effect >= kVeskLightEffects) return;
    light.effect = s.effect;
    VeskLightEffect& fx = light.effects[s.effect];
    fx.speed = s.speed;
    fx.brightness = s.brightness;
    fx.optionSwitch = s.option ? 1 : 0;
    fx.direction = s.directionUp ? kDirectionUp : kDirectionDown;
    // The swatches go back in displayed order, so the colours in use end up in slots 0..count-1
    // and the mask can simply be the low count bits.
    std::copy(s.colours.begin(), s.colours.end(), fx.colours);
    const int count = std::clamp(s.count, 0, kVeskLightColours);
    // e.g. count 3 gives mask 0b111, count 0 gives 0.
    fx.colourMask = (1u << count) - 1;
    // Effect 7 without colours keeps a full mask, as the mouse's own setting expects.
    if (count == 0 && s.effect == 7) fx.colourMask = 255;
    fx.colourCount = count;
}

// ---- the two-zone page -------------------------------------------------------------------------

std::vector<LightEffectItem> TwoZoneLightEffects() {
    // Names by index 0..4; LedMask bits 0..4 hide the matching entries.
    static const char* const kNames[5] = {"tc_ms2_led4", "tc_ms2_led1", "tc_ms2_led2", "tc_ms2_led3",
                                          "tc_ms2_led11"};
    std::vector<LightEffectItem> items;
    for (int i = 0; i < 5; ++i)
        if (!(gVar.ms.LedMask & (1 << i))) items.push_back({i, kNames[i]});
    return items;
}

ZoneLightState LoadZone(const VeskLightRecord& light, int zone) {
    ZoneLightState z;
    const uint32_t index = static_cast<uint32_t>(light.effect);
    // Zone 0 reads byte 0 of the effect field, zone 1 byte 2; e.g. 0x00030001 gives zone 0 effect
    // 1 and zone 1 effect 3, each passed through ValidLightEffect for encoder D.
    z.effect = ValidLightEffect('D', static_cast<uint8_t>(index >> (zone ? 16 : 0)));
    const VeskLightEffect& fx = light.effects[zone ? 1 : 0];
    const LightRange r = LightRangeOf('D', z.effect);
    z.speed = std::clamp<int>(fx.speed, r.speedMin, r.speedMax);
    z.brightness = std::clamp<int>(fx.brightness, r.brightMin, r.brightMax);
    z.option = fx.optionSwitch != 0;
    std::copy(fx.colours, fx.colours + kZoneColours, z.colours.begin());
    // Bit 7 of the stored mask is dropped, and only the seven swatch bits are kept.
    z.selected = fx.colourMask & 0x7F;
    return z;
}

void SaveZone(VeskLightRecord& light, int zone, const ZoneLightState& z) {
    uint32_t index = static_cast<uint32_t>(light.effect);
    const int shift = zone ? 16 : 0;
    // Only this zone's byte changes; e.g. index 0x00030001 with zone 1 set to effect 2 becomes
    // 0x00020001.
    index = (index & ~(0xFFu << shift)) | (static_cast<uint32_t>(z.effect & 0xFF) << shift);
    light.effect = static_cast<int32_t>(index);
    VeskLightEffect& fx = light.effects[zone ? 1 : 0];
    fx.speed = z.speed;
    fx.brightness = z.brightness;
    fx.optionSwitch = z.option ? 1 : 0;
    std::copy(z.colours.begin(), z.colours.end(), fx.colours);
    fx.colourMask = 0x80u | (z.selected & 0x7F);
}

// ---- the signature page ------------------------------------------------------------------------

std::vector<LightEffectItem> SigLightEffects() {
    // Names by index 0..4; LedMask bits 0..4 hide the matching entries.
    static const char* const kNames[5] = {"tc_ms2_led4", "tc_ms2_led1", "tc_ms2_led2", "tc_ms2_led10",
                                          "tc_ms2_led3"};
    std::vector<LightEffectItem> items;
    for (int i = 0; i < 5; ++i)
        if (!(gVar.ms.LedMask & (1 << i))) items.push_back({i, kNames[i]});
    return items;
}

// LoadSig clamps a stored sub-mode into the first..last value of this list.
std::vector<int> SigSubModes(int e) {
    if (e == 2) return {1, 2, 3};
    if (e == 3 || e == 4) return {2, 3};
    return {};
}

std::string SigSubModeName(int id) {
    switch (id) {
        case 1:
            return "tc_ms2_led5";
        case 2:
            return "tc_ms2_led1";
        case 3:
            return "tc_ms2_led6";
        default:
            return "";
    }
}

SigLightState LoadSig(const VeskLightRecord& light, int e) {
    SigLightState s;
    // The effect is validated for encoder B before it indexes effects.
    s.effect = ValidLightEffect('B', e);
    const VeskLightEffect& fx = light.effects[s.effect];
    // colourCount holds a packed value here: byte 0 is the sub-mode, byte 1 extra1, byte 2 extra2.
    const uint32_t packed = static_cast<uint32_t>(fx.colourCount);
    s.subMode = static_cast<uint8_t>(packed);
    const std::vector<int> subs = SigSubModes(s.effect);
    // e.g. effect 3 with a stored sub-mode of 1 loads as 2; effects with no sub-modes keep the raw
    // byte.
    if (!subs.empty()) s.subMode = std::clamp(s.subMode, subs.front(), subs.back());
    const int b1 = static_cast<uint8_t>(packed >> 8), b2 = static_cast<uint8_t>(packed >> 16);
    // A zero byte means unset and loads 4 or 3; other values clamp to 1..10, e.g. a stored 12
    // loads as 10.
    s.extra1 = b1 == 0 ? 4 : std::clamp(b1, 1, 10);
    s.extra2 = b2 == 0 ? 3 : std::clamp(b2, 1, 10);
    const LightRange r = LightRangeOf('B', s.effect);
    s.speed = std::clamp<int>(fx.speed, r.speedMin, r.speedMax);
    s.brightness = std::clamp<int>(fx.brightness, r.brightMin, r.brightMax);
    std::copy(fx.colours, fx.colours + kSigColours, s.colours.begin());
    return s;
}

void SaveSig(VeskLightRecord& light, const SigLightState& s) {
    if (s.effect < 0 || s.effect >= kVeskLightEffects) return;
    light.effect = s.effect;
    VeskLightEffect& fx = light.effects[s.effect];
    // Speed is written only for effects 2..5; other effects keep their stored speed.
    if (s.effect >= 2 && s.effect <= 5) fx.speed = s.speed;
    fx.brightness = s.brightness;
    std::copy(s.colours.begin(), s.colours.end(), fx.colours);
    // The reverse of LoadSig's unpacking; e.g. sub-mode 3, extra1 4, extra2 3 packs to 0x030403.
    fx.colourCount = static_cast<int32_t>(static_cast<uint32_t>(s.subMode & 0xFF) |
                                          static_cast<uint32_t>(s.extra1 & 0xFF) << 8 |
                                          static_cast<uint32_t>(s.extra2 & 0xFF) << 16);
}

// Effect 1 shows brightness, effects 2, 3 and 5 the 148 slider and effect 4 the 152 slider.
// Swatches appear only with colourPanel, and only for effects 1 and 2.
SigControls SigControlsFor(int e, int c, bool colourPanel, bool hideDpiSw) {
    SigControls k;
    switch (e) {
        case 1:
            k.brightness = true;
            k.swatches = colourPanel ? 1 : 0;
            break;
        case 2:
        case 3:
        case 5:
            k.speed148 = true;
            k.swatches = colourPanel && e == 2 ? 1 : 0;
            break;
        case 4:
            k.speed152 = true;
            break;
        default:
            break;
    }
    // e.g. effect 3 with sub-mode 3, no colour panel and hideDpiSw false shows sub-modes, extra1
    // and extra2; sub-mode 2 would hide extra2.
    if (!colourPanel && !hideDpiSw && e >= 2 && e <= 4) {
        k.subModes = true;
        k.extra1 = c == 2 || c == 3;
        k.extra2 = c == 3;
    }
    return k;
}

}  // namespace tarsel::device
