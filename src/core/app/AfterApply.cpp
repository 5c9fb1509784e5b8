/*
 * Finishes an apply: when the product asks for it, the mode the mouse reports becomes the record's
 * current mode, and then every profile is saved.
 */
#include "core/app/AfterApply.h"

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"

namespace tarsel::app {

AfterApplyResult FinishApply(profiles::ProfileRecord* record, device::CHidDrv* mouse,
                             profiles::CProfileStore& store) {
    AfterApplyResult out;
    if (record && mouse && gVar.ms.SyncModeAfterApply) {
        // The mouse counts modes from 1, the record from 0: a mouse in mode 2 gives 1.
        const int n = mouse->GetMode() - 1;
        if (n >= 0 && n <= 2) {
            Log("SwitchMode to %d", n);
            if (record->ms.currentMode != static_cast<uint32_t>(n)) {
                record->ms.currentMode = static_cast<uint32_t>(n);
                out.modeChanged = true;
            }
        }
    }
    // Saving runs even without a record or a mouse, and whether or not the mode changed.
    out.saved = store.SaveAll();
    return out;
}

}  // namespace tarsel::app
