#pragma once
// Key layout tables of cfg.ini (FN, GEST, KBKEY, K%d_%d) and the saved key configuration.

namespace tarsel::config {

struct KeyTables {
};

}  // namespace tarsel::config
