#pragma once
// Vesk mouse: key assignments and macros in device form.
//
// A key function (KeyInfo) becomes a 32-bit device code, sent little-endian; byte 0 is the code
// kind: 0x11/0x12 mouse actions, 0x21 keyboard, 0x22 consumer keys, 0x31..0x33 fire-key targets,
// 0x41/0x42 DPI actions, 0x50 switch actions, 0x60 game preset and recoil macro, 0x70 macro.
// The 20 codes of a mode form its 80-byte key matrix. Every macro or recoil macro a key refers to
// is encoded once per apply into a 512-byte device buffer (510 bytes of it are sent) and given a
// buffer number, which the matrix code carries in byte 1.
//
// Pure model code: no I/O. Reads gVar (MsFw, Debug), the current sensor and the mode-0 default
// key table; logs and shows the messages of an invalid key.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/config/KeyInfo.h"
#include "core/device/vesk/VeskProfileArea.h"
#include "core/keys/MacroList.h"
#include "core/keys/MacroRecord.h"

namespace tarsel::device {

// ---- device codes ----------------------------------------------------------------------------
constexpr uint32_t kVeskInvalidCode = 0xFFFFFFFFu;  // "-1": the function has no device encoding
constexpr uint32_t kVeskKeyOffCode = 0x150;         // key off; every matrix slot starts with it

constexpr uint8_t kVeskKindMacro = 0x70;         // byte 0 of a macro code
constexpr uint8_t kVeskKindPreset = 0x60;        // byte 0 of a game preset or recoil-macro code
constexpr uint8_t kVeskBulletBufferFlag = 0x80;  // byte 1 of a recoil-macro code: buffer | 0x80

// ---- key matrix ------------------------------------------------------------------------------
constexpr int kVeskMatrixSlots = 20;     // slot = hardware key index - 1
constexpr size_t kVeskMatrixBytes = 80;  // 20 codes x 4 bytes, little-endian
constexpr int kVeskMaxKeyModes = 3;
using VeskMatrixRow = std::array<uint32_t, kVeskMatrixSlots>;
using VeskMatrixBytes = std::array<uint8_t, kVeskMatrixBytes>;

// ---- macro buffers ---------------------------------------------------------------------------
constexpr size_t kVeskMacroBufSize = 512;   // one device buffer: count (2 bytes, high first) + 3 per event
constexpr size_t kVeskMacroSendLen = 510;   // bytes of a buffer sent to the device
constexpr size_t kVeskMacroHeader = 2;      // event count, high byte first
constexpr size_t kVeskMacroEventLen = 3;    // [type << 4 | delay bits 8..11, delay low byte, data]
constexpr size_t kVeskMacroPosLimit = 506;  // macros: an event is written while the position is below
constexpr size_t kVeskBulletPosOne = 503;   // recoil: a single output needs position <= 503
constexpr size_t kVeskBulletPosTwo = 500;   // recoil: a press/release pair needs position <= 500
constexpr int kVeskMacroMaxEvents = 168;    // (506 - 2) / 3
constexpr uint32_t kVeskMaxDelay = 0xFFF;   // 12 bits of delay (ms) fit in an event
using VeskMacroBuffer = std::array<uint8_t, kVeskMacroBufSize>;

// Buffer areas the apply sequence passes to the matrix builder.
constexpr int kVeskMacroAreaBuffers = 14;
constexpr int kVeskBulletAreaBuffers = 15;

// Macro event type nibbles (high nibble of byte 0 of an encoded event).
constexpr uint8_t kVeskEvButton = 1;      // data = button bit
constexpr uint8_t kVeskEvMoveX = 2;       // data = signed step (F9 negative, FA positive; recoil X)
constexpr uint8_t kVeskEvMoveY = 3;       // data = signed step (F7 negative, F8 positive; recoil Y)
constexpr uint8_t kVeskEvWheel = 4;       // data = signed steps (F5 up positive, F6 negative)
constexpr uint8_t kVeskEvKey = 5;         // data = HID keyboard usage
constexpr uint8_t kVeskEvModifier = 6;    // data = modifier bit
constexpr uint8_t kVeskEvRelease = 0x80;  // bit 7 of byte 0: release (buttons, keys, modifiers)

// keyinfo_to_hardware_code: the device code of one key entry, or kVeskInvalidCode when the
// function has no Vesk encoding (also for a macro id that names no macro in its list). Macro and
// recoil-macro codes carry buffer number 0 in byte 1; the matrix builder fills it in.
// Logs "keyinfo_to_hardware_code can't find macro id 0x%x", "get_macro_by_id_mcb can't find
// macro id 0x%x" and "FUN_HW dwHdCode=0x%x".
uint32_t keyinfo_to_hardware_code(const keys::KeyInfo& ki, const keys::CMacroList& macros = keys::MacroList,
                                  const keys::CMacroList& bullets = keys::BulletList);

// Consumer-key code of a media function code (0x21..0x28, 0x30..0x39), else kVeskInvalidCode.
uint32_t VeskMediaCode(uint32_t code);
// Fire-key group (byte 0) and bit (byte 1) of a target: mouse buttons F0..F4 -> 0x31, modifier
// keys -> 0x33, any other key -> 0x32 with its HID usage as the "bit".
void VeskFireTarget(uint8_t target, uint8_t& group, uint8_t& bit);

// Matrix builder. For modes 0 .. nModes-1 (at most 3) of `area`, using each mode's active key set:
// fills rows[m], encodes every macro a key refers to into the next buffer of `macroArea` and every
// recoil macro into the next buffer of `bulletArea`, and stores the buffer numbers in the macro
// records (Macro_Buffer_ID; the apply sequence clears them at its end, ClearMacroBufferIds).
// Buffers are numbered from 1; recoil buffers restart at 1 when the low nibble of MsFw is 2,
// else they continue after the last macro number. A macro that needs a buffer when its area is
// full is not encoded: its key gets the key-off code and "Macro buffer full: Key[%d][%d]" is
// logged (the areas are never overrun).
// Invalid keys show "Invalid key %d: FunID=0x%x, MacroID=0x%x, Name=%s" (empty caption) and keep
// key off; a macro key whose own matrix position is outside 1..20 shows "Matrix inx warning"
// (caption "Warning").
struct VeskMatrixResult {
    int nMacros = 0;      // macro buffers filled
    int nBullets = 0;     // recoil-macro buffers filled
    int firstBullet = 1;  // buffer number of the first recoil macro
    // The form the apply sequence uses: macros in the low 16 bits, recoil macros in the high 16.
    uint32_t Packed() const {
        return (static_cast<uint32_t>(nMacros) & 0xFFFF) | (static_cast<uint32_t>(nBullets) << 16);
    }
};
VeskMatrixResult BuildKeyMatrices(const VeskProfileArea& area, int nModes, VeskMatrixRow rows[],
                                  std::span<VeskMacroBuffer> macroArea, std::span<VeskMacroBuffer> bulletArea,
                                  keys::CMacroList& macros = keys::MacroList,
                                  keys::CMacroList& bullets = keys::BulletList);

// The 80 bytes of a matrix row as sent (codes little-endian, slot 0 first).
VeskMatrixBytes MatrixRowBytes(const VeskMatrixRow& row);

// Clears the buffer number of every record of both lists (end of an apply).
void ClearMacroBufferIds(keys::CMacroList& macros = keys::MacroList,
                         keys::CMacroList& bullets = keys::BulletList);

// StMacro_To_HdMacro: encodes a macro into `out` (cleared first) and returns the length in bytes
// (2 + 3 x events). At most 168 events fit; later events are dropped. Delays are in ms; a delay
// whose low byte is zero is sent with low byte 1, so 256 becomes 257 and 0 becomes 1; delays above 4095 are
// sent as 4095. Logs "StMacro_To_HdMacro: get wrong hid" for a key without HID usage (the event is still
// written).
size_t StMacro_To_HdMacro(const keys::StMacro& macro, VeskMacroBuffer& out);

// The recoil (bullet) variant: same form. A click whose value byte is 0 is sent as a press
// (delay = hold time) and a release (delay = the event's delay); with a hold time of 0 only the
// single output [type << 4, delay low byte, data] is sent. Movement steps FC become X (type 2)
// and Y (type 3) outputs. The delay low byte of the last output is raised to 1 when the end marker
// is reached. Pointer moves F7..FA, code 0 and keys without HID usage are skipped with
// "StMacro_To_HdMacro: get wrong hid".
size_t StMacro_To_HdMacro_Bullet(const keys::StMacro& macro, VeskMacroBuffer& out);

}  // namespace tarsel::device
