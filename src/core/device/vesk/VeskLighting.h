#pragma once
// Vesk mouse lighting: the lighting record of a mode (1004 bytes at offset 9444 of the mode
// record), its defaults, and the six lighting encoders that write it into the general block.
//
// Encoders write only the block bytes they name; every other byte keeps the value the device
// returned. Colours in the record are 0x00BBGGRR; on the device a colour is a triple whose byte
// base + RGBIndex[c] holds channel c (0 red, 1 green, 2 blue).
// Pure model code: reads gVar.ms (RGBIndex, LedOpt, LedOffVal, ShowReaction, ShowDpiColor,
// LedParam, DpiSW) and gVar.opt.MsFw; no I/O.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::device {

constexpr int kVeskLightEffects = 14;  // effect entries 0..13
constexpr int kVeskLightColours = 10;  // colours of an effect entry
constexpr int kVeskZone2Entries = 3;   // second-zone entries (type 4)

#pragma pack(push, 1)
// One effect entry (68 bytes).
struct VeskLightEffect {
    int32_t speed = 0;
    int32_t brightness = 0;
    int32_t direction = 0;                     // 3 = up, 4 = down
    int32_t optionSwitch = 0;                  // 0 or 1
    uint32_t colours[kVeskLightColours] = {};  // 0x00BBGGRR
    uint32_t colourMask = 0;                   // bit k set: colour k in use
    int32_t extra = 0;                         // written by the LedParam2 defaults
    // Number of colours in use; some page variants keep packed sub-options here (bytes 0, 1, 2).
    int32_t colourCount = 0;
};

// One second-zone entry (12 bytes, type 4).
struct VeskZone2Entry {
    int32_t speed = 0;
    int32_t brightness = 0;
    uint32_t colour = 0;
};

// The lighting record (1004 bytes). Encoder D (two zones) reads byte 0 of `effect` as the effect
// of zone A and byte 2 as the effect of zone B.
struct VeskLightRecord {
    int32_t effect = 0;  // current effect index e, 0..13
    VeskLightEffect effects[kVeskLightEffects];
    int32_t defaultCode = 0;  // reserved for the default code; 0 after the defaults
    int32_t zone2Index = 0;   // second-zone index (type 4)
    VeskZone2Entry zone2[kVeskZone2Entries];
    int32_t unused1000 = 0;
};
#pragma pack(pop)

static_assert(sizeof(VeskLightEffect) == 68);
static_assert(offsetof(VeskLightEffect, direction) == 8);
static_assert(offsetof(VeskLightEffect, optionSwitch) == 12);
static_assert(offsetof(VeskLightEffect, colours) == 16);
static_assert(offsetof(VeskLightEffect, colourMask) == 56);
static_assert(offsetof(VeskLightEffect, extra) == 60);
static_assert(offsetof(VeskLightEffect, colourCount) == 64);
static_assert(sizeof(VeskZone2Entry) == 12);
static_assert(sizeof(VeskLightRecord) == kVeskLightRecordSize);
static_assert(offsetof(VeskLightRecord, effects) == 4);
static_assert(offsetof(VeskLightRecord, defaultCode) == 956);
static_assert(offsetof(VeskLightRecord, zone2Index) == 960);
static_assert(offsetof(VeskLightRecord, zone2) == 964);
static_assert(offsetof(VeskLightRecord, unused1000) == 1000);

// The record of a mode, copied out of / into the mode record's bytes.
VeskLightRecord GetLightRecord(const VeskModeRecord& mode);
void SetLightRecord(VeskModeRecord& mode, const VeskLightRecord& light);

// ---- block offsets (all types but 4) ----------------------------------------------------------
constexpr size_t kGenLightCode = 45;  // encoder A/E: effect code; B/C: high nibble class; D: zone B
constexpr size_t kGenLightOff = 122;  // encoder A: 0, or LedOffVal when the lighting is off
constexpr size_t kGenZoneA = 79;      // encoder D: zone A effect in the high nibble
// ---- block offsets of type 4 -------------------------------------------------------------------
constexpr size_t kGen4LightCode = 75;
constexpr size_t kGen4Zone2Index = 153;  // second-zone index, speed at 154, colour triple at 155..157

// Number of lighting effects configured: lighting option records in use (LedOpt1, LedOpt2, ...)
// counted up to the first one not in use.
int LightEffectCount();
// Effect code of encoders A, E and F: 0 when e + 1 is the configured effect count (the last
// effect switches the lighting off), else e + 1.
int LightEffectCode(int e);

// Writes colour `c` as a triple at `dst` in the channel order `index` (dst[index[ch]] = channel ch).
void PutColourTriple(uint8_t* dst, uint32_t colour, const uint8_t index[3]);

// Colour list of an effect: the triples (RGBIndex order) of the colours whose mask bit is set
// among colours 0 .. firstColours-1, in colour order, at most `maxCount` of them, packed from byte
// 0; the rest of the 30 bytes stays 0. Encoders A and E send the first eight colours in use of all
// ten (a mask of 0x3D1 sends colours 0, 4, 6, 7, 8 and 9); encoder D looks at colours 0..6 only.
struct VeskColourList {
    std::array<uint8_t, 3 * kVeskLightColours> bytes{};
    int count = 0;  // number of triples
};
VeskColourList MaskedColourList(const VeskLightEffect& e, int firstColours, int maxCount);

// The lighting encoder of the configured mouse: 'A' .. 'F'.
char ConfiguredLightEncoder();
// How many colours encoder `encoder` sends for effect `e` (at most that many of the colours in use
// reach the mouse; 0 for an effect that runs on the mouse's own colours).
int LightColoursSent(char encoder, int e);
// The nearest effect the encoder has: effects 0 .. LightEffectCount()-1 for A, E and F, 0..4 for
// B, C and each zone of D.
int ValidLightEffect(char encoder, int e);
// Speed and brightness ranges of the encoder's effects (the lighting pages' slider ranges).
struct LightRange {
    int speedMin, speedMax, brightMin, brightMax;
};
LightRange LightRangeOf(char encoder, int e);

// Lighting encoders. `blk` is the general block working buffer (at least kVeskGeneralBufLen
// bytes, see VeskGeneralBlock.h).
void EncodeLightA(uint8_t* blk, const VeskLightRecord& light);  // general lighting
void EncodeLightB(uint8_t* blk, const VeskLightRecord& light);  // MsFw >> 8 not 0, 2 or 3
void EncodeLightC(uint8_t* blk, const VeskLightRecord& light);  // MsFw >> 8 == 2
void EncodeLightD(uint8_t* blk, const VeskLightRecord& light);  // MsFw >> 8 == 3: two zones
void EncodeLightE(uint8_t* blk, const VeskLightRecord& light);  // low nibble of MsFw 3
void EncodeLightF(uint8_t* blk, const VeskLightRecord& light);  // type 4 (158-byte block)

// DefaultLight: lighting defaults for the modes in `modeMask` (bit n = mode n) from the lighting
// option records, LedParam/DpiSW (mode 0, copied to mode 2) and LedParam2/DpiSW2 (mode 1).
void VeskDefaultLight(VeskProfileArea& area, int modeMask);
// The second-zone defaults InitProfile applies after DefaultLight: speed 3, brightness 4, colour
// 0x0000FF in every entry of the modes in `modeMask`; the last of those modes gets index 1.
void VeskDefaultLightZone2(VeskProfileArea& area, int modeMask);

}  // namespace tarsel::device
