#pragma once
// Vesk mouse model: profile bytes <-> device bytes and the apply sequence. The defaults are in
// DevVesk.cpp (over VeskDefaults and VeskLighting), the area accessors in VeskArea.h.
#include "core/device/HidDev.h"
#include "core/device/vesk/DrvVesk.h"

namespace tarsel::device {

class CDevVesk : public CHidDev {
  public:
    int GetCount() override { return 10; }
    int GetNumEnterPos() override { return 1; }

    // The paired driver (a Vesk model is always paired with a Vesk driver), or null.
    CDrvVesk* Driver() const { return static_cast<CDrvVesk*>(m_pDrv); }

    // Restores the whole Vesk area of a profile record to the defaults of the configuration.
    void InitProfile(uint8_t* profile) override;
    // DPI levels of the sensor `sensorId` (nothing changes when no sensor section has that id).
    void DefaultDpi(uint8_t* profile, int sensorId, int modeMask) override;
    // Lighting defaults of the lighting option records (without the second-zone defaults).
    void DefaultLight(uint8_t* profile, int modeMask) override;
    // Lift-off defaults from the LOD and LODVal options.
    void DefaultLod(uint8_t* profile, int modeMask) override;
    // Report rates, pointer settings and calibration line; then the current debounce (writes
    // g_nCurDebounce, as InitProfile does).
    void DefaultSystem(uint8_t* profile, int modeMask) override;
    // mode 0..2 or -1 (current), set 0..4 or -1 (active); null for anything else.
    keys::KeyInfo* GetKeySet(uint8_t* profile, int mode, int set) override;

    // Writes the mouse settings of a profile record to the device (VeskApply.cpp); flags and
    // progress in VeskApply.h. 1 done, 0 failed. Runs on the apply worker's thread and reads the
    // current selections there: g_nCurDpiLevel (general blocks), g_nCurLODLevel (lift-off blocks),
    // g_nCurDebounce (debounce), g_nCurSensor and pSensorCfg.
    int Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t flags) override;
};

}  // namespace tarsel::device
