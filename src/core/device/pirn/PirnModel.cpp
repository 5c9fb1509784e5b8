/*
 * Turns key functions into the Pirn's 32-bit matrix entries and rewrites the switch-key entries of
 * a matrix read from the keyboard. KeyCode picks the encoding by the function's group: lookup
 * tables for mouse and media codes, packed HID usages for keyboard keys, and the macro list for
 * macros. Any other group gives kInvalidCode. UpdateSwitchEntries hands the shared switch-key
 * routine a builder that makes the four entry bytes for the requested mode.
 */
#include "core/device/pirn/PirnModel.h"

#include <cstring>
#include <map>

#include "core/config/GlobalVars.h"
#include "core/device/MacroKeyCode.h"
#include "core/device/SwitchKeys.h"
#include "core/keys/KeyCatalogue.h"

namespace tarsel::device::pirn {

uint32_t KeyCode(const keys::KeyInfo& ki, const keys::CMacroList& macros) {
    const uint32_t code = ki.Code();
    switch (ki.Group()) {
        case keys::kGroupMouse: {
            // Only these six mouse codes have an entry; any other code falls through to
            // kInvalidCode.
            static const std::map<uint32_t, uint32_t> kMouse = {{0x11, 0xF010}, {0x12, 0xF210},
                                                                {0x13, 0xF110}, {0x14, 0xF410},
                                                                {0x15, 0xF310}, {0x17, 0x130}};
            auto it = kMouse.find(code);
            return it == kMouse.end() ? kInvalidCode : it->second;
        }
        case keys::kGroupKey:
            // A lone Key1 of 250 with no modifiers maps to one fixed entry instead of packed
            // usages.
            if (ki.Modifiers == 0 && ki.Key1 == 250) return 0x00B00000;
            // The bits are Key2 usage, Key1 usage, modifiers, zero. For example, modifiers 0x02
            // with a Key1 usage of 0x04 and no Key2 give 0x00040200, which goes out little-endian
            // as 00 02 04 00.
            return (uint32_t{keys::VkToHidUsage(ki.Key2)} << 24) |
                   (uint32_t{keys::VkToHidUsage(ki.Key1)} << 16) | (uint32_t{ki.Modifiers} << 8);
        case keys::kGroupMedia1:
        case keys::kGroupMedia2: {
            // Both media groups share this one table, so the same code maps to the same entry in
            // either group.
            static const std::map<uint32_t, uint32_t> kMedia = {
                {0x21, 0x83010001}, {0x22, 0xCD000001}, {0x23, 0xB7000001}, {0x24, 0xB6000001},
                {0x25, 0xB5000001}, {0x26, 0xE9000001}, {0x27, 0xEA000001}, {0x28, 0xE2000001},
                {0x30, 0x8A010001}, {0x31, 0x92010001}, {0x32, 0x94010001}, {0x33, 0x21020001},
                {0x34, 0x23020001}, {0x35, 0x24020001}, {0x36, 0x25020001}, {0x37, 0x26020001},
                {0x38, 0x27020001}, {0x39, 0x2A020001}};
            auto it = kMedia.find(code);
            return it == kMedia.end() ? kInvalidCode : it->second;
        }
        case keys::kGroupMacro:  // by the macro's loop mode 0, 1, 2, other
            // The macro ID is looked up in `macros`, which defaults to the global macro list.
            return MacroKeyCode(ki.MacroID, macros, {0x00010002, 0x00020002, 0x00040002, 0x00000002},
                                kInvalidCode);
        default:
            return kInvalidCode;
    }
}

int UpdateSwitchEntries(uint8_t* matrixBytes, int mode) {
    // Mode 1 builds the entry {1, 0, 0x30, v}. Any other mode builds a plain key entry {0, 0,
    // usage of v, 0} with no modifiers.
    return device::UpdateSwitchEntries(matrixBytes, kMatrixEntries, mode, [](uint8_t v, int m) {
        return m == 1 ? std::array<uint8_t, 4>{1, 0, 0x30, v}
                      : std::array<uint8_t, 4>{0, 0, keys::VkToHidUsage(v), 0};
    });
}

}  // namespace tarsel::device::pirn
