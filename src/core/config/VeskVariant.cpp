/*
 * Builds the variant from the MsFw option of the global app::gVar.
 */
#include "core/config/VeskVariant.h"

#include "core/config/GlobalVars.h"

namespace tarsel::config {

VeskVariant ConfiguredVeskVariant() { return VeskVariant(app::gVar.opt.MsFw); }

}  // namespace tarsel::config
