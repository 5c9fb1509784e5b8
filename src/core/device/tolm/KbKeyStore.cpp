#include "core/device/tolm/KbKeyStore.h"

namespace tarsel::device::tolm {

KbStoreResult StoreKeyFunction(uint8_t*, int, const keys::KeyInfo&) { return KbStoreResult::kRefused; }

}  // namespace tarsel::device::tolm
