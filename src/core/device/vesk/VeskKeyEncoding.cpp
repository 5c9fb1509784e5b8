/*
 * Turns key assignments and macros into the Vesk device's byte forms. keyinfo_to_hardware_code
 * maps one key entry to a 32-bit code according to its group, using the helper tables for mouse,
 * media, special and fire-key functions. BuildKeyMatrices runs it over each mode's active key set
 * to fill the matrix rows and numbers the game-preset and recoil slots. It then hands macros and
 * recoil macros to AssignBuffers, which encodes each referenced record once with
 * StMacro_To_HdMacro or StMacro_To_HdMacro_Bullet and stores its buffer number in the record's
 * Macro_Buffer_ID. Those numbers must be zero when a build starts, and ClearMacroBufferIds resets
 * them.
 */
#include "core/device/vesk/VeskKeyEncoding.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/config/VeskVariant.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::device {

namespace {

// Packs four bytes little-endian, with b0 as the low byte, so Bytes(0x21, 0x02, 0x04, 0) gives
// 0x00040221 and is sent as 21 02 04 00.
constexpr uint32_t Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return static_cast<uint32_t>(b0) | (static_cast<uint32_t>(b1) << 8) | (static_cast<uint32_t>(b2) << 16) |
           (static_cast<uint32_t>(b3) << 24);
}

// Byte n of v, counted from the low byte: Byte(0x1234, 1) is 0x12.
uint8_t Byte(uint32_t v, int n) { return static_cast<uint8_t>(v >> (8 * n)); }

// Mouse-button functions (group 1).
uint32_t MouseCode(uint32_t code) {
    // Each result is the whole 32-bit device code. Codes outside 0x11..0x19 have no device form
    // and give kVeskInvalidCode.
    switch (code) {
        case 0x11:
            return 0x111;  // left click
        case 0x12:
            return 0x411;  // middle
        case 0x13:
            return 0x211;  // right (menu)
        case 0x14:
            return 0x1011;  // forward
        case 0x15:
            return 0x811;  // back
        case 0x16:
            return 0x2320131;  // double click
        case 0x17:
            return 0x3320131;  // three clicks
        case 0x18:
            return 0x112;  // wheel up
        case 0x19:
            return 0xFF12;  // wheel down
        default:
            return kVeskInvalidCode;
    }
}

// Run-mode bit of a macro code (byte 2): loop mode 0 -> 1, 1 -> 2, 2 -> 4, other -> 0.
uint8_t RunModeBit(uint32_t loopMode) {
    switch (loopMode) {
        case 0:
            return 0x01;
        case 1:
            return 0x02;
        case 2:
            return 0x04;
        default:
            return 0x00;
    }
}

// Repeat count of a macro code (byte 3): 0 becomes 1; counts above 255 do not fit and are sent as 255.
uint8_t RepeatByte(uint16_t repeat) {
    if (repeat == 0) return 1;
    return static_cast<uint8_t>(std::min<uint16_t>(repeat, 255));
}

uint32_t MacroCode(uint8_t kind, const keys::StMacro& m) {
    // Byte 1, the buffer number, starts at 0 and is filled in later by AssignBuffers. Example:
    // loop mode 1 with repeat 0 gives Bytes(0x70, 0, 0x02, 1) = 0x01020070.
    return Bytes(kind, 0, RunModeBit(m.dwLoopMode), RepeatByte(m.wRepeat));
}

// Sniper DPI: lock code of step index `param - 1` of the current sensor; 0 when there is no such step.
uint8_t SniperLockCode(uint32_t param) {
    // param counts the sensor's steps from 1, so param 1 reads lockCode[0]. The kMaxDpiSteps test
    // keeps the index inside the table even when nSteps is larger.
    const config::BuiltinSensor* s = config::FindSensorSteps(config::g_nCurSensor);
    if (!s || param < 1 || param > static_cast<uint32_t>(s->nSteps) || param > config::kMaxDpiSteps) return 0;
    return s->lockCode[param - 1];
}

