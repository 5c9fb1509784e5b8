#pragma once
// Keyboard (KB) and pad (PAD) sections of cfg.ini.

namespace tarsel::config {

struct KbConfig {
};

struct PadConfig {
};

}  // namespace tarsel::config
