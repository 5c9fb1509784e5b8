#pragma once
// Pirn keyboard (only ever the attached key-switch keyboard): its key matrix, 126 entries of 32 bits
// sent little-endian in feature report 9 (504 bytes after the report id). Pure functions: no I/O.
//
// Entry bytes in report order:
//   keyboard key  0, Modifiers, usage of Key1, usage of Key2
//   media key     1, 0, consumer usage high byte, low byte
//   macro         2, 0, loop flag, 0
//   switch key    1, 0, 0x30, the switch key's code
#include <cstddef>
#include <cstdint>

#include "core/config/KeyInfo.h"
#include "core/keys/MacroList.h"

namespace tarsel::device::pirn {

constexpr int kMatrixEntries = 126;
constexpr size_t kMatrixBytes = 504;
constexpr uint32_t kInvalidCode = 0xFFFFFFFFu;

// The entry of one key function (the value whose little-endian bytes are the report bytes), or
// kInvalidCode. Logs "keyinfo_to_hardware_code can't find macro id 0x%x".
uint32_t KeyCode(const keys::KeyInfo& ki, const keys::CMacroList& macros = keys::MacroList);
// Sets the entries of the KeySwVk keys (at their KeySwVkMatrix positions) in the 504 matrix bytes
// for `mode` (1: switch entries, else the keys' own usages). Positions outside the matrix are
// skipped and logged. Returns the number of entries changed.
int UpdateSwitchEntries(uint8_t* matrixBytes, int mode);

}  // namespace tarsel::device::pirn
