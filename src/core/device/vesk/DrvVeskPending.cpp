// The device-state read and the mode command belong to the Vesk command protocol; until it is in
// place a found device counts as read and the mode is not sent.
#include "core/device/vesk/DrvVesk.h"

namespace tarsel::device {

int CDrvVesk::ReadDeviceState() { return 1; }

int CDrvVesk::SetMode(int mode) {
    (void)mode;
    return 0;
}

}  // namespace tarsel::device