uint32_t SpecialCode(const keys::KeyInfo& ki) {
    const uint32_t p = ki.Param;
    // Most functions map to a fixed code. Fire key, sniper DPI and game preset build their code
    // from bytes of Param, and the custom key passes Param through unchanged.
    switch (ki.Code()) {
        case 0xA2:
            return 0x150;  // key off
        case 0xA4: {       // fire key: target in p2, settings in p1 and p0
            uint8_t group = 0, bit = 0;
            // Example: p = 0x00A00503 has target 0xA0, which gives group 0x33 and bit 0x02, so the
            // code is Bytes(0x33, 0x02, 0x05, 0x03) = 0x03050233.
            VeskFireTarget(Byte(p, 2), group, bit);
            return Bytes(group, bit, Byte(p, 1), Byte(p, 0));
        }
        case 0xA6:
            return Bytes(0x42, SniperLockCode(p), 0, 0);  // sniper DPI
        case 0xA7:
            return 0x250;  // lighting
        case 0xA8:
            return 0x141;  // DPI up
        case 0xA9:
            return 0x241;  // DPI down
        case 0xAA:
            return 0x41;  // DPI loop
        case 0xAB:
            return 0x650;  // mode switch
        case 0xAC:
            return 0x450;  // report-rate switch
        case 0xAD:
            return p;  // custom key: the configured device value
        case 0xAE:
            return 0x750;  // lighting-effect switch
        case 0xAF:
            return 0x950;  // sniper (key snipe)
        case 0xC0: {       // game preset: selector s in bits 4..7 of p0, weapon in bits 0..3
            const uint8_t p0 = Byte(p, 0);
            // The two parts add back up to p0, so sel is p0 + 1 kept in a byte: 0x21 becomes 0x22
            // and 0xFF wraps to 0. The low nibble of byte 0 is numbered later by BuildKeyMatrices.
            const uint8_t sel = static_cast<uint8_t>(((p0 >> 4) << 4) + (p0 & 0x0F) + 1);
            return Bytes(kVeskKindPreset, sel, Byte(p, 3), Byte(p, 2));
        }
        case 0xC2:
            return 0x850;  // game action
        case 0xD0:
            return 0x10450;  // report rate up
        case 0xD1:
            return 0x20450;  // report rate down
        default:
            return kVeskInvalidCode;
    }
}

// Type nibble and data byte of a macro event code (the same table serves both encoders).
// Returns false for codes that have no fixed type here (wheel/move codes are handled by callers).
struct EventType {
    // Type nibble (a kVeskEv* value) that goes into the high nibble of the event's byte 0.
    uint8_t t = 0;
    // Data byte: a button or modifier bit, a HID usage, or a signed step.
    uint8_t d = 0;
};

// Keys, buttons and modifiers. `hidOk` is false for a key code without HID usage.
EventType KeyEventType(uint8_t code, bool& hidOk) {
    // Set first so that only the default branch can clear it.
    hidOk = true;
    // The generic, left and right virtual-key codes of Shift, Ctrl and Alt map to the same
    // modifier bit, so the side is not kept.
    switch (code) {
        case 0x10:
        case 0xA0:
        case 0xA1:
            return {kVeskEvModifier, 0x02};  // Shift
        case 0x11:
        case 0xA2:
        case 0xA3:
            return {kVeskEvModifier, 0x01};  // Ctrl
        case 0x12:
        case 0xA4:
        case 0xA5:
            return {kVeskEvModifier, 0x04};  // Alt
        case 0x5B:
        case 0x5C:
            return {kVeskEvModifier, 0x08};  // Windows
        case keys::kEvLeftButton:
            return {kVeskEvButton, 0x01};
        case keys::kEvRightButton:
            return {kVeskEvButton, 0x02};
        case keys::kEvMiddleButton:
            return {kVeskEvButton, 0x04};
        case keys::kEvForwardButton:
            return {kVeskEvButton, 0x08};
        case keys::kEvBackButton:
            return {kVeskEvButton, 0x10};
        default: {
            // A code without a usage still returns a key event with data 0. Each caller decides
            // whether to write it.
            const uint8_t usage = keys::VkToHidUsage(code);
            hidOk = usage != 0;
            return {kVeskEvKey, usage};
        }
    }
}

