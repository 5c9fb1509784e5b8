#pragma once
// Storing a function on a keyboard key of a profile's keyboard area, as the keyboard page does when
// a function was picked for a key: the macro count check, the no-change check, the copy of the key
// table entry with the chosen function over it.
#include <cstdint>

#include "core/config/KeyInfo.h"

namespace tarsel::device::tolm {

enum class KbStoreResult {
    kStored,         // stored; the key now differs from its default
    kStoredDefault,  // stored; the key is back at its default
    kUnchanged,      // the key already had that key function: nothing stored
    kTooManyMacros,  // a new macro past the keyboard's macro limit: nothing stored (tc_msg26)
    kRefused,        // no profile, or k is not a key: nothing stored
};

// Stores `ki` on key k (0-based, -1 none) of the current layer of the keyboard area of `profile`
// (a profile record's kbArea, as the other functions here take it). Logs "Key[%d][%d] set to %s
// (funid=0x%08x)" when stored.
KbStoreResult StoreKeyFunction(uint8_t* profile, int k, const keys::KeyInfo& ki);

}  // namespace tarsel::device::tolm
