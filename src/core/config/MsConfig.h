#pragma once
// Mouse section MS of cfg.ini. (The identifier fields below are used by the device layer; the
// mouse-configuration loader adds the rest of the section.)
#include <cstdint>

namespace tarsel::config {

struct MsConfig {
    int VID = 0x258A;          // USB vendor identifier of the mouse
    int PID = 0;               // USB product identifier of the mouse
    uint8_t KeySwVk[3] = {};   // keys switching to an attached keyboard; byte 0 non-zero: keyboard attached
    int nKeySwVk = 0;          // count read
    int KbIC = 0;              // family code of the attached keyboard (Tolm or Pirn)
    int KbVID = 0;             // section KB, read only with an attached keyboard
    int KbPID = 0;
    uint8_t PSD[4] = {};       // device identity code
};

}  // namespace tarsel::config
