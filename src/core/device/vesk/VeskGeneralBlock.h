#pragma once
// Vesk mouse: the general block of a mode (report rate, DPI levels and colours, lighting,
// lift-off). The program reads the block from the device, updates the bytes it owns from the
// mode record and writes it back, so bytes no step names keep the device's values.
//
// Sent length: 140 bytes, or 158 bytes for type 4 (low nibble of MsFw 4: ten DPI levels,
// 16-bit codes, lighting from byte 75, no lift-off bytes). The encoders work on a larger
// zero-padded working buffer so that colour lists that run past the sent length stay inside it.
//
// Pure model code: reads gVar (MsFw, ShowLOD, DPIRGBIndex, ...), the current sensor and
// g_nCurDpiLevel; no I/O.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/device/vesk/VeskLighting.h"
#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::device {

constexpr size_t kVeskGeneralLen = 140;       // bytes sent, all types but 4
constexpr size_t kVeskGeneralLenType4 = 158;  // bytes sent, type 4
constexpr size_t kVeskGeneralBufLen = 192;    // working buffer (bytes past the sent length are never sent)
using VeskGeneralBuffer = std::array<uint8_t, kVeskGeneralBufLen>;

// ---- block offsets (all types but 4) ----------------------------------------------------------
constexpr size_t kGenMagic = 0;  // 0x64
constexpr uint8_t kGenMagicValue = 0x64;
constexpr size_t kGenSensor = 1;    // bits 0..5 sensor type number (read only)
constexpr size_t kGenRate = 2;      // bits 0..3 report-rate code; bit 7 separate X/Y
constexpr size_t kGenLevels = 3;    // bits 0..3 enabled levels; bits 4..7 current level's ordinal (from 1)
constexpr size_t kGenDisabled = 4;  // bit n set: DPI level n disabled (levels 0..7)
constexpr size_t kGenDpiCodes = 5;  // 8 levels: X codes, or X and Y codes with separate X/Y (5..20)
constexpr size_t kGenDpiCodesLen = 16;
constexpr size_t kGenDpiColours = 21;   // 8 levels x 3 bytes in DPIRGBIndex order (21..44)
constexpr size_t kGenLodLevels = 122;   // bits 0..3 lift-off level count (with ShowLOD)
constexpr size_t kGenLodMask = 123;     // lift-off disabled mask
constexpr size_t kGenLodValues = 124;   // lift-off values
constexpr size_t kGenClearAllV3 = 114;  // cleared on a write of all modes, low nibble of MsFw 3
constexpr size_t kGenClearAll = 122;    // cleared on a write of all modes, other types
constexpr uint8_t kGenSeparateXY = 0x80;
constexpr int kGenDpiLevels = 8;
// ---- type 4 --------------------------------------------------------------------------------------
constexpr size_t kGen4XLow = 5;    // X codes, low bytes of levels 0..9
constexpr size_t kGen4XHigh = 15;  // X codes, high bytes
constexpr size_t kGen4YLow = 25;   // Y codes with separate X/Y
constexpr size_t kGen4YHigh = 35;
constexpr size_t kGen4ClearLen = 30;    // bytes 5..34 cleared before the codes are written
constexpr size_t kGen4DpiColours = 45;  // 10 levels x 3 bytes (45..74)
constexpr int kGen4DpiLevels = 10;

// Bytes of the general block sent to the device: 140, or 158 for type 4.
size_t VeskGeneralLength();

// Report-rate code of a mode record rate: 0x125 -> 1, 0x250 -> 2, 0x500 -> 3, 0x1000 -> 4, else 3.
uint8_t VeskRateCode(uint32_t rate);

// Rate and DPI bytes of mode `modeNumber` (1..3; other numbers change nothing). Hardware codes
// come from the current sensor's DPI steps (a value not among them encodes as the nearest step); the current
// level is g_nCurDpiLevel[modeNumber - 1], or the sensor's DEFLEVEL when negative.
// `writeAllModes`: the model writes every mode (clears byte 114 for low nibble 3, else 122).
void EncodeRateDpi(uint8_t* blk, const VeskModeRecord& mode, int modeNumber, bool writeAllModes);
// The type-4 form: ten levels with 16-bit codes; byte 3 low nibble = number of levels in use.
// Reads g_nCurDpiLevel as EncodeRateDpi does.
void EncodeRateDpiType4(uint8_t* blk, const VeskModeRecord& mode, int modeNumber);

// Lift-off bytes (all types but 4, only called with ShowLOD): byte 122 low nibble = number of
// levels (high nibble kept), 123 = disabled mask, 124.. = the first lodCopyCount values (at most 10).
void EncodeLiftOff(uint8_t* blk, const VeskModeRecord& mode);

// The whole update of a block read from the device, in the device's order: rate and DPI, the
// lighting encoder chosen by MsFw (E for low nibble 3, else by MsFw >> 8: 3 -> D, 0 -> A,
// 2 -> C, other -> B), then the lift-off bytes with ShowLOD; type 4: the type-4 rate and DPI
// encoder and encoder F, no lift-off bytes. Send the first VeskGeneralLength() bytes.
// `blk` holds the block as read (zero-padded) and has room for at least kVeskGeneralBufLen bytes;
// a 500-byte read buffer will do.
void EncodeGeneralBlock(uint8_t* blk, const VeskModeRecord& mode, int modeNumber, bool writeAllModes);
inline void EncodeGeneralBlock(VeskGeneralBuffer& blk, const VeskModeRecord& mode, int modeNumber,
                               bool writeAllModes) {
    EncodeGeneralBlock(blk.data(), mode, modeNumber, writeAllModes);
}

}  // namespace tarsel::device