// Delays fit in 12 bits, so for example 5000 ms is sent as 4095.
uint32_t ClampDelay(uint32_t ms) { return std::min(ms, kVeskMaxDelay); }

// Byte 0 high bits of a delay (bits 8..11 of the delay) and its low byte.
uint8_t DelayHigh(uint32_t ms) { return static_cast<uint8_t>((ClampDelay(ms) >> 8) & 0x0F); }
uint8_t DelayLow(uint32_t ms) { return static_cast<uint8_t>(ClampDelay(ms) & 0xFF); }

// Writes one three-byte event and advances pos. It checks no bound, so callers must keep pos under
// their position limits before calling it.
void Put(VeskMacroBuffer& out, size_t& pos, uint8_t b0, uint8_t b1, uint8_t b2) {
    out[pos] = b0;
    out[pos + 1] = b1;
    out[pos + 2] = b2;
    pos += kVeskMacroEventLen;
}

void PutCount(VeskMacroBuffer& out, size_t pos) {
    // Derives the header count from the bytes written: pos 11 gives (11 - 2) / 3 = 3 events,
    // stored as out[0] = 0, out[1] = 3.
    const size_t count = (pos - kVeskMacroHeader) / kVeskMacroEventLen;
    out[0] = static_cast<uint8_t>(count >> 8);
    out[1] = static_cast<uint8_t>(count);
}

const char kWrongHid[] = "StMacro_To_HdMacro: get wrong hid";

}  // namespace

uint32_t VeskMediaCode(uint32_t code) {
    struct Row {
        uint8_t code, byte, bit;
    };
    static constexpr Row kRows[] = {
        {0x21, 2, 0x01}, {0x22, 1, 0x08}, {0x23, 1, 0x04}, {0x24, 1, 0x02}, {0x25, 1, 0x01}, {0x26, 1, 0x40},
        {0x27, 1, 0x80}, {0x28, 1, 0x10}, {0x30, 2, 0x10}, {0x31, 2, 0x20}, {0x32, 2, 0x02}, {0x33, 3, 0x01},
        {0x34, 3, 0x02}, {0x35, 3, 0x04}, {0x36, 3, 0x08}, {0x37, 3, 0x10}, {0x38, 3, 0x20}, {0x39, 3, 0x40},
    };
    // The code has kind 0x22 in byte 0 and the row's bit in byte `byte`. Example: 0x21 gives 0x22
    // | 0x01 << 16 = 0x00010022, and 0x22 gives 0x00000822.
    for (const Row& r : kRows)
        if (r.code == code) return 0x22u | (static_cast<uint32_t>(r.bit) << (8 * r.byte));
    return kVeskInvalidCode;
}

void VeskFireTarget(uint8_t target, uint8_t& group, uint8_t& bit) {
    // Three groups are tried in order: modifier keys (0x33), then mouse buttons (0x31), then any
    // other key (0x32). group is overwritten before each later try.
    group = 0x33;
    switch (target) {
        case 0x5B:
            bit = 0x08;
            return;  // Windows left
        case 0x5C:
            bit = 0x80;
            return;  // Windows right
        case 0x10:
        case 0xA0:
            bit = 0x02;
            return;  // Shift (left)
        case 0xA1:
            bit = 0x20;
            return;
        case 0x11:
        case 0xA2:
            bit = 0x01;
            return;  // Ctrl (left)
        case 0xA3:
            bit = 0x10;
            return;
        case 0x12:
        case 0xA4:
            bit = 0x04;
            return;  // Alt (left)
        case 0xA5:
            bit = 0x40;
            return;
        default:
            break;
    }
    group = 0x31;
    switch (target) {
        case keys::kEvLeftButton:
            bit = 0x01;
            return;
        case keys::kEvRightButton:
            bit = 0x02;
            return;
        case keys::kEvMiddleButton:
            bit = 0x04;
            return;
        case keys::kEvForwardButton:
            bit = 0x10;
            return;
        case keys::kEvBackButton:
            bit = 0x08;
            return;
        default:
            break;
    }
    group = 0x32;
    // The HID usage takes the place of a bit; it is 0 for a key without a usage.
    bit = keys::VkToHidUsage(target);
}

