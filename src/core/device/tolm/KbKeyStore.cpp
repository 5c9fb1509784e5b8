#include "core/device/tolm/KbKeyStore.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/config/GlobalVars.h"
#include "core/device/tolm/TolmModel.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroLimits.h"
#include "core/keys/MacroList.h"
#include "core/platform/Log.h"

namespace tarsel::device::tolm {

namespace {
constexpr size_t kMaxCountedMacros = 50;

// Distinct macros (resolved through the macro list) on the keyboard keys other than `except`.
std::set<const keys::StMacro*> MacrosOnKeys(uint8_t* profile, int except) {
    std::set<const keys::StMacro*> found;
    for (int i = 0; i < kKeyRecords && found.size() < kMaxCountedMacros; ++i) {
        if (i == except) continue;
        const keys::KeyInfo ki = BaseLayerOf(*KeyRecord(profile, i));
        if (ki.Group() != keys::kGroupMacro && ki.Group() != keys::kGroupRecoil) continue;
        if (const keys::StMacro* m = keys::MacroList.FindById(ki.MacroID)) found.insert(m);
    }
    return found;
}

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

    if (ki.Group() == keys::kGroupMacro) {
        // The key's own macro is replaced, so it does not count against the limit. The limit is
        // the product's, but never more than the keyboard's macro blocks hold.
        const auto onKeys = MacrosOnKeys(profile, k);
        const keys::StMacro* chosen = keys::MacroList.FindById(ki.MacroID);
        const int limit = std::min(app::gMacroLimits.MaxDeviceMacros, kMaxMacros);
        if (!(chosen && onKeys.count(chosen)) && static_cast<int>(onKeys.size()) >= limit)
            return KbStoreResult::kTooManyMacros;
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
    const bool isDefault = def.FunID == ki.FunID && def.Modifiers == ki.Modifiers && def.Key1 == ki.Key1 &&
                           def.reserved2 == ki.Key2;
    *r = stored;
    app::Log("Key[%d][%d] set to %s (funid=0x%08x)", layer, k, keys::FunctionText(ki).c_str(), ki.FunID);
    return isDefault ? KbStoreResult::kStoredDefault : KbStoreResult::kStored;
}

}  // namespace tarsel::device::tolm
