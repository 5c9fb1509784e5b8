#pragma once
// Storing a function on a keyboard key of a profile's keyboard area, as the keyboard page does when
// a function was picked for a key: the macro count check, the no-change check, the copy of the key
// table entry with the chosen function over it.
#include <cstddef>
#include <cstdint>

#include "core/config/KeyInfo.h"
#include "core/config/KeyTables.h"

namespace tarsel::device::tolm {

enum class KbStoreResult {
    kStored,         // stored; the key now differs from its default
    kStoredDefault,  // stored; the key is back at its default
    kUnchanged,      // the key already had that key function: nothing stored
    kTooManyMacros,  // a new macro past the keyboard's macro limit: nothing stored (tc_msg26)
    kTwoKeys,        // a key combination with a second key, which the keyboard cannot play: nothing
                     // stored
    kRefused,        // no profile, k is not a key, or the function has no keyboard encoding: nothing
                     // stored
};

// Stores `ki` on key k (0-based, -1 none) of the current layer of the keyboard area of `profile`
// (a profile record's kbArea, as the other functions here take it). Logs "Key[%d][%d] set to %s
// (funid=0x%08x)" when stored.
KbStoreResult StoreKeyFunction(uint8_t* profile, int k, const keys::KeyInfo& ki);

// The two layers of a keyboard key record: the base layer at offset 0 and the Fn layer at offset
// 40, each laid out as the first 36 bytes of a KeyInfo.
constexpr size_t kBaseLayer = 0;
constexpr size_t kFnLayer = offsetof(config::KbKeyRecord, FnFunID);

// Puts `ki` on one layer of a key record: its FunID, MacroID, Param and the four bytes from
// Modifiers on (modifiers, first key, second key, modifier key code). The rest of the record (its
// place on the picture, matrix index, Fn slot, the other layer) stays.
void PutKeyFunction(config::KbKeyRecord& r, size_t layer, const keys::KeyInfo& ki);

}  // namespace tarsel::device::tolm
