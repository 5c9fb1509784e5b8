/*
 * Builds the device variant from the configured MsFw option value.
 */
#include "core/device/vesk/VeskVariant.h"

#include "core/app/GlobalVars.h"

namespace tarsel::device {

VeskVariant ConfiguredVeskVariant() { return VeskVariant(static_cast<uint32_t>(app::gVar.opt.MsFw)); }

}  // namespace tarsel::device
