#pragma once
// Vesk mouse model: profile bytes <-> device bytes and the apply sequence (filled in by the protocol work).
#include "core/device/HidDev.h"

namespace tarsel::device {

class CDevVesk : public CHidDev {
  public:
    int GetCount() override { return 10; }
    int GetNumEnterPos() override { return 1; }
};

}  // namespace tarsel::device
