/*
 * Looks up the macro and picks its code by loop mode: mode 1 gives byLoop[1], mode 7 gives
 * byLoop[3], and an unknown id gives `invalid`.
 */
#include "core/device/MacroKeyCode.h"

#include "core/keys/MacroRecord.h"
#include "core/platform/Log.h"

namespace tarsel::device {

uint32_t MacroKeyCode(uint32_t macroId, const keys::CMacroList& macros, const std::array<uint32_t, 4>& byLoop,
                      uint32_t invalid) {
    const keys::StMacro* m = macros.FindById(macroId);
    if (!m) {
        app::Log("keyinfo_to_hardware_code can't find macro id 0x%x", macroId);
        return invalid;
    }
    return m->dwLoopMode <= 2 ? byLoop[m->dwLoopMode] : byLoop[3];
}

}  // namespace tarsel::device