uint32_t keyinfo_to_hardware_code(const keys::KeyInfo& ki, const keys::CMacroList& macros,
                                  const keys::CMacroList& bullets) {
    const uint32_t code = ki.Code();
    switch (ki.Group()) {
        case keys::kGroupMouse:
            return MouseCode(code);
        case keys::kGroupKey:
            // Keyboard code: kind 0x21, the stored modifier byte, then the HID usages of Key1 and
            // Key2 (0 for keys without one).
            return Bytes(0x21, ki.Modifiers, keys::VkToHidUsage(ki.Key1), keys::VkToHidUsage(ki.Key2));
        case keys::kGroupMedia1:
        case keys::kGroupMedia2:
            return VeskMediaCode(code);
        case keys::kGroupMacro: {
            const keys::StMacro* m = macros.FindById(ki.MacroID);
            if (!m) {
                app::Log("keyinfo_to_hardware_code can't find macro id 0x%x", ki.MacroID);
                return kVeskInvalidCode;
            }
            return MacroCode(kVeskKindMacro, *m);
        }
        case keys::kGroupRecoil: {
            const keys::StMacro* m = bullets.FindById(ki.MacroID);
            if (!m) {
                app::Log("get_macro_by_id_mcb can't find macro id 0x%x", ki.MacroID);
                return kVeskInvalidCode;
            }
            return MacroCode(kVeskKindPreset, *m);
        }
        case keys::kGroupHw:
        case keys::kGroupExKey:
            app::Log("FUN_HW dwHdCode=0x%x", ki.Param);
            // For hardware and extended keys, Param already holds the device code, which is
            // returned as it stands.
            return ki.Param;
        case keys::kGroupSpecial:
            return SpecialCode(ki);
        default:
            return kVeskInvalidCode;
    }
}

VeskMatrixBytes MatrixRowBytes(const VeskMatrixRow& row) {
    // Slot s fills bytes 4s..4s+3, low byte first: 0x150 in slot 1 gives bytes 4..7 = 50 01 00 00.
    VeskMatrixBytes out{};
    for (int s = 0; s < kVeskMatrixSlots; ++s)
        for (int b = 0; b < 4; ++b) out[4 * s + b] = Byte(row[s], b);
    return out;
}

void ClearMacroBufferIds(keys::CMacroList& macros, keys::CMacroList& bullets) {
    // A zero means "no buffer yet" to AssignBuffers. Without this reset, a later build would reuse
    // numbers for buffers it never filled.
    for (const auto& m : macros) m->Macro_Buffer_ID = 0;
    for (const auto& m : bullets) m->Macro_Buffer_ID = 0;
}

