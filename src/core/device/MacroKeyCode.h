#pragma once
// The device code of a keyboard key that plays a macro: the keyboard families encode it by the
// macro's loop mode, each with its own four codes.
#include <array>
#include <cstdint>

#include "core/keys/MacroList.h"

namespace tarsel::device {

// `byLoop` holds the codes for loop modes 0, 1 and 2 and, last, for any other loop mode. A macro id
// missing from `macros` is logged ("keyinfo_to_hardware_code can't find macro id 0x%x") and gives
// `invalid`.
uint32_t MacroKeyCode(uint32_t macroId, const keys::CMacroList& macros, const std::array<uint32_t, 4>& byLoop,
                      uint32_t invalid);

}  // namespace tarsel::device
