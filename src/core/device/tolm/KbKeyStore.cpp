#include "core/device/tolm/KbKeyStore.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/device/tolm/TolmModel.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroLimits.h"
#include "core/keys/MacroList.h"
#include "core/platform/Log.h"

namespace tarsel::device::tolm {

namespace {
// A keyboard key function whose key the keyboard has no usage for.
bool KeyWithoutUsage(const keys::KeyInfo& ki) {
    if (ki.Group() != keys::kGroupKey || ki.Key1 == 0) return false;
    if (ki.Modifiers == 0 && ki.Key1 == keys::kVkFn) return false;
    return keys::VkToHidUsage(ki.Key1) == 0;
}
}  // namespace

void PutKeyFunction(config::KbKeyRecord& r, size_t layer, const keys::KeyInfo& ki) {
    auto* at = reinterpret_cast<uint8_t*>(&r) + layer;
    std::memcpy(at + offsetof(keys::KeyInfo, FunID), &ki.FunID, 4);
    std::memcpy(at + offsetof(keys::KeyInfo, MacroID), &ki.MacroID, 4);
    std::memcpy(at + offsetof(keys::KeyInfo, Param), &ki.Param, 4);
    std::memcpy(at + offsetof(keys::KeyInfo, Modifiers), &ki.Modifiers, 4);  // through the spare byte
}

KbStoreResult StoreKeyFunction(uint8_t* profile, int k, const keys::KeyInfo& ki) {
    config::KbKeyRecord* r = KeyRecord(profile, k);
    if (!r) return KbStoreResult::kRefused;
    // The key table has one layer inside the keyboard area; another layer's records would lie over
    // the lighting settings.
    int32_t layer = 0;
    std::memcpy(&layer, profile + kOffLayer, 4);
    if (layer != 0) {
        app::Log("Key[%d][%d] not set: no such key layer", layer, k);
        return KbStoreResult::kRefused;
    }

    // A key entry holds the modifiers and one key: a second key would never reach the keyboard.
    if (ki.Group() == keys::kGroupKey && ki.Key2 != 0) {
        app::Log("Key[%d][%d] not set: the keyboard plays one key, not 0x%02x and 0x%02x", layer, k, ki.Key1,
                 ki.Key2);
        return KbStoreResult::kTwoKeys;
    }
    if (ki.Group() == keys::kGroupKey && r->FunID >> 24 == keys::kGroupKey && r->Modifiers == ki.Modifiers &&
        r->Key1 == ki.Key1)
        return KbStoreResult::kUnchanged;

    const config::KbKeyRecord& def = app::gVar.keys.g_defKEY[k];
    config::KbKeyRecord stored = def;
    PutKeyFunction(stored, kBaseLayer, ki);
    if (KeyCode(BaseLayerOf(stored)) == kInvalidCode || KeyWithoutUsage(ki)) {
        app::Log("Key[%d][%d] not set: funid=0x%08x has no keyboard code", layer, k, ki.FunID);
        return KbStoreResult::kRefused;
    }
    if (ki.Group() == keys::kGroupMacro) {
        // Every macro the keyboard would receive counts: on the keys, on their Fn layer and on the
        // gestures. The limit is the product's, but never more than the keyboard's macro blocks
        // hold. A profile already past it may still swap one of its macros for another.
        const int limit = std::min(app::gMacroLimits.MaxDeviceMacros, kMaxMacros);
        std::vector<uint8_t> after(profile, profile + kAreaEnd);  // the record up to the keyboard area's end
        *KeyRecord(after.data(), k) = stored;
        const int now = MacrosAsked(profile), then = MacrosAsked(after.data());
        if (then > limit && then > now) return KbStoreResult::kTooManyMacros;
    }
    const bool isDefault = def.FunID == ki.FunID && def.Modifiers == ki.Modifiers && def.Key1 == ki.Key1 &&
                           def.reserved2 == ki.Key2;
    *r = stored;
    app::Log("Key[%d][%d] set to %s (funid=0x%08x)", layer, k, keys::FunctionText(ki).c_str(), ki.FunID);
    return isDefault ? KbStoreResult::kStoredDefault : KbStoreResult::kStored;
}

}  // namespace tarsel::device::tolm