namespace {

const keys::KeyInfo* ActiveKeySet(const VeskModeRecord& mode) {
    // An active-set index outside 0..kVeskKeySets-1 falls back to set 0.
    const uint32_t set = mode.activeKeySet < static_cast<uint32_t>(kVeskKeySets) ? mode.activeKeySet : 0;
    return mode.keySets[set];
}

void SetByte1(uint32_t& code, uint8_t value) {
    // Replaces only byte 1, the buffer number, and keeps the kind, run mode and repeat bytes.
    code = (code & 0xFFFF00FFu) | (static_cast<uint32_t>(value) << 8);
}

// Steps 4 and 6 of the builder for one mode: gives every macro (or recoil macro) of the mode's
// keys a buffer, encodes it once, and writes its number into byte 1 of the key's slot.
void AssignBuffers(int m, const keys::KeyInfo* keySet, uint8_t group, VeskMatrixRow& row,
                   std::span<VeskMacroBuffer> area, int& filled, int firstNumber, keys::CMacroList& list) {
    const bool bullet = group == keys::kGroupRecoil;
    for (int k = 0; k < kVeskMatrixSlots; ++k) {
        const keys::KeyInfo& ki = keySet[k];
        // Only keys of the requested group (macro or recoil) are handled in a pass.
        if (ki.Group() != group) continue;
        keys::StMacro* mac = list.FindById(ki.MacroID);
        if (!mac) {
            app::Log("Key[%d][%d] Set To Macro NULL", m, k);
            continue;
        }
        app::Log("Key[%d][%d] Set To Macro 0x%08x, Macro_Buffer_ID=%d", m, k, ki.MacroID,
                 mac->Macro_Buffer_ID);
        app::Log("Macro Name= %s", mac->Name().c_str());
        // The slot comes from the key set entry's own 1-based HwIndex, not from the mode-0
        // positions that BuildKeyMatrices uses.
        const int slot = static_cast<int>(ki.HwIndex) - 1;
        // A record already numbered in this build, because another key or mode shares it, is not
        // encoded again; its key reuses the stored number.
        if (mac->Macro_Buffer_ID == 0) {
            if (filled >= static_cast<int>(area.size())) {
                // No buffer left: the key is switched off rather than pointing at a buffer never sent.
                app::Log("Macro buffer full: Key[%d][%d]", m, k);
                if (slot >= 0 && slot < kVeskMatrixSlots) row[slot] = kVeskKeyOffCode;
                continue;
            }
            // Numbers follow fill order from firstNumber: with firstNumber 4, the first buffer is
            // 4, the next 5.
            mac->Macro_Buffer_ID = static_cast<uint8_t>(firstNumber + filled);
            app::Log("New Assign Buffer_ID= %d", mac->Macro_Buffer_ID);
            VeskMacroBuffer& buf = area[filled++];
            const size_t len = bullet ? StMacro_To_HdMacro_Bullet(*mac, buf) : StMacro_To_HdMacro(*mac, buf);
            if (app::gVar.opt.Debug)
                app::HexDump(buf.data(), len, 0, bullet ? "Bullet HdData: " : "HdData: ");
        }
        if (slot < 0 || slot >= kVeskMatrixSlots) {
            platform::ShowMessage("Matrix inx warning", "Warning");
            continue;
        }
        const uint8_t number = mac->Macro_Buffer_ID;
        // A recoil buffer keeps the 0x80 flag in byte 1, so buffer 2 is written as 0x82.
        SetByte1(row[slot], bullet ? static_cast<uint8_t>(number | kVeskBulletBufferFlag) : number);
        app::Log("Matrix[%d][%d] = 0x%08x", m, slot, row[slot]);
    }
}

}  // namespace

VeskMatrixResult BuildKeyMatrices(const VeskProfileArea& area, int nModes, VeskMatrixRow rows[],
                                  std::span<VeskMacroBuffer> macroArea, std::span<VeskMacroBuffer> bulletArea,
                                  keys::CMacroList& macros, keys::CMacroList& bullets) {
    VeskMatrixResult res;
    nModes = std::clamp(nModes, 0, kVeskMaxKeyModes);
    // Key k's code goes to the slot given by entry k of the mode-0 table, for every mode.
    const keys::KeyInfo* positions = app::gVar.keys.msKeys[0];  // matrix positions of the mode-0 table
    for (int m = 0; m < nModes; ++m) {
        VeskMatrixRow& row = rows[m];
        // Slots no key fills stay key off, and so do keys skipped below (FunID 0 or no device
        // code).
        row.fill(kVeskKeyOffCode);
        const keys::KeyInfo* keySet = ActiveKeySet(area.modes[m]);
        for (int k = 0; k < kVeskMatrixSlots; ++k) {
            const keys::KeyInfo& ki = keySet[k];
            if (ki.FunID == 0) continue;
            const uint32_t code = keyinfo_to_hardware_code(ki, macros, bullets);
            if (code == kVeskInvalidCode) {
                char text[512];
                std::snprintf(text, sizeof text, "Invalid key %d: FunID=0x%x, MacroID=0x%x, Name=%s", k,
                              ki.FunID, ki.MacroID, keys::FunctionText(ki).c_str());
                platform::ShowMessage(text, "");
                continue;
            }
            const uint32_t pos = positions[k].HwIndex;
            // A position outside 1..20 drops the code without a message.
            if (pos >= 1 && pos <= static_cast<uint32_t>(kVeskMatrixSlots)) row[pos - 1] = code;
        }
        // Game presets and recoil macros share one numbering in the low nibble of byte 0.
        int next = 1;
        // Numbering runs in slot order and restarts at 1 for each mode: three preset or recoil
        // slots get byte 0 = 0x61, 0x62, 0x63.
        for (uint32_t& code : row) {
            if (Byte(code, 0) != kVeskKindPreset) continue;
            if (next > 0x0F) {
                // A 16th number would turn the kind into 0x70 (macro); leave the slot unnumbered.
                app::Log("Preset number overflow: Matrix[%d]", m);
                continue;
            }
            code |= static_cast<uint32_t>(next++);
        }
        // Macro buffers for every mode are assigned in this loop, before any recoil buffer, so
        // res.nMacros is final when firstBullet is computed.
        AssignBuffers(m, keySet, keys::kGroupMacro, row, macroArea, res.nMacros, 1, macros);
    }
    // Example: with 3 macro buffers filled, recoil buffers are numbered 4, 5, ...; with low nibble
    // 2 they start at 1.
    res.firstBullet = config::ConfiguredVeskVariant().LowNibble() == 2 ? 1 : res.nMacros + 1;
    for (int m = 0; m < nModes; ++m)
        AssignBuffers(m, ActiveKeySet(area.modes[m]), keys::kGroupRecoil, rows[m], bulletArea, res.nBullets,
                      res.firstBullet, bullets);
    return res;
}

