#pragma once
// The bytes of the Vesk command protocol: short commands on the command interface (6-byte feature
// report 5) and data blocks on the data interface (520-byte feature reports, id 4, or 6 on type 4).
// Pure functions: they build and read reports; the driver (CDrvVesk) sends them.
//
// Short command: five bytes c0..c4, c0 the command code, unnamed bytes 0. Command report:
//   byte 0 report id 5, bytes 1..5 c0..c4.
// Data block written (518 bytes, carried in report bytes 1..518; report byte 519 is 0):
//   0 block code, 1 sub-code (2 for macro blocks, else 0), 2 length byte (fixed per kind),
//   3..6 zero, 7.. payload (macro blocks: buffer index in byte 7, macro data from byte 8).
// Data block read: the 500 payload bytes at report bytes 8..507 (the first is block byte 7).
// Multi-byte values inside payloads are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/VeskVariant.h"

namespace tarsel::device {

// The variant decoder of the mouse type word lives with the configuration it is read from.
using config::ConfiguredVeskVariant;
using config::VeskVariant;

using VeskCmd = std::array<uint8_t, 5>;

constexpr uint8_t kVeskCmdReportId = 5;
constexpr size_t kVeskCmdReportLen = 6;
constexpr size_t kVeskDataReportLen = 520;
constexpr size_t kVeskBlockSize = 518;
constexpr size_t kVeskBlockCode = 0;
constexpr size_t kVeskBlockSub = 1;
constexpr size_t kVeskBlockLength = 2;
constexpr size_t kVeskBlockPayload = 7;
// Room for a payload in a written block (block bytes 7..517).
constexpr size_t kVeskBlockPayloadRoom = kVeskBlockSize - kVeskBlockPayload;
// A data read: the payload at report bytes 8..507.
constexpr size_t kVeskReadOffset = 8;
constexpr size_t kVeskReadSize = 500;

// Command codes (c0).
constexpr uint8_t kVeskCmdPsd = 0x01;       // identity code query
constexpr uint8_t kVeskCmdMode = 0x02;      // {02}: mode query; {02, mode + 1}: set the active mode
constexpr uint8_t kVeskCmdDebounce = 0x1A;  // {1A}: query; {1A, value}: set
constexpr uint8_t kVeskCmdLod2 = 0x1B;      // {1B, lod hardware code, calibration line}

// Block codes and length bytes.
constexpr uint8_t kVeskBlkMacro = 0x30;
constexpr uint8_t kVeskSubMacro = 2;
constexpr uint8_t kVeskBlkGun = 0x32;  // shares its code with the key matrix of mode 3
constexpr uint8_t kVeskLenMatrix = 0x50;
constexpr uint8_t kVeskLenLod = 0x0A;
constexpr uint8_t kVeskLenGun = 0x25;
constexpr uint8_t kVeskLenMacro = 0;

// Payload sizes.
constexpr size_t kVeskMatrixSize = 80;  // 20 key codes of 4 bytes
constexpr size_t kVeskLodBlockSize = 10;
constexpr size_t kVeskMacroDataSize = 510;
constexpr size_t kVeskGunDataSize = 63;   // 21 entries of 3 bytes
constexpr size_t kVeskGunValueByte = 36;  // payload byte overwritten with the mode's gun value
// The longest general block a write accepts: what fits in the block's payload room.
constexpr size_t kVeskMaxGeneralLen = kVeskBlockPayloadRoom;

// General block bytes read here (the general block encoder owns the rest).
constexpr size_t kVeskGenSensor = 1;      // bits 0-5: sensor type number
constexpr size_t kVeskGenDpi = 3;         // bits 0-3 level count, 4-7 current position (from 1)
constexpr size_t kVeskGenDpiMask = 4;     // bit n set: DPI level n disabled (all but type 4)
constexpr size_t kVeskGenLod = 122;       // bits 0-3 lift-off count, 4-7 current position (from 1)
constexpr size_t kVeskGenLodMask = 123;   // bit n set: lift-off level n disabled
constexpr int kVeskGenLodLevels = 8;      // lift-off levels the general block describes
constexpr size_t kVeskLodBlockLevel = 1;  // lift-off block byte: bits 4-7 current level + 1, 0-3 count

using VeskBlock = std::array<uint8_t, kVeskBlockSize>;
using VeskCmdReport = std::array<uint8_t, kVeskCmdReportLen>;
using VeskDataReport = std::array<uint8_t, kVeskDataReportLen>;

// Block codes per mode (1..3); 0 for a mode that has no such block.
constexpr uint8_t VeskGeneralCode(int mode) {
    return mode >= 1 && mode <= 3 ? static_cast<uint8_t>(mode << 4 | 1) : 0;
}
constexpr uint8_t VeskMatrixCode(int mode) {
    return mode >= 1 && mode <= 3 ? static_cast<uint8_t>(mode << 4 | 2) : 0;
}
// Only modes 1 and 2 have a lift-off block.
constexpr uint8_t VeskLodCode(int mode) {
    return mode == 1 || mode == 2 ? static_cast<uint8_t>(0x50 + mode) : 0;
}

// Reports.
VeskCmdReport MakeVeskCmdReport(const VeskCmd& cmd);
VeskDataReport MakeVeskDataReport(uint8_t reportId, const VeskBlock& block);
// A block with the header and `n` payload bytes (n is cut to kVeskBlockPayloadRoom).
VeskBlock MakeVeskBlock(uint8_t code, uint8_t sub, uint8_t length, const uint8_t* payload, size_t n);

// The blocks the program writes. Each returns nullopt for arguments the device has no block for.
// General block of mode 1..3; `len` at most kVeskMaxGeneralLen.
std::optional<VeskBlock> VeskGeneralBlock(const VeskVariant& v, int mode, const uint8_t* data, size_t len);
// Key matrix of mode 1..3 (80 bytes).
std::optional<VeskBlock> VeskMatrixBlock(int mode, const uint8_t* matrix);
// Lift-off block of mode 1..2 (10 bytes).
std::optional<VeskBlock> VeskLodBlock(int mode, const uint8_t* lod);
// Macro buffer `index` (1 or more, below 256) with its 510 bytes.
std::optional<VeskBlock> VeskMacroBlock(int index, const uint8_t* data);
// Gun data (63 bytes) with payload byte 36 replaced by the mode's gun value.
VeskBlock VeskGunBlock(const uint8_t* gun, uint8_t gunValue);

// Answers.
// Active mode from a mode query's answer: c1 when it is 1..3, else 0xFF (no known mode).
int VeskModeFromAnswer(const VeskCmd& answer);
constexpr int kVeskNoMode = 0xFF;
// True when the configured identity code is all zero or every byte equals the device's.
bool VeskIdentityMatches(const uint8_t* configured, const uint8_t* device);
// Sensor type number of a general block (byte 1, bits 0-5).
inline int VeskSensorType(const uint8_t* general) { return general[kVeskGenSensor] & 0x3F; }

// Current DPI level (from 0) named by a general block, or nullopt when the block names none that
// can be kept.
//   type 4: n = byte 3 >> 4 must lie in 1..(byte 3 & 0x0F), and the level n - 1 among the ten levels.
//   other:  mask = byte 4; walking levels 0..levelCount-1 the level at which the number of enabled
//           ones reaches n is taken (n itself when none does); kept when it lies in 0..levelCount-1.
//           Levels 8 and 9 have no mask bit and count as enabled. levelCount is cut to 10.
std::optional<int> VeskDecodeDpiLevel(const uint8_t* general, bool type4, int levelCount);
// Current lift-off level (from 0) from general bytes 122 (n = bits 4-7) and 123 (mask): the n-th
// enabled one of 8 levels; nullopt when there is none.
std::optional<int> VeskDecodeLodLevelFromGeneral(const uint8_t* general);
// Current lift-off level from a lift-off block: (byte 1 >> 4) - 1, not below 0; nullopt when it names
// a level beyond the ten a mode keeps.
std::optional<int> VeskDecodeLodLevelFromBlock(const uint8_t* lod);

// One DPI level as a general block describes it (for showing what a device holds).
struct VeskDpiCode {
    bool enabled = false;
    int x = 0;  // hardware code of X (type 4: 16 bits)
    int y = 0;  // hardware code of Y; equal to x without separate X/Y
};
// The DPI levels of a general block: 8 levels (type 4: 10). Separate X/Y is general byte 2 bit 7.
// All but type 4: codes from byte 5, one per level (two, X then Y, with separate X/Y); enabled
// means the level's bit of byte 4 is clear. Type 4: low bytes 5..14 and high bytes 15..24 of X,
// 25..44 the same for Y with separate X/Y; the first (byte 3 & 0x0F) levels are enabled.
std::vector<VeskDpiCode> VeskDpiCodesFromGeneral(const uint8_t* general, bool type4);

}  // namespace tarsel::device
