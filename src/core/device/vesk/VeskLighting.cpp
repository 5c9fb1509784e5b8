/*
 * Encodes a mode's lighting record into a device block for six encoder layouts, A to F, and fills
 * default lighting records. A record is copied out of a mode's raw light bytes with
 * GetLightRecord, changed, then copied back with SetLightRecord. Each EncodeLight function writes
 * the code byte and the bytes its effect uses into the caller's blk; several writes keep one
 * nibble of a shared byte. Effect indexes become device codes through LightEffectCode, and each
 * colour's bytes are reordered by gVar.ms.RGBIndex. VeskDefaultLight and VeskDefaultLightZone2
 * reset the modes selected by a bit mask.
 */
#include "core/device/vesk/VeskLighting.h"

#include <algorithm>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/config/VeskVariant.h"
#include "core/platform/Log.h"

namespace tarsel::device {

VeskLightRecord GetLightRecord(const VeskModeRecord& mode) {
    VeskLightRecord r;
    // The record is a raw byte image of mode.light, so changes take effect only after
    // SetLightRecord copies it back.
    std::memcpy(&r, mode.light, sizeof r);
    return r;
}

void SetLightRecord(VeskModeRecord& mode, const VeskLightRecord& light) {
    std::memcpy(mode.light, &light, sizeof light);
}

int LightEffectCount() {
    int n = 0;
    while (n < static_cast<int>(std::size(app::gVar.ms.LedOpt)) && app::gVar.ms.LedOpt[n].bGiven) ++n;
    return n;
}

// The device code is index + 1, except that the last configured effect maps to 0, which
// EncodeLightA handles as the off case; e.g. with 9 effects, index 7 gives 8 and index 8 gives 0.
int LightEffectCode(int e) { return e + 1 == LightEffectCount() ? 0 : e + 1; }

void PutColourTriple(uint8_t* dst, uint32_t colour, const uint8_t index[3]) {
    // Byte ch of the colour (0 lowest) goes to dst[index[ch] % 3]; e.g. index {2,1,0} puts the low
    // byte in dst[2] and the high byte in dst[0]. The % 3 keeps every write within the three
    // bytes.
    for (int ch = 0; ch < 3; ++ch) dst[index[ch] % 3] = static_cast<uint8_t>(colour >> (8 * ch));
}

VeskColourList MaskedColourList(const VeskLightEffect& e, int maxColours) {
    VeskColourList list;
    // Only slots below min(maxColours, kVeskLightColours) are scanned, and each masked one adds
    // three bytes; e.g. mask 0b101 packs slots 0 and 2 into bytes 0..5 with count 2.
    for (int k = 0; k < std::min(maxColours, kVeskLightColours); ++k) {
        if (!(e.colourMask & (1u << k))) continue;
        PutColourTriple(&list.bytes[3 * list.count], e.colours[k], app::gVar.ms.RGBIndex);
        ++list.count;
    }
    return list;
}

namespace {

// Block offsets of encoder A (and E for codes 1..6), by effect code.
constexpr size_t kA1Speed = 46, kA1Dir = 47;
constexpr size_t kA2Bright = 48, kA2Colour = 49;
constexpr size_t kA3Speed = 52, kA3Count = 53, kA3List = 54, kA3ListLen = 21;
constexpr size_t kA4Speed = 75;
constexpr size_t kA5Speed = 76;
constexpr size_t kA6Bright = 77, kA6List = 78, kA6ListLen = 24;
constexpr size_t kA7Speed = 108, kA7List = 109, kA7ListLen = 6;
constexpr size_t kA8Speed = 115;
constexpr size_t kA9Speed = 116;
constexpr size_t kA10Speed = 117;
// Encoder E, codes 7..11.
constexpr size_t kE7Speed = 102, kE7List = 103, kE7ListLen = 6;
constexpr size_t kE8Speed = 109;
constexpr size_t kE9Speed = 110;
constexpr size_t kE10Speed = 111, kE10Count = 112, kE10List = 113;
constexpr size_t kE11Speed = 112;
// Encoders B and C.
constexpr size_t kBMode = 46, kBBright = 48, kBColour = 49, kBSpeed2 = 52, kBSpeed3 = 76;
constexpr size_t kBTail1 = 77, kBTail2 = 78;
// Encoder D: zone A and zone B.
constexpr size_t kDaMode = 80, kDaBright = 81, kDaColour = 82, kDaSpeed = 85, kDaSpeed2 = 108,
                 kDaSpeed3 = 109, kDaCount = 86, kDaList = 87;
constexpr size_t kDbMode = 46, kDbBright = 48, kDbColour = 49, kDbSpeed = 52, kDbSpeed2 = 75, kDbSpeed3 = 76,
                 kDbCount = 53, kDbList = 54;
constexpr size_t kDListLen = 21;  // seven colours
// Encoder F (type 4).
constexpr size_t kF1Speed = 76, kF1Dir = 77;
constexpr size_t kF2Bright = 78, kF2Colour = 79;
constexpr size_t kF3Speed = 82, kF3Count = 83, kF3List = 84;
constexpr size_t kF4Speed = 105;
constexpr size_t kF5Speed = 106;
constexpr size_t kF6Bright = 107, kF6List = 108;
constexpr size_t kF7Speed = 138, kF7List = 139;
constexpr size_t kF8Speed = 145;
constexpr size_t kF9Speed = 146;
constexpr size_t kF10Speed = 147;
constexpr size_t kF4Zone2Speed = 154, kF4Zone2Colour = 155;

constexpr int kMaxListColours = 8;  // encoders A, E and F send at most eight colours
constexpr int kDirectionUp = 3;

// An out-of-range index reads a default-constructed entry instead of indexing past effects.
const VeskLightEffect& EffectOf(const VeskLightRecord& light, int e) {
    static const VeskLightEffect kNone{};
    return e >= 0 && e < kVeskLightEffects ? light.effects[e] : kNone;
}

// (brightness << 4) | (speed & 0x0F)
uint8_t SpeedByte(const VeskLightEffect& e) {
    // e.g. brightness 4 and speed 2 give 0x42; speed bits above the low nibble are dropped.
    return static_cast<uint8_t>((e.brightness << 4) | (e.speed & 0x0F));
}
// brightness in the high nibble, the low nibble kept
void PutBrightHigh(uint8_t* blk, size_t at, const VeskLightEffect& e) {
    blk[at] = static_cast<uint8_t>((e.brightness << 4) | (blk[at] & 0x0F));
}
// speed in the low nibble, the high nibble kept
void PutSpeedLow(uint8_t* blk, size_t at, const VeskLightEffect& e) {
    blk[at] = static_cast<uint8_t>((blk[at] & 0xF0) | (e.speed & 0x0F));
}
void PutHigh(uint8_t* blk, size_t at, int nibble) {
    blk[at] = static_cast<uint8_t>((blk[at] & 0x0F) | ((nibble & 0x0F) << 4));
}
void PutList(uint8_t* blk, size_t at, const VeskColourList& list, size_t len) {
    // At most len bytes are copied, and never more than the list buffer holds; bytes past
    // list.count are copied as they sit in the buffer.
    std::memcpy(blk + at, list.bytes.data(), std::min(len, list.bytes.size()));
}
const uint8_t* RgbIndex() { return app::gVar.ms.RGBIndex; }

// Codes 1..6, common to encoders A and E.
void EncodeLightCommon(uint8_t* blk, int code, const VeskLightEffect& e, const VeskColourList& list) {
    switch (code) {
        case 1:
            blk[kA1Speed] = SpeedByte(e);
            blk[kA1Dir] = e.direction == kDirectionUp ? 1 : 0;
            break;
        case 2:
            PutBrightHigh(blk, kA2Bright, e);
            // Code 2 sends one colour: the first masked one.
            PutList(blk, kA2Colour, list, 3);
            break;
        case 3:
            blk[kA3Speed] = SpeedByte(e);
            blk[kA3Count] = static_cast<uint8_t>(list.count);
            PutList(blk, kA3List, list, kA3ListLen);
            break;
        case 4:
            blk[kA4Speed] = SpeedByte(e);
            break;
        case 5:
            blk[kA5Speed] = SpeedByte(e);
            break;
        case 6:
            PutBrightHigh(blk, kA6Bright, e);
            PutList(blk, kA6List, list, kA6ListLen);
            break;
        default:
            break;
    }
}

}  // namespace

void EncodeLightA(uint8_t* blk, const VeskLightRecord& light) {
    const int code = LightEffectCode(light.effect);
    const VeskLightEffect& e = EffectOf(light, light.effect);
    // Only slots 0..7 are scanned, so a masked colour in slot 8 or 9 is never sent.
    const VeskColourList list = MaskedColourList(e, kMaxListColours);
    blk[kGenLightCode] = static_cast<uint8_t>(code);
    // The off byte is cleared for every code and set to LedOffVal only for code 0.
    blk[kGenLightOff] = 0;
    switch (code) {
        case 0:
            blk[kGenLightOff] = static_cast<uint8_t>(app::gVar.ms.LedOffVal);
            break;
        case 7:
            blk[kA7Speed] = SpeedByte(e);
            PutList(blk, kA7List, list, kA7ListLen);
            break;
        case 8:
            blk[kA8Speed] = SpeedByte(e);
            break;
        case 9:
            blk[kA9Speed] = SpeedByte(e);
            break;
        case 10:
            PutSpeedLow(blk, kA10Speed, e);
            break;
        default:
            // Codes 1..6 use the layout shared with encoder E.
            EncodeLightCommon(blk, code, e, list);
            break;
    }
}

void EncodeLightE(uint8_t* blk, const VeskLightRecord& light) {
    // Unlike A, E never writes the off byte and has no code 0 case; code 0 falls through to
    // EncodeLightCommon, which writes nothing for it.
    const int code = LightEffectCode(light.effect);
    const VeskLightEffect& e = EffectOf(light, light.effect);
    const VeskColourList list = MaskedColourList(e, kMaxListColours);
    blk[kGenLightCode] = static_cast<uint8_t>(code);
    switch (code) {
        case 7:
            blk[kE7Speed] = SpeedByte(e);
            PutList(blk, kE7List, list, kE7ListLen);
            break;
        case 8:
            blk[kE8Speed] = SpeedByte(e);
            break;
        case 9:
            blk[kE9Speed] = SpeedByte(e);
            break;
        case 10:
            PutSpeedLow(blk, kE10Speed, e);
            if (app::gVar.ms.ShowReaction == 2) {  // reactive lighting with its own colours
                // Bits 0..6 hold the colour count and bit 7 the option switch; e.g. three colours
                // with the switch on give 0x83, followed by 9 list bytes.
                blk[kE10Count] = static_cast<uint8_t>(list.count | (e.optionSwitch ? 0x80 : 0));
                PutList(blk, kE10List, list, 3 * static_cast<size_t>(list.count));
            }
            break;
        case 11:
            PutSpeedLow(blk, kE11Speed, e);
            break;
        default:
            EncodeLightCommon(blk, code, e, list);
            break;
    }
}

namespace {

// Class of encoders B and C: effect 0 -> 0 (off), 1 -> 1, 2 or 3 -> 2, 4 -> 3; -1 for others.
int LightClass(int e) {
    switch (e) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
        case 3:
            return 2;
        case 4:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

// The class goes in the high nibble of the code byte, and for classes 2 and 3 the sub-mode goes in
// the low nibble. An effect with no class is logged, and the block is left unchanged.
void EncodeLightB(uint8_t* blk, const VeskLightRecord& light) {
    const int e = light.effect;
    const int k = LightClass(e);
    if (k < 0) {
        app::Log("EncodeLightB: no class for effect %d", e);
        return;
    }
    const VeskLightEffect& fx = EffectOf(light, e);
    PutHigh(blk, kGenLightCode, k);
    if (k == 0) {
        // Off clears the whole code byte, including the low nibble that PutHigh kept.
        blk[kGenLightCode] = 0;
        blk[kGenLightOff] = 1;
        return;
    }
    blk[kGenLightOff] = 0;
    if (k == 1) {
        blk[kBMode] = 2;
        blk[kBBright] = static_cast<uint8_t>(fx.brightness);
        // Class 1 overwrites the whole code byte with a fixed 0x11.
        blk[kGenLightCode] = 0x11;
        return;
    }
    // Within class 2, only effect 3 uses mode 3; class 3 stores its speed at a separate offset.
    blk[kBMode] = (k == 2 && e == 3) ? 3 : 2;
    blk[k == 2 ? kBSpeed2 : kBSpeed3] = static_cast<uint8_t>(fx.speed);
    // Packed tail: byte 0 of the entry's value at offset 64 is a sub-mode, bytes 1 and 2 its options.
    const uint32_t v = static_cast<uint32_t>(fx.colourCount);
    const uint8_t v0 = static_cast<uint8_t>(v), v1 = static_cast<uint8_t>(v >> 8),
                  v2 = static_cast<uint8_t>(v >> 16);
    // Only the sub-mode's low four bits reach the code byte. E.g. 0x030403 packed by SaveSig gives
    // sub-mode 3 with tail bytes 4 and 3. Sub-mode 2 sends only the first tail byte, and sub-mode
    // 1 sends neither.
    blk[kGenLightCode] = static_cast<uint8_t>((blk[kGenLightCode] & 0xF0) | (v0 & 0x0F));
    if (v0 == 2) blk[kBTail1] = v1;
    if (v0 == 3) {
        blk[kBTail1] = v1;
        blk[kBTail2] = v2;
    }
}

// Uses the same classes and offsets as B, but sends colours[0] instead of a packed tail.
void EncodeLightC(uint8_t* blk, const VeskLightRecord& light) {
    const int e = light.effect;
    const int k = LightClass(e);
    if (k < 0) {
        app::Log("EncodeLightC: no class for effect %d", e);
        return;
    }
    const VeskLightEffect& fx = EffectOf(light, e);
    PutHigh(blk, kGenLightCode, k);
    if (k == 0) {
        blk[kGenLightCode] = 0;
        blk[kGenLightOff] = 1;
    } else {
        blk[kGenLightOff] = 0;
        switch (k) {
            case 1:
                blk[kBMode] = 1;
                blk[kBBright] = static_cast<uint8_t>(fx.brightness);
                PutColourTriple(blk + kBColour, fx.colours[0], RgbIndex());
                break;
            case 2:
                blk[kBSpeed2] = static_cast<uint8_t>(fx.speed);
                if (e == 3) {
                    blk[kBMode] = 3;
                } else {
                    blk[kBMode] = 1;
                    PutColourTriple(blk + kBColour, fx.colours[0], RgbIndex());
                }
                break;
            case 3:
                blk[kBSpeed3] = static_cast<uint8_t>(fx.speed);
                break;
            default:
                break;
        }
    }
    // When ShowDpiColor is 0, the low nibble of the code byte is cleared after all writes,
    // removing whatever the block held there, since PutHigh keeps it.
    if (app::gVar.ms.ShowDpiColor == 0) blk[kGenLightCode] &= 0xF0;
}

namespace {

// Byte offsets of one zone for EncodeZone; zone B's effect nibble shares the general code byte,
// and zone A's uses kGenZoneA.
struct ZoneOffsets {
    size_t effect, mode, bright, colour, speed, speed2, speed3, count, list;
};
constexpr ZoneOffsets kZoneA{kGenZoneA, kDaMode,   kDaBright, kDaColour, kDaSpeed,
                             kDaSpeed2, kDaSpeed3, kDaCount,  kDaList};
constexpr ZoneOffsets kZoneB{kGenLightCode, kDbMode,   kDbBright, kDbColour, kDbSpeed,
                             kDbSpeed2,     kDbSpeed3, kDbCount,  kDbList};

void EncodeZone(uint8_t* blk, const ZoneOffsets& z, int effect, const VeskLightEffect& fx) {
    // Effect n is sent as n + 1 in the high nibble, and effect 4 as 0; e.g. effect 2 gives nibble
    // 3.
    PutHigh(blk, z.effect, effect == 4 ? 0 : effect + 1);
    // Effect 0 sends only mode 1 and colours[0]; its brightness, speed, count and list bytes keep
    // their old values.
    if (effect == 0) {
        blk[z.mode] = 1;
        PutColourTriple(blk + z.colour, fx.colours[0], RgbIndex());
        return;
    }
    // At most seven masked colours, which fills the 21 list bytes of kDListLen.
    const VeskColourList list = MaskedColourList(fx, 7);
    blk[z.mode] = effect == 1 ? 1 : 2;
    blk[z.bright] = static_cast<uint8_t>(fx.brightness);
    // The same speed goes to all three speed offsets.
    blk[z.speed] = blk[z.speed2] = blk[z.speed3] = static_cast<uint8_t>(fx.speed);
    blk[z.count] = static_cast<uint8_t>(list.count);
    PutList(blk, z.list, list, kDListLen);
}

}  // namespace

void EncodeLightD(uint8_t* blk, const VeskLightRecord& light) {
    const uint32_t index = static_cast<uint32_t>(light.effect);
    // Zone A reads byte 0 of the effect field and entry 0, and zone B reads byte 2 and entry 1,
    // the layout LoadZone and SaveZone use.
    EncodeZone(blk, kZoneA, static_cast<uint8_t>(index), light.effects[0]);
    EncodeZone(blk, kZoneB, static_cast<uint8_t>(index >> 16), light.effects[1]);
}

void EncodeLightF(uint8_t* blk, const VeskLightRecord& light) {
    const int code = LightEffectCode(light.effect);
    const VeskLightEffect& e = EffectOf(light, light.effect);
    // The first n colours whatever the mask, n = the colour count capped at 8.
    const int n = std::clamp<int>(e.colourCount, 0, kMaxListColours);
    VeskColourList list;
    for (int k = 0; k < n; ++k) PutColourTriple(&list.bytes[3 * k], e.colours[k], RgbIndex());
    list.count = n;
    const size_t listLen = 3 * static_cast<size_t>(n);
    // Encoder F writes its code at kGen4LightCode and, unlike A, never touches the off byte.
    blk[kGen4LightCode] = static_cast<uint8_t>(code);
    switch (code) {
        case 1:
            blk[kF1Speed] = SpeedByte(e);
            blk[kF1Dir] = e.direction == kDirectionUp ? 1 : 0;
            break;
        case 2:
            PutBrightHigh(blk, kF2Bright, e);
            PutList(blk, kF2Colour, list, 3);
            break;
        case 3:
            blk[kF3Speed] = SpeedByte(e);
            blk[kF3Count] = static_cast<uint8_t>(n);
            PutList(blk, kF3List, list, listLen);
            break;
        case 4:
            blk[kF4Speed] = SpeedByte(e);
            break;
        case 5:
            blk[kF5Speed] = SpeedByte(e);
            break;
        case 6:
            PutBrightHigh(blk, kF6Bright, e);
            PutList(blk, kF6List, list, listLen);
            break;
        case 7:
            // Eight colours run past the 158 bytes sent; the working buffer holds them and the
            // second zone below overwrites bytes 153..157.
            blk[kF7Speed] = SpeedByte(e);
            PutList(blk, kF7List, list, listLen);
            break;
        case 8:
            blk[kF8Speed] = SpeedByte(e);
            break;
        case 9:
            blk[kF9Speed] = SpeedByte(e);
            break;
        case 10:
            PutSpeedLow(blk, kF10Speed, e);
            break;
        default:
            break;
    }
    // Only the low byte of zone2Index picks the second-zone entry. An index past the table sends a
    // default entry, but the raw index is still written. Index 0 sends speed 0 but still sends its
    // entry's colour.
    const int d = static_cast<uint8_t>(light.zone2Index);
    const VeskZone2Entry zone = d < kVeskZone2Entries ? light.zone2[d] : VeskZone2Entry{};
    blk[kGen4Zone2Index] = static_cast<uint8_t>(d);
    blk[kF4Zone2Speed] = d != 0 ? static_cast<uint8_t>(zone.speed) : 0;
    PutColourTriple(blk + kF4Zone2Colour, zone.colour, RgbIndex());
}

namespace {

// e.g. bytes {3, 4, 3} give 0x030403.
uint32_t PackBytes(const uint8_t b[3]) {
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16);
}

// LedParam-style defaults of one mode: value 0 the effect, 1..5 speed, brightness, direction,
// option switch, colour mask; value 6 the extra value (only with `withExtra`).
void ApplyLedParam(VeskLightRecord& light, const uint32_t* v, const uint8_t dpiSw[3], bool withExtra) {
    // An effect past the table is logged and leaves the whole record unchanged.
    if (v[0] >= static_cast<uint32_t>(kVeskLightEffects)) {
        app::Log("DefaultLight: LedParam effect %u out of range", v[0]);
        return;
    }
    light.effect = static_cast<int32_t>(v[0]);
    VeskLightEffect& e = light.effects[v[0]];
    e.speed = static_cast<int32_t>(v[1]);
    e.brightness = static_cast<int32_t>(v[2]);
    e.direction = static_cast<int32_t>(v[3]);
    e.optionSwitch = static_cast<int32_t>(v[4]);
    e.colourMask = v[5];
    if (withExtra) e.extra = static_cast<int32_t>(v[6]);
    // The DpiSW bytes replace colourCount only when byte 1 is nonzero, packed in the same byte
    // order SaveSig uses.
    if (dpiSw[1] != 0) e.colourCount = static_cast<int32_t>(PackBytes(dpiSw));
}

// The parameters count as set when any of effect, speed, brightness or direction is nonzero.
bool AnyOfFirstFour(const uint32_t* v) { return v[0] || v[1] || v[2] || v[3]; }

}  // namespace

// Each mode whose bit is set in modeMask gets every entry reset: speed 2, brightness 4, option
// off, the LedOpt colours, and a mask covering the first nOpt[4] colours.
void VeskDefaultLight(VeskProfileArea& area, int modeMask) {
    const config::MsConfig& ms = app::gVar.ms;
    const int variant = config::ConfiguredVeskVariant().LightEncoder();
    int last = -1;
    for (int m = 0; m < kVeskModes; ++m) {
        if (!(modeMask & (1 << m))) continue;
        VeskLightRecord light = GetLightRecord(area.modes[m]);
        for (int i = 0; i < kVeskLightEffects; ++i) {
            const config::LedOptRecord& opt = ms.LedOpt[i];
            VeskLightEffect& e = light.effects[i];
            e.speed = 2;
            e.brightness = 4;
            e.optionSwitch = 0;
            std::copy(std::begin(opt.clr), std::end(opt.clr), e.colours);
            // The colour capacity is at most the ten colours an entry has.
            const int count = std::clamp(opt.nOpt[4], 0, kVeskLightColours);
            e.colourCount = count;
            // e.g. nOpt[4] of 3 gives count 3 and mask 0b111.
            e.colourMask = (1u << count) - 1;
        }
        // For LightEncoder values 1 and 2, entries 0..4 also get direction 3 and a single first
        // colour. Entries 1 and 2 get brightness 1, and the others 0. colourCount takes packed
        // values, where 0x030403 is sub-mode 3 with extras 4 and 3 in LoadSig's layout.
        if (variant == 1 || variant == 2) {
            static constexpr int32_t kPacked[5] = {1, 1, 0x030403, 0x030403, 0};
            for (int i = 0; i < 5; ++i) {
                VeskLightEffect& e = light.effects[i];
                e.direction = 3;
                e.brightness = (i == 1 || i == 2) ? 1 : 0;
                e.colours[0] = 0x0000FF;
                e.colourCount = kPacked[i];
            }
            light.effects[3].speed = 2;
        }
        light.defaultCode = 0;
        SetLightRecord(area.modes[m], light);
        last = m;
    }
    // Only the last selected mode gets effect 0 with speed 2, brightness 4 and direction 4;
    // earlier selected modes keep the effect their record already held.
    if (last >= 0) {
        VeskLightRecord light = GetLightRecord(area.modes[last]);
        light.effect = 0;
        light.effects[0].speed = 2;
        light.effects[0].brightness = 4;
        light.effects[0].direction = 4;
        SetLightRecord(area.modes[last], light);
    }
    // Mode 0's result is then copied byte for byte to mode 2, whether or not bit 2 of modeMask is
    // set.
    if ((modeMask & 1) && AnyOfFirstFour(ms.LedParam)) {
        VeskLightRecord light = GetLightRecord(area.modes[0]);
        ApplyLedParam(light, ms.LedParam, ms.DpiSW, false);
        SetLightRecord(area.modes[0], light);
        std::memcpy(area.modes[2].light, area.modes[0].light, kVeskLightRecordSize);
    }
    // Mode 1 uses the second parameter set, including its extra value.
    if ((modeMask & 2) && AnyOfFirstFour(ms.LedParam2)) {
        VeskLightRecord light = GetLightRecord(area.modes[1]);
        ApplyLedParam(light, ms.LedParam2, ms.DpiSW2, true);
        SetLightRecord(area.modes[1], light);
    }
}

// Each selected mode has every second-zone entry set to {3, 4, 0x0000FF}; only the last selected
// mode then gets zone2Index 1.
void VeskDefaultLightZone2(VeskProfileArea& area, int modeMask) {
    int last = -1;
    for (int m = 0; m < kVeskModes; ++m) {
        if (!(modeMask & (1 << m))) continue;
        VeskLightRecord light = GetLightRecord(area.modes[m]);
        for (VeskZone2Entry& z : light.zone2) z = {3, 4, 0x0000FF};
        SetLightRecord(area.modes[m], light);
        last = m;
    }
    if (last >= 0) {
        VeskLightRecord light = GetLightRecord(area.modes[last]);
        light.zone2Index = 1;
        SetLightRecord(area.modes[last], light);
    }
}

}  // namespace tarsel::device