size_t StMacro_To_HdMacro(const keys::StMacro& macro, VeskMacroBuffer& out) {
    // Clearing first leaves every byte after the last event zero in the sent part.
    out.fill(0);
    size_t pos = kVeskMacroHeader;
    // Events start at byte 2 and take 3 bytes each. The last start below 506 is 503, so at most
    // 168 events are written and later ones are dropped.
    for (int i = 0; i < keys::kMacroEventSlots && pos < kVeskMacroPosLimit; ++i) {
        const keys::MacroEvent& ev = macro.events[i];
        if (ev.IsEnd()) break;
        const uint8_t value = ev.amount;
        // Two's complement of the amount: amount 3 gives 0xFD, a step of -3.
        const uint8_t minus = static_cast<uint8_t>(-value);
        EventType e;
        switch (ev.code) {
            case keys::kEvWheelUp:
                e = {kVeskEvWheel, value};
                break;
            case keys::kEvWheelDown:
                e = {kVeskEvWheel, minus};
                break;
            case keys::kEvMoveVNeg:
                e = {kVeskEvMoveY, minus};
                break;
            case keys::kEvMoveVPos:
                e = {kVeskEvMoveY, value};
                break;
            case keys::kEvMoveHNeg:
                e = {kVeskEvMoveX, minus};
                break;
            case keys::kEvMoveHPos:
                e = {kVeskEvMoveX, value};
                break;
            default: {
                bool hidOk = true;
                e = KeyEventType(ev.code, hidOk);
                if (!hidOk) app::Log("%s", kWrongHid);
            }
        }
        // Example: a key event with a 300 ms delay (0x12C) gives b0 = 0x51 and a low byte of 0x2C.
        uint8_t b0 = static_cast<uint8_t>((e.t << 4) | DelayHigh(ev.delay));
        const bool pressRelease = e.t == kVeskEvButton || e.t == kVeskEvKey || e.t == kVeskEvModifier;
        // Only buttons, keys and modifiers take the release bit, set when state is 0. Moves and
        // wheel steps never get it.
        if (pressRelease && ev.state == 0) b0 |= kVeskEvRelease;
        const uint8_t low = DelayLow(ev.delay);
        // A zero delay low byte is sent as 1, so delays of 0 and 256 each gain 1 ms.
        Put(out, pos, b0, low == 0 ? 1 : low, e.d);
    }
    PutCount(out, pos);
    return pos;
}

