#pragma once
// Mouse section MS of cfg.ini.

namespace tarsel::config {

struct MsConfig {
};

}  // namespace tarsel::config
