#pragma once
// What follows a full apply, the same in the window and in tarselctl: the profile follows the mode the
// mouse is in (when the product asks for it), then every profile is saved.
#include "core/device/HidDrv.h"
#include "core/profiles/ProfileStore.h"

namespace tarsel::app {

struct AfterApplyResult {
    bool modeChanged = false;  // the record's current mode was changed: pages showing it redraw
    bool saved = true;         // false: SaveAll failed (store.LastError() says why)
};

// With `mouse` and `record` set and gVar.ms.SyncModeAfterApply on, asks the mouse its mode (GetMode,
// 1..3; anything else is left alone) and makes it the record's current mode ("SwitchMode to %d" is
// logged). Then saves the store. Runs on the UI thread (or the command's thread) after the apply
// worker has finished; the driver is not in use elsewhere then.
AfterApplyResult FinishApply(profiles::ProfileRecord* record, device::CHidDrv* mouse,
                             profiles::CProfileStore& store);

}  // namespace tarsel::app