size_t StMacro_To_HdMacro_Bullet(const keys::StMacro& macro, VeskMacroBuffer& out) {
    out.fill(0);
    size_t pos = kVeskMacroHeader;
    bool reachedEnd = false;
    bool full = false;
    // A single three-byte output; false (and encoding stops) when it does not fit.
    auto one = [&](uint8_t b0, uint8_t b1, uint8_t b2) {
        // Start 503 is the last position where three bytes still fit under the 506 mark used for
        // macros. Any later output sets full, which also ends the outer loop.
        if (pos > kVeskBulletPosOne) {
            full = true;
            return false;
        }
        Put(out, pos, b0, b1, b2);
        return true;
    };
    for (int i = 0; i < keys::kMacroReadEvents && !full; ++i) {
        const keys::MacroEvent& ev = macro.events[i];
        if (ev.IsEnd()) {
            reachedEnd = true;
            break;
        }
        // Both bytes come from state. For moves they are the X and Y steps, for the wheel byte2 is
        // the step, and for clicks state is the hold time.
        const uint8_t byte2 = static_cast<uint8_t>(ev.state);
        const uint8_t byte3 = static_cast<uint8_t>(ev.state >> 8);
        const uint32_t delay = ev.delay;
        if (ev.code == keys::kEvRecoilMove) {
            const uint8_t x = byte2, y = byte3;
            if (x != 0) {
                // Example: state 0x0305 with a 20 ms delay gives [0x20, 0, 5] then [0x30, 20, 3].
                const uint32_t d = y != 0 ? 0 : delay;  // with a Y step the delay goes after the Y output
                if (!one(static_cast<uint8_t>(0x20 + DelayHigh(d)), DelayLow(d), x)) break;
            }
            if (y != 0) {
                if (!one(static_cast<uint8_t>(0x30 + DelayHigh(delay)), DelayLow(delay), y)) break;
            }
            // A move of zero with a delay still sends a type-2 output with step 0, so the pause is
            // kept.
            if (x == 0 && y == 0 && delay != 0) {
                if (!one(static_cast<uint8_t>(0x20 + DelayHigh(delay)), DelayLow(delay), 0)) break;
            }
            continue;
        }
        if (ev.code == keys::kEvWheelUp || ev.code == keys::kEvWheelDown) {
            // A zero wheel step sends nothing, and its delay is dropped with it.
            if (byte2 != 0 && !one(static_cast<uint8_t>(0x40 + DelayHigh(delay)), DelayLow(delay), byte2))
                break;
            continue;
        }
        bool hidOk = true;
        EventType e;
        // Code 0 and the pointer-move codes have no form in a recoil macro and are skipped after
        // logging.
        if (ev.code == 0 || (ev.code >= keys::kEvMoveVNeg && ev.code <= keys::kEvMoveHPos)) {
            hidOk = false;
        } else {
            e = KeyEventType(ev.code, hidOk);
        }
        if (!hidOk) {
            app::Log("%s", kWrongHid);
            continue;
        }
        const uint8_t t4 = static_cast<uint8_t>(e.t << 4);
        // A nonzero amount marks a single press or release with the event's delay, following the
        // state rule that StMacro_To_HdMacro uses.
        if (ev.amount != 0) {  // a separate press (state 1) or release (state 0)
            uint8_t b0 = static_cast<uint8_t>(t4 + DelayHigh(delay));
            if (ev.state == 0) b0 |= kVeskEvRelease;
            if (!one(b0, DelayLow(delay), e.d)) break;
            continue;
        }
        // A click: press, hold for `state` ms, release.
        if (pos > kVeskBulletPosTwo) {
            full = true;
            break;
        }
        const uint16_t hold = ev.state;
        if (hold == 0) {
            Put(out, pos, t4, DelayLow(delay), e.d);
        } else {
            // Example: a hold of 50 ms with a 10 ms delay gives [0x50, 50, u] and [0xD0, 10, u],
            // where u is the key's HID usage.
            Put(out, pos, static_cast<uint8_t>(t4 + DelayHigh(hold)), DelayLow(hold), e.d);
            Put(out, pos, static_cast<uint8_t>(kVeskEvRelease + t4 + DelayHigh(delay)), DelayLow(delay), e.d);
        }
    }
    // out[pos - 2] is the delay low byte of the last output written. It is raised only when the
    // end marker stopped the loop and at least one output exists.
    if (reachedEnd && pos > kVeskMacroHeader && out[pos - 2] == 0) out[pos - 2] = 1;
    PutCount(out, pos);
    return pos;
}

}  // namespace tarsel::device
